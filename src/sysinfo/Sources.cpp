/*
 * Implements the SYSINFO sources over the platform's parts. The system information and the version
 * readings are read on first use and kept in the object, so GetWinVer, GetCPU and GetHotFixes
 * share one reading of each. Every other source asks the platform afresh on each call.
 */
#include "sysinfo/Sources.h"

#include "version/DllVer.h"

const TSystemInfoReadings& TPlatformSysInfoSources::SystemInfo() {
    if (!System) System = Parts.Platform.ReadSystemInfo();
    return *System;
}

const TWinVerReadings& TPlatformSysInfoSources::WinVerReadings() {
    if (!WinVer) WinVer = Parts.Platform.ReadWinVer();
    return *WinVer;
}

TWinVer TPlatformSysInfoSources::GetWinVer() {
    // This is a copy, because ReadWinVer leaves Architecture at 0. The machine architecture from
    // the cached system information is filled in before Windows is identified.
    TWinVerReadings readings = WinVerReadings();
    readings.Architecture = MachineArchitecture(SystemInfo());
    return IdentifyWindows(readings, Parts.Registry);
}

TCPU TPlatformSysInfoSources::GetCPU() {
    return ::GetCPU(Parts.Platform.ReadCpuPlatform(ProcessorSystemInfo(SystemInfo())));
}

TUptime TPlatformSysInfoSources::GetUptime(bool isNT) { return UptimeOf(isNT, Parts.Platform.ReadUptime()); }

THotFix TPlatformSysInfoSources::GetHotFixes() {
    TSysInfoPlatform& platform = Parts.Platform;
    // The store holds the updates from NT 6.0 on, by the true version.
    TServicingFiles* servicing = KeepsServicingStore(WinVerReadings()) ? &platform : nullptr;
    return ::GetHotFixes(
        Parts.Registry, [&platform](const std::string& text) { return platform.SortKey(text); }, servicing);
}

std::optional<TDateTime> TPlatformSysInfoSources::InstallDate() {
    // Read afresh on each call, so "#id" and "#lt" each look the date up.
    return GetInstallDate(Parts.Registry, OSClass, GetLocalBiasDays(Parts.Clock));
}

std::string TPlatformSysInfoSources::InstallDateText(char selector) {
    return FormatInstallDate(selector, InstallDate(), Parts.Formats);
}

std::string TPlatformSysInfoSources::InstallAgeText() {
    // Without a readable wall clock there is no age to tell.
    const std::optional<TDateTime> now = LocalNow(Parts.Clock);
    // When there is no clock reading, the install date is not read at all.
    return now ? FormatInstallAge(*now, InstallDate()) : std::string();
}

std::string TPlatformSysInfoSources::OwnVersionText(const std::string& pattern) {
    return ::OwnVersionText(Parts.Versions, Parts.ModulePath, pattern);
}

TMemory TPlatformSysInfoSources::GetMemory() { return ReadMemory(Parts.Platform); }

TGraphics TPlatformSysInfoSources::GetGraphics() { return ReadGraphics(Parts.Platform); }

TDisks TPlatformSysInfoSources::GetDisks() { return ReadDisks(Parts.Platform); }
