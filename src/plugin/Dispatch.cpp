#include "plugin/Dispatch.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

enum class TMacro { None, Swatch, SysInfo, PVer, City, Fido, VekMacroVersion };

TMacro FindMacro(const char* name, int32_t nameLength) {
    static const struct {
        const char* Name;
        TMacro Macro;
    } macros[] = {{"SWATCH", TMacro::Swatch}, {"SYSINFO", TMacro::SysInfo},
                  {"PVER", TMacro::PVer},     {"CITY", TMacro::City},
                  {"FIDO", TMacro::Fido},     {"VEKMACROVERSION", TMacro::VekMacroVersion}};
    std::string upper(name, static_cast<size_t>(nameLength));
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const auto& m : macros)
        if (upper == m.Name) return m.Macro;
    return TMacro::None;
}

// Reads arguments with the host's length-then-copy protocol into one buffer that
// grows and never shrinks. A host that reports more than it was given is clamped.
class TArgumentReader {
public:
    explicit TArgumentReader(ITBPDataProvider* args) : Args(args) {}

    // A host that passes no argument provider is taken as passing no arguments.
    int32_t Count() { return Args ? Args->lpVtbl->GetArgumentCount(Args) : 0; }

    std::string Read(int32_t index) {
        const int32_t n = Args->lpVtbl->GetArgument(Args, index, nullptr, 0);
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
        case TMacro::None:
            break;
    }
    return {};
}

// Holds a reference on a provider for the length of the call.
class TProviderRef {
public:
    explicit TProviderRef(ITBPDataProvider* provider) : Provider(provider) {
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

int32_t ExecMacro(const char* name, int32_t nameLength, ITBPDataProvider* result,
                  ITBPDataProvider* args, TMacroHandlers& handlers) {
    TProviderRef resultRef(result), argsRef(args);
    if (nameLength <= 0 || !name) return MacroUnknown;

    int32_t code = MacroUnknown;
    std::string text;
    try {
        const TMacro macro = FindMacro(name, nameLength);
        if (macro != TMacro::None) {
            code = MacroHandled;
            text = RunMacro(macro, args, handlers);
        }
    } catch (...) {
        // A failed handler still answers the host: the macro was ours.
        text.clear();
    }
    if (text.empty()) text = NoneText;
    if (result) {
        const int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
        result->lpVtbl->SetResult(result, code, text.data(), length);
    }
    return code;
}
