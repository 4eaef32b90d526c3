// A host-side data provider that records every call, for protocol tests.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/Provider.h"

struct TFakeProvider : ITBPDataProvider {
    std::vector<std::string> Args;
    std::vector<std::string> Calls;  // "count", "len 0", "copy 0 300"
    int AddRefs = 0, Releases = 0;
    int ResultCalls = 0;
    int32_t ResultCode = 0;
    std::string ResultText;
    // Misbehaving hosts: added to the length answer and to the copy answer, the sum
    // held within 32 bits (INT32_MAX as a skew reports a length of INT32_MAX).
    int32_t LengthSkew = 0, CopySkew = 0;
    int SkewOnly = -1;  // the one argument index skewed, or -1 for every argument

    static int32_t Skewed(size_t size, int32_t skew) {
        const int64_t sum = static_cast<int64_t>(std::min<size_t>(size, INT32_MAX)) + skew;
        return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }

    TFakeProvider() { lpVtbl = &Table; }
    explicit TFakeProvider(std::vector<std::string> args) : Args(std::move(args)) { lpVtbl = &Table; }

    static TFakeProvider* Self(ITBPDataProvider* p) { return static_cast<TFakeProvider*>(p); }

    static int32_t TBP_STDCALL QueryInterface(ITBPDataProvider*, const void*, void** out) {
        if (out) *out = nullptr;
        return static_cast<int32_t>(0x80004002u);
    }
    static uint32_t TBP_STDCALL AddRef(ITBPDataProvider* p) { return ++Self(p)->AddRefs; }
    static uint32_t TBP_STDCALL Release(ITBPDataProvider* p) { return ++Self(p)->Releases; }
    static int32_t TBP_STDCALL GetArgument(ITBPDataProvider* p, int32_t index, char* buffer, int32_t size) {
        TFakeProvider* self = Self(p);
        const std::string arg =
            index >= 0 && static_cast<size_t>(index) < self->Args.size() ? self->Args[index] : std::string();
        if (!buffer) {
            self->Calls.push_back("len " + std::to_string(index));
            const bool skewed = self->SkewOnly < 0 || self->SkewOnly == index;
            return Skewed(arg.size(), skewed ? self->LengthSkew : 0);
        }
        self->Calls.push_back("copy " + std::to_string(index) + " " + std::to_string(size));
        const size_t n = std::min(arg.size(), static_cast<size_t>(size < 0 ? 0 : size));
        std::memcpy(buffer, arg.data(), n);
        const bool skewed = self->SkewOnly < 0 || self->SkewOnly == index;
        return Skewed(n, skewed ? self->CopySkew : 0);
    }
    static int32_t TBP_STDCALL SetResult(ITBPDataProvider* p, int32_t code, const char* text, int32_t length) {
        TFakeProvider* self = Self(p);
        ++self->ResultCalls;
        self->ResultCode = code;
        self->ResultText.assign(text, static_cast<size_t>(length));
        return 0;
    }
    static int32_t TBP_STDCALL GetArgumentCount(ITBPDataProvider* p) {
        Self(p)->Calls.push_back("count");
        return static_cast<int32_t>(Self(p)->Args.size());
    }

    static inline const ITBPDataProviderVtbl Table = {QueryInterface, AddRef,  Release, GetArgument,      SetResult,
                                                      nullptr,        nullptr, nullptr, GetArgumentCount, nullptr};
};
