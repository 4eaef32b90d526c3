#include "plugin/Dispatch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "common/Tools.h"
#include "plugin/Identity.h"

const char* const NoneText = "<none>";

int32_t CopyToHostBuffer(std::string_view text, char* buffer, int32_t size, TWritableProbe canWrite) noexcept {
    const int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    if (!buffer || size < 0) return length;
    const int32_t n = std::min(size, length);
    if (n > 0) {
        if (canWrite && !canWrite(buffer, static_cast<size_t>(n))) return 0;
        std::memcpy(buffer, text.data(), static_cast<size_t>(n));
    }
    return n;
}

namespace {

// Compares lengths before bytes, so a name length that no macro has is never read
// through: a host may pass a length beyond its name's bytes. Nothing when no macro matches.
const TMacroInfo* FindMacro(const char* name, int32_t nameLength) noexcept {
    for (const TMacroInfo& m : Macros) {
        const std::string_view listed(m.Name);
        if (static_cast<size_t>(nameLength) != listed.size()) continue;
        size_t i = 0;
        while (i < listed.size() && AsciiUpper(name[i]) == AsciiUpper(listed[i])) ++i;
        if (i == listed.size()) return &m;
    }
    return nullptr;
}

// Reads arguments with the host's length-then-copy protocol into one buffer that
// grows and never shrinks. A host that reports more than it was given is clamped.
// It lives inside one call: it keeps the provider only while the caller holds a
// reference, and hands out copies, never views into its buffer.
class TArgumentReader {
public:
    explicit TArgumentReader(ITBPDataProvider* args) : Args(args) {}

    // A host that passes no argument provider is taken as passing no arguments.
    int32_t Count() { return Args ? Args->lpVtbl->GetArgumentCount(Args) : 0; }

    std::string Read(int32_t index) {
        const int32_t n = Args->lpVtbl->GetArgument(Args, index, nullptr, 0);
        // Fails like memory that cannot be had; the caller answers "<none>".
        if (n > MaxArgumentLength) throw std::bad_alloc();
        if (n > 0 && Buffer.size() < static_cast<size_t>(n)) Buffer.resize(static_cast<size_t>(n));
        const int32_t size = static_cast<int32_t>(Buffer.size());
        // The copying call always passes a real pointer, so that the host can tell it
        // from a length query even while the buffer is still empty.
        char none = 0;
        const int32_t m = Args->lpVtbl->GetArgument(Args, index, size > 0 ? Buffer.data() : &none, size);
        return std::string(Buffer.data(), static_cast<size_t>(std::clamp(m, 0, size)));
    }

private:
    ITBPDataProvider* Args;
    std::vector<char> Buffer;
};

std::string RunMacro(TMacro macro, ITBPDataProvider* args, TMacroHandlers& handlers) {
    TArgumentReader reader(args);
    switch (macro) {
    case TMacro::Swatch: {
        const std::string text = reader.Count() >= 1 ? reader.Read(0) : handlers.CurrentDateTime();
        return handlers.Swatch(text);
    }
    case TMacro::SysInfo:
        return handlers.SysInfo(reader.Count() >= 1 ? reader.Read(0) : std::string());
    case TMacro::PVer: {
        const std::string path = reader.Count() >= 1 ? reader.Read(0) : std::string();
        // With three or more arguments the pattern stays empty.
        const std::string pattern = reader.Count() == 2 ? reader.Read(1) : std::string();
        return path.empty() ? std::string() : handlers.PVer(path, pattern);
    }
    case TMacro::City: {
        const std::string address = reader.Count() >= 1 ? reader.Read(0) : std::string();
        return address.empty() ? std::string() : handlers.City(address);
    }
    case TMacro::Fido:
        return handlers.Fido(reader.Count() >= 1 ? reader.Read(0) : std::string());
    case TMacro::VekMacroVersion:
        return VersionMacroText(handlers.VersionText());
    }
    return {};
}

// Holds a reference on a provider for the length of the call.
class TProviderRef {
public:
    explicit TProviderRef(ITBPDataProvider* provider) noexcept : Provider(provider) {
        if (Provider) Provider->lpVtbl->AddRef(Provider);
    }
    ~TProviderRef() {
        if (Provider) Provider->lpVtbl->Release(Provider);
    }
    TProviderRef(const TProviderRef&) = delete;
    TProviderRef& operator=(const TProviderRef&) = delete;

private:
    ITBPDataProvider* Provider;
};

}  // namespace

int32_t ExecMacro(const char* name, int32_t nameLength, ITBPDataProvider* result, ITBPDataProvider* args,
                  TMacroHandlers& handlers) noexcept {
    TProviderRef resultRef(result), argsRef(args);
    if (nameLength <= 0 || !name) return MacroUnknown;

    // Everything that allocates or calls a handler stays inside the try; what
    // follows it only picks a view and calls the host.
    const TMacroInfo* macro = FindMacro(name, nameLength);
    const int32_t code = macro ? MacroHandled : MacroUnknown;
    std::string text;
    try {
        if (macro) text = RunMacro(macro->Macro, args, handlers);
    } catch (...) {
        // A failed handler or an argument that cannot be held still answers the
        // host: the macro was ours.
        text.clear();
    }
    const std::string_view answer = text.empty() ? std::string_view(NoneText) : std::string_view(text);
    if (result) {
        const int32_t length = static_cast<int32_t>(std::min<size_t>(answer.size(), INT32_MAX));
        result->lpVtbl->SetResult(result, code, answer.data(), length);
    }
    return code;
}
