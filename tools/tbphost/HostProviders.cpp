#include "HostProviders.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t S_OK_ = 0;
constexpr int32_t E_NOTIMPL_ = static_cast<int32_t>(0x80004001u);
constexpr int32_t E_NOINTERFACE_ = static_cast<int32_t>(0x80004002u);
constexpr int32_t E_POINTER_ = static_cast<int32_t>(0x80004003u);

// {00000000-0000-0000-C000-000000000046}
constexpr TGuid IID_IUnknown_ = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool SameGuid(const void* iid, const TGuid& g) { return iid && std::memcmp(iid, &g, sizeof g) == 0; }
}  // namespace

template <int Slot>
int32_t TBP_STDCALL HostProvider::HostSlot(ITBPDataProvider* self) {
    Of(self)->calls_.push_back({ProviderCall::Kind::HostSlot, Slot, 0});
    return E_NOTIMPL_;
}

const ITBPDataProviderVtbl HostProvider::Vtbl = {
    &HostProvider::QueryInterface,
    &HostProvider::AddRef,
    &HostProvider::Release,
    &HostProvider::GetArgument,
    &HostProvider::SetResult,
    reinterpret_cast<void*>(&HostProvider::HostSlot<5>),
    reinterpret_cast<void*>(&HostProvider::HostSlot<6>),
    reinterpret_cast<void*>(&HostProvider::HostSlot<7>),
    &HostProvider::GetArgumentCount,
    reinterpret_cast<void*>(&HostProvider::HostSlot<9>),
};

HostProvider::HostProvider(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    object_.iface.lpVtbl = &Vtbl;
    object_.owner = this;
    count_ = static_cast<int32_t>(arguments_.size());
}

int32_t TBP_STDCALL HostProvider::QueryInterface(ITBPDataProvider* self, const void* iid, void** out) {
    Of(self)->calls_.push_back({ProviderCall::Kind::Query, 0, 0});
    if (!out) return E_POINTER_;
    if (SameGuid(iid, IID_IUnknown_) || SameGuid(iid, IID_ITBPDataProvider)) {
        *out = self;
        AddRef(self);
        return S_OK_;
    }
    *out = nullptr;
    return E_NOINTERFACE_;
}

uint32_t TBP_STDCALL HostProvider::AddRef(ITBPDataProvider* self) {
    HostProvider* p = Of(self);
    ++p->addRefs_;
    return ++p->refCount_;
}

// The host owns the object, so the count never frees it; it only tells.
uint32_t TBP_STDCALL HostProvider::Release(ITBPDataProvider* self) {
    HostProvider* p = Of(self);
    ++p->releases_;
    if (p->refCount_ > 0) --p->refCount_;
    return p->refCount_;
}

int32_t TBP_STDCALL HostProvider::GetArgument(ITBPDataProvider* self, int32_t index, char* buffer, int32_t size) {
    HostProvider* p = Of(self);
    bool inRange = index >= 0 && static_cast<size_t>(index) < p->arguments_.size();
    const std::string empty;
    const std::string& arg = inRange ? p->arguments_[index] : empty;
    if (!buffer) {
        p->calls_.push_back({ProviderCall::Kind::Length, index, size});
        return static_cast<int32_t>(arg.size());
    }
    p->calls_.push_back({ProviderCall::Kind::Copy, index, size});
    int32_t n = std::min<int64_t>(std::max<int32_t>(size, 0), static_cast<int64_t>(arg.size()));
    if (n > 0) std::memcpy(buffer, arg.data(), n);
    return n;
}

int32_t TBP_STDCALL HostProvider::SetResult(ITBPDataProvider* self, int32_t code, const char* text, int32_t length) {
    HostProvider* p = Of(self);
    p->calls_.push_back({ProviderCall::Kind::SetResult, code, length});
    ++p->resultCalls_;
    p->resultCode_ = code;
    p->resultText_.assign(text && length > 0 ? text : "", text && length > 0 ? length : 0);
    return S_OK_;
}

int32_t TBP_STDCALL HostProvider::GetArgumentCount(ITBPDataProvider* self) {
    HostProvider* p = Of(self);
    p->calls_.push_back({ProviderCall::Kind::Count, 0, 0});
    return p->count_;
}
