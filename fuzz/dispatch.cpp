// The dispatcher against a host that lies: argument counts and lengths that are
// negative or huge, lengths that change between the length query and the copy,
// copy counts that overstate what was written, missing providers, and handlers that
// answer anything or fail. Whatever the host does, the plug-in answers once, with
// the right code, takes and gives back each reference once, and stays inside the
// buffers it hands out.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "plugin/Dispatch.h"

namespace {

const char* const MacroNames[] = {"SWATCH", "SYSINFO", "PVER", "CITY", "FIDO", "VEKMACROVERSION"};

// A host whose every answer comes from the input.
struct TLyingHost : ITBPDataProvider {
    FuzzedDataProvider& Input;
    std::vector<std::string> Args;
    int AddRefs = 0, Releases = 0, ResultCalls = 0;
    int32_t ResultCode = 0;
    std::string ResultText;
    // Per argument: read at all, and every answer about it true.
    std::vector<bool> Read, Honest;

    TLyingHost(FuzzedDataProvider& input, std::vector<std::string> args)
        : Input(input), Args(std::move(args)), Read(Args.size() + 1), Honest(Args.size() + 1, true) {
        lpVtbl = &Table;
    }

    static TLyingHost* Self(ITBPDataProvider* p) { return static_cast<TLyingHost*>(p); }

    // The true value, or one of the lies a host can tell.
    int32_t Answer(int32_t truth, bool& honest) {
        switch (Input.ConsumeIntegralInRange<int>(0, 15)) {
        case 1:
            honest = false;
            return -1;
        case 2:
            honest = false;
            return INT32_MAX;
        case 3:
            honest = false;
            return INT32_MIN;
        case 4:
            honest = false;
            return MaxArgumentLength + Input.ConsumeIntegralInRange<int32_t>(-2, 2);
        case 5: {
            const int32_t skew = Input.ConsumeIntegralInRange<int32_t>(-300, 300);
            honest = skew == 0;
            return truth + skew;
        }
        case 6:
            honest = false;
            return Input.ConsumeIntegral<int32_t>();
        default:
            return truth;
        }
    }

    std::string Arg(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < Args.size() ? Args[static_cast<size_t>(index)]
                                                                      : std::string();
    }
    void Note(int32_t index, bool honest) {
        const size_t slot =
            index >= 0 && static_cast<size_t>(index) < Args.size() ? static_cast<size_t>(index) : Args.size();
        Read[slot] = true;
        if (!honest) Honest[slot] = false;
    }

    static int32_t TBP_STDCALL QueryInterface(ITBPDataProvider*, const void*, void** out) {
        if (out) *out = nullptr;
        return static_cast<int32_t>(0x80004002u);
    }
    static uint32_t TBP_STDCALL AddRef(ITBPDataProvider* p) { return static_cast<uint32_t>(++Self(p)->AddRefs); }
    static uint32_t TBP_STDCALL Release(ITBPDataProvider* p) { return static_cast<uint32_t>(++Self(p)->Releases); }

    static int32_t TBP_STDCALL GetArgument(ITBPDataProvider* p, int32_t index, char* buffer, int32_t size) {
        TLyingHost* self = Self(p);
        const std::string arg = self->Arg(index);
        bool honest = true;
        if (!buffer) {
            const int32_t length = self->Answer(static_cast<int32_t>(arg.size()), honest);
            self->Note(index, honest);
            return length;
        }
        FUZZ_CHECK(size >= 0);
        // The plug-in promises size writable bytes: touch both ends, as a careless
        // host may, so that a size larger than the buffer is a sanitizer finding.
        if (size > 0) buffer[0] = buffer[size - 1] = 0x5A;
        const size_t n = std::min(arg.size(), static_cast<size_t>(size));
        std::memcpy(buffer, arg.data(), n);
        const int32_t copied = self->Answer(static_cast<int32_t>(n), honest);
        // A copy that could not take the whole argument is not an honest read either.
        self->Note(index, honest && n == arg.size());
        return copied;
    }
    static int32_t TBP_STDCALL SetResult(ITBPDataProvider* p, int32_t code, const char* text, int32_t length) {
        TLyingHost* self = Self(p);
        ++self->ResultCalls;
        self->ResultCode = code;
        FUZZ_CHECK(text && length > 0);
        self->ResultText.assign(text, static_cast<size_t>(length));
        return 0;
    }
    static int32_t TBP_STDCALL GetArgumentCount(ITBPDataProvider* p) {
        TLyingHost* self = Self(p);
        bool honest = true;
        return self->Answer(static_cast<int32_t>(self->Args.size()), honest);
    }

    static inline const ITBPDataProviderVtbl Table = {QueryInterface, AddRef,  Release, GetArgument,      SetResult,
                                                      nullptr,        nullptr, nullptr, GetArgumentCount, nullptr};
};

// Handlers that check what they are given, answer from the input, or fail.
class TFuzzedHandlers : public TMacroHandlers {
public:
    TFuzzedHandlers(FuzzedDataProvider& input, TLyingHost* host) : Input(input), Host(host) {}

    int Calls = 0;
    bool Failed = false;
    std::string Last;  // the last answer given

    std::string CurrentDateTime() override { return Input.ConsumeRandomLengthString(40); }
    std::string Swatch(const std::string& t) override { return Handle(t); }
    std::string SysInfo(const std::string& p) override { return Handle(p); }
    std::string PVer(const std::string& path, const std::string& pattern) override {
        FUZZ_CHECK(!path.empty());
        CheckArgument(1, pattern);
        return Handle(path);
    }
    std::string City(const std::string& a) override {
        FUZZ_CHECK(!a.empty());
        return Handle(a);
    }
    std::string Fido(const std::string& a) override { return Handle(a); }
    std::string VersionText() override { return Answer(); }

private:
    FuzzedDataProvider& Input;
    TLyingHost* Host;

    // An argument the host told the truth about arrives byte for byte.
    void CheckArgument(size_t index, const std::string& arg) {
        FUZZ_CHECK(arg.size() <= static_cast<size_t>(MaxArgumentLength));
        if (Host && index < Host->Args.size() && Host->Read[index] && Host->Honest[index])
            FUZZ_CHECK(arg == Host->Args[index]);
    }
    std::string Answer() {
        ++Calls;
        if (Input.ConsumeIntegralInRange<int>(0, 15) == 0) {
            Failed = true;
            throw std::runtime_error("handler failed");
        }
        Last = Input.ConsumeRandomLengthString(64);
        return Last;
    }
    std::string Handle(const std::string& arg0) {
        CheckArgument(0, arg0);
        return Answer();
    }
};

int32_t ExpectedCode(const std::string& name, int32_t length) {
    if (length <= 0 || static_cast<size_t>(length) != name.size()) return MacroUnknown;
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* macro : MacroNames)
        if (upper == macro) return MacroHandled;
    return MacroUnknown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);

    // The name: one of ours in any case, or any bytes; its length true, or a lie that
    // no macro name has (a length that matched one would make any reader read it).
    std::string name = input.ConsumeBool() ? MacroNames[input.ConsumeIntegralInRange<size_t>(0, 5)]
                                           : input.ConsumeRandomLengthString(20);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z' && input.ConsumeBool()) c = static_cast<char>(c - 'A' + 'a');
    int32_t nameLength = static_cast<int32_t>(name.size());
    switch (input.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        nameLength = input.ConsumeIntegralInRange<int32_t>(INT32_MIN, 0);
        break;
    case 1:
        nameLength = input.ConsumeIntegralInRange<int32_t>(16, INT32_MAX);
        break;
    default:
        break;
    }
    // Exactly the name's bytes on the heap, so a read past them is a finding.
    std::vector<char> nameBytes(name.begin(), name.end());

    std::vector<std::string> args;
    const int count = input.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < count; ++i) args.push_back(input.ConsumeRandomLengthString(1 << 16));

    const bool withResult = input.ConsumeIntegralInRange<int>(0, 7) != 0;
    const bool withArgs = input.ConsumeIntegralInRange<int>(0, 7) != 0;
    TLyingHost result(input, {}), host(input, args);
    TFuzzedHandlers handlers(input, withArgs ? &host : nullptr);

    const int32_t code = ExecMacro(nameBytes.empty() ? nullptr : nameBytes.data(), nameLength,
                                   withResult ? &result : nullptr, withArgs ? &host : nullptr, handlers);

    const int32_t expected = nameBytes.empty() ? MacroUnknown : ExpectedCode(name, nameLength);
    FUZZ_CHECK(code == expected);
    if (withResult) {
        FUZZ_CHECK(result.AddRefs == 1 && result.Releases == 1);
        const bool answered = nameLength > 0 && !nameBytes.empty();
        FUZZ_CHECK(result.ResultCalls == (answered ? 1 : 0));
        if (answered) {
            FUZZ_CHECK(result.ResultCode == code);
            FUZZ_CHECK(!result.ResultText.empty());
            const bool version = name.size() == 15;
            std::string expectedText;
            if (code == MacroHandled && !handlers.Failed && handlers.Calls == 1)
                expectedText = (version ? "vek Macro v" : "") + handlers.Last;
            FUZZ_CHECK(result.ResultText == (expectedText.empty() ? std::string(NoneText) : expectedText));
        }
    }
    if (withArgs) FUZZ_CHECK(host.AddRefs == 1 && host.Releases == 1);
    if (code == MacroUnknown) FUZZ_CHECK(handlers.Calls == 0);
    return 0;
}
