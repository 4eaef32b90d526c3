// The plug-in's exports: the module state built at load, the host's entry points,
// and the handlers joined to the platform layer.
#include <cstdint>
#include <memory>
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
#include "win32/Win32Cpu.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"
#include "win32/Win32SysInfo.h"
#include "win32/Win32Version.h"

namespace {

// SYSINFO's sources on the real platform, the processor among them.
class TPluginSysInfo : public TPlatformSysInfoSources {
public:
    using TPlatformSysInfoSources::TPlatformSysInfoSources;
    TCPU GetCPU() override { return Win32GetCPU(); }
};

class TPluginHandlers : public TMacroHandlers {
public:
    // The library's own path is read once, at load.
    TPluginHandlers()
        : ModulePath(Win32OwnModulePath()),
          Lookup(CityPlatform, ModulePath),
          SysInfoSources({SysInfoPlatform, Registry, Clock, DateFormats, Versions, ModulePath}, OSClass) {}

    std::string CurrentDateTime() override { return CurrentRfcDateTime(Clock); }
    std::string Swatch(const std::string& dateTime) override { return FormatSwatchTime(dateTime); }
    std::string SysInfo(const std::string& pattern) override { return ExpandSysInfo(pattern, SysInfoSources); }
    std::string PVer(const std::string& path, const std::string& pattern) override {
        return ExpandVersionPattern(Versions, path, pattern);
    }
    std::string City(const std::string& address) override { return Lookup.LookupCity(address); }
    std::string Fido(const std::string& address) override { return ExtractFtnAddress(address); }
    std::string VersionText() override { return Version; }

    // Fixed for the life of the library: which family's keys hold the install date.
    void DetectOSClass() { OSClass = OSClassOf(ReadBasicVersion()); }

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
    uint8_t OSClass = OSClassUnknown;
    TWin32SysInfoPlatform SysInfoPlatform;
    TWin32RegistryView Registry;
    TWin32DateFormats DateFormats;
    TPluginSysInfo SysInfoSources;
};

std::unique_ptr<TPluginHandlers> Plugin;

// Hands a text to the host without allocating, so nothing can throw across the export.
int32_t HandOut(std::string_view text, char* buffer, int32_t size) noexcept {
    return CopyToHostBuffer(text, buffer, size, IsHostBufferWritable);
}

}  // namespace

extern "C" {

int __stdcall DllMain(void* module, unsigned long reason, void*) noexcept {
    constexpr unsigned long ProcessDetach = 0, ProcessAttach = 1;
    try {
        if (reason == ProcessAttach) {
            Plugin = std::make_unique<TPluginHandlers>();
            Plugin->DetectOSClass();
            Plugin->BuildIdentity(module);
        } else if (reason == ProcessDetach && Plugin) {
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
    if (!Plugin) return MacroUnknown;
    return ExecMacro(name, nameLength, result, args, *Plugin);
}

}  // extern "C"

// A C++ exception must never unwind into the host: every export is declared so, and
// these checks keep a later change from dropping it.
static_assert(noexcept(TBP_Initialize()) && noexcept(TBP_Finalize()) && noexcept(TBP_GetStatus()) && noexcept(
    TBP_NeedConfig()) && noexcept(TBP_NeedCOM()) && noexcept(TBP_Setup()));
static_assert(noexcept(TBP_GetName(nullptr, 0)) && noexcept(TBP_GetVersion(nullptr, 0)) && noexcept(
    TBP_GetMacroList(nullptr, 0)) && noexcept(TBP_GetInfo(nullptr, 0)));
static_assert(noexcept(TBP_ExecMacro(nullptr, 0, nullptr, nullptr)));
