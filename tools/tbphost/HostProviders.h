// The host's two data providers of a macro call: one hands out the
// arguments, the other takes the result. Both record what the plug-in does
// with them so the batch mode can report it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/Provider.h"

struct ProviderCall {
    enum class Kind { Count, Length, Copy, SetResult, Query, HostSlot };
    Kind kind;
    int32_t first = 0;  // argument index, result code or slot number
    int32_t second = 0;  // buffer size or result length
};

class HostProvider {
public:
    explicit HostProvider(std::vector<std::string> arguments = {});
    HostProvider(const HostProvider&) = delete;
    HostProvider& operator=(const HostProvider&) = delete;

    ITBPDataProvider* Interface() { return &object_.iface; }

    // What GetArgumentCount answers; by default the number of arguments.
    void OverrideCount(int32_t count) { count_ = count; }

    const std::vector<ProviderCall>& Calls() const { return calls_; }
    int AddRefs() const { return addRefs_; }
    int Releases() const { return releases_; }
    int ResultCalls() const { return resultCalls_; }
    bool HasResult() const { return resultCalls_ > 0; }
    int32_t ResultCode() const { return resultCode_; }
    // The text of the last SetResult, copied while the plug-in's pointer was valid.
    const std::string& ResultText() const { return resultText_; }

private:
    struct Object {
        ITBPDataProvider iface;  // first, so the plug-in's pointer is the object's
        HostProvider* owner;
    };
    static HostProvider* Of(ITBPDataProvider* self) { return reinterpret_cast<Object*>(self)->owner; }

    static int32_t TBP_STDCALL QueryInterface(ITBPDataProvider* self, const void* iid, void** out);
    static uint32_t TBP_STDCALL AddRef(ITBPDataProvider* self);
    static uint32_t TBP_STDCALL Release(ITBPDataProvider* self);
    static int32_t TBP_STDCALL GetArgument(ITBPDataProvider* self, int32_t index, char* buffer, int32_t size);
    static int32_t TBP_STDCALL SetResult(ITBPDataProvider* self, int32_t code, const char* text, int32_t length);
    static int32_t TBP_STDCALL GetArgumentCount(ITBPDataProvider* self);
    template <int Slot>
    static int32_t TBP_STDCALL HostSlot(ITBPDataProvider* self);
    static const ITBPDataProviderVtbl Vtbl;

    Object object_;
    std::vector<std::string> arguments_;
    int32_t count_ = 0;
    std::vector<ProviderCall> calls_;
    uint32_t refCount_ = 1;  // the host's own reference
    int addRefs_ = 0, releases_ = 0;
    int resultCalls_ = 0;
    int32_t resultCode_ = 0;
    std::string resultText_;
};
