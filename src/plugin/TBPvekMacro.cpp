// The plug-in's exports: the module state built at load, the host's entry points,
// and the handlers joined to the platform layer.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/Tools.h"
#include "datetime/DateTime.h"
#include "datetime/Swatch.h"
#include "fido/City.h"
#include "plugin/Dispatch.h"
#include "plugin/Identity.h"
#include "sysinfo/NumWinVer.h"
#include "sysinfo/Sources.h"
#include "version/DllVer.h"
#include "win32/Win32City.h"
#include "win32/Win32Clock.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"
#include "win32/Win32SysInfo.h"
#include "win32/Win32Version.h"
#include "fido/FidoAddress.h"

namespace {

class TPluginHandlers : public TMacroHandlers {
public:
    // The library's own path is read once, at load.
    TPluginHandlers()
        : ModulePath(Win32OwnModulePath()),
          Lookup(CityPlatform, ModulePath),
          OSClass(OSClassOf(ReadBasicVersion())),
          SysInfoParts{SysInfoPlatform, Registry, Clock, DateFormats, Versions, ModulePath} {}

    std::string CurrentDateTime() override { return CurrentRfcDateTime(Clock); }
    std::string Swatch(const std::string& dateTime) override { return FormatSwatchTime(dateTime); }
    std::string SysInfo(const std::string& pattern) override {
        // Fresh sources per expansion: each reads the system information once.
        TPlatformSysInfoSources sources(SysInfoParts, OSClass);
        return ExpandSysInfo(pattern, sources);
    }
    std::string PVer(const std::string& path, const std::string& pattern) override {
        return ExpandVersionPattern(Versions, path, pattern);
    }
    std::string City(const std::string& address) override { return Lookup.LookupCity(address); }
    std::string Fido(const std::string& address) override { return ExtractFtnAddress(address); }
    std::string VersionText() override { return Version; }

    // From the loaded image, not the file: loading the file as a module while
    // the loader lock is held could deadlock the host.
    void BuildIdentity(void* module) {
        TWin32ImageVersionSource image(module);
        Version = OwnVersionText(image, ModulePath, VersionTextPattern);
        InfoPage = BuildInfoPage(Version);
    }
    void FreeIdentity() {
        std::string().swap(InfoPage);
        std::string().swap(Version);
    }

    std::string Version;
    std::string InfoPage;

private:
    const std::string ModulePath;
    // The city lists' state comes first at load and goes last at unload.
    TWin32CityPlatform CityPlatform;
    TCityLookup Lookup;
    TWin32Clock Clock;
    TWin32VersionSource Versions;
    // Fixed for the life of the library: which family's keys hold the install date.
    const TOSClass OSClass;
    TWin32SysInfoPlatform SysInfoPlatform;
    TWin32RegistryView Registry;
    TWin32DateFormats DateFormats;
    const TSysInfoPlatformParts SysInfoParts;
};

// A host may call from several threads at once. The city index and the platform
// readings are shared, so one handler runs at a time. The lock is held only while the
// plug-in's own code runs, never across a call into the host's providers: a host that
// asks again from inside its provider cannot deadlock itself.
class TSerialHandlers : public TMacroHandlers {
public:
    explicit TSerialHandlers(TMacroHandlers& handlers) : Handlers(handlers) {}

    std::string CurrentDateTime() override {
        return Serial([&] { return Handlers.CurrentDateTime(); });
    }
    std::string Swatch(const std::string& dateTime) override {
        return Serial([&] { return Handlers.Swatch(dateTime); });
    }
    std::string SysInfo(const std::string& pattern) override {
        return Serial([&] { return Handlers.SysInfo(pattern); });
    }
    std::string PVer(const std::string& path, const std::string& pattern) override {
        return Serial([&] { return Handlers.PVer(path, pattern); });
    }
    std::string City(const std::string& address) override {
        return Serial([&] { return Handlers.City(address); });
    }
    std::string Fido(const std::string& address) override {
        return Serial([&] { return Handlers.Fido(address); });
    }
    // Built at load and only read since.
    std::string VersionText() override { return Handlers.VersionText(); }

private:
    template <typename THandler>
    std::string Serial(THandler handler) {
        // A lock that cannot be had throws, and the call answers "<none>".
        const std::lock_guard<std::mutex> hold(Lock);
        return handler();
    }

    TMacroHandlers& Handlers;
    // Constant-initialised: ready before any code of the library runs.
    static std::mutex Lock;
};

std::mutex TSerialHandlers::Lock;

// Built at load, before the host can call anything, and only read until unload.
std::unique_ptr<TPluginHandlers> Plugin;
std::unique_ptr<TSerialHandlers> SerialPlugin;

// Hands a text to the host without allocating, so nothing can throw across the export.
int32_t HandOut(std::string_view text, char* buffer, int32_t size) noexcept {
    return CopyToHostBuffer(text, buffer, size, IsHostBufferWritable);
}

}  // namespace

extern "C" {

// Runs under the loader lock: only memory and platform calls that load nothing and wait
// for no other thread (the module's path, the version query, its own resource).
int __stdcall DllMain(void* module, unsigned long reason, void* reserved) noexcept {
    constexpr unsigned long ProcessDetach = 0, ProcessAttach = 1;
    try {
        if (reason == ProcessAttach) {
            Plugin = std::make_unique<TPluginHandlers>();
            Plugin->BuildIdentity(module);
            SerialPlugin = std::make_unique<TSerialHandlers>(*Plugin);
        } else if (reason == ProcessDetach && Plugin) {
            if (reserved) {
                // The process is ending, and its other threads were stopped wherever
                // they were, perhaps inside a lookup: nothing is freed that they held.
                SerialPlugin.release();
                Plugin.release();
                return 1;
            }
            SerialPlugin.reset();
            Plugin->FreeIdentity();
            Plugin.reset();
        }
    } catch (...) {
        return reason == ProcessAttach ? 0 : 1;
    }
    return 1;
}

void __stdcall TBP_Initialize() noexcept {}
void __stdcall TBP_Finalize() noexcept {}

int32_t __stdcall TBP_GetName(char* buffer, int32_t size) noexcept { return HandOut(PluginName, buffer, size); }
int32_t __stdcall TBP_GetVersion(char* buffer, int32_t size) noexcept {
    return HandOut(Plugin ? std::string_view(Plugin->Version) : std::string_view(), buffer, size);
}
int32_t __stdcall TBP_GetStatus() noexcept { return 0; }
int32_t __stdcall TBP_NeedConfig() noexcept { return 1; }
int32_t __stdcall TBP_NeedCOM() noexcept { return 0; }

int32_t __stdcall TBP_Setup() noexcept {
    ShowUsageBox(UsageText, UsageCaption);
    return 0;
}

int32_t __stdcall TBP_GetMacroList(char* buffer, int32_t size) noexcept { return HandOut(MacroList, buffer, size); }

int32_t __stdcall TBP_GetInfo(char* buffer, int32_t size) noexcept {
    return HandOut(Plugin ? std::string_view(Plugin->InfoPage) : std::string_view(), buffer, size);
}

int32_t __stdcall TBP_ExecMacro(const char* name, int32_t nameLength, ITBPDataProvider* result,
                                ITBPDataProvider* args) noexcept {
    if (!SerialPlugin) return MacroUnknown;
    return ExecMacro(name, nameLength, result, args, *SerialPlugin);
}

}  // extern "C"

// A C++ exception must never unwind into the host: every export is declared so, and
// these checks keep a later change from dropping it.
static_assert(noexcept(TBP_Initialize()) && noexcept(TBP_Finalize()) && noexcept(TBP_GetStatus()) && noexcept(
    TBP_NeedConfig()) && noexcept(TBP_NeedCOM()) && noexcept(TBP_Setup()));
static_assert(noexcept(TBP_GetName(nullptr, 0)) && noexcept(TBP_GetVersion(nullptr, 0)) && noexcept(
    TBP_GetMacroList(nullptr, 0)) && noexcept(TBP_GetInfo(nullptr, 0)));
static_assert(noexcept(TBP_ExecMacro(nullptr, 0, nullptr, nullptr)));
