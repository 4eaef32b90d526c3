// The host's reference-counted data provider, laid out slot by slot so that the
// same header serves the plug-in, the stand-in host and native tests.
#pragma once
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define TBP_STDCALL __stdcall
#else
#define TBP_STDCALL
#endif

struct ITBPDataProvider;

// Slots 5, 6, 7 and 9 belong to the host; they are never called but keep
// GetArgumentCount at slot 8.
struct ITBPDataProviderVtbl {
    int32_t(TBP_STDCALL* QueryInterface)(ITBPDataProvider* self, const void* iid, void** out);
    uint32_t(TBP_STDCALL* AddRef)(ITBPDataProvider* self);
    uint32_t(TBP_STDCALL* Release)(ITBPDataProvider* self);
    int32_t(TBP_STDCALL* GetArgument)(ITBPDataProvider* self, int32_t index, char* buffer, int32_t size);
    int32_t(TBP_STDCALL* SetResult)(ITBPDataProvider* self, int32_t code, const char* text, int32_t length);
    void* HostSlot5;
    void* HostSlot6;
    void* HostSlot7;
    int32_t(TBP_STDCALL* GetArgumentCount)(ITBPDataProvider* self);
    void* HostSlot9;
};

struct ITBPDataProvider {
    const ITBPDataProviderVtbl* lpVtbl;
};

// {9DD91B89-A551-4180-8A81-2CCF584CD4BF}
struct TGuid {
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
};
constexpr TGuid IID_ITBPDataProvider = {0x9DD91B89, 0xA551, 0x4180, {0x8A, 0x81, 0x2C, 0xCF, 0x58, 0x4C, 0xD4, 0xBF}};

constexpr int32_t MacroHandled = 213213;
constexpr int32_t MacroUnknown = -2;

// The plug-in's exports, as a host declares them.
extern "C" {
typedef void(TBP_STDCALL* TBP_VoidProc)();
typedef int32_t(TBP_STDCALL* TBP_IntProc)();
typedef int32_t(TBP_STDCALL* TBP_TextProc)(char* buffer, int32_t size);
typedef int32_t(TBP_STDCALL* TBP_ExecMacroProc)(const char* name, int32_t nameLength, ITBPDataProvider* result,
                                                ITBPDataProvider* args);
}
