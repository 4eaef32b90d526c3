// The SYSINFO sources over the platform's plain readings: the decisions live
// here, the platform layer only reads.
#pragma once
#include <cstdint>
#include <string>

#include "common/Tools.h"
#include "datetime/Clock.h"
#include "sysinfo/Hardware.h"
#include "sysinfo/InsDate.h"
#include "sysinfo/Registry.h"
#include "sysinfo/Servicing.h"
#include "sysinfo/SysInfo.h"
#include "sysinfo/SystemInfo.h"
#include "version/PVer.h"

// The readings that are neither registry, clock nor version resource; the
// servicing store's files and those of memory, display and disks are declared
// with their decisions.
class TSysInfoPlatform : public TServicingFiles, public THardwarePlatform {
public:
    virtual ~TSysInfoPlatform() = default;
    virtual TSystemInfoReadings ReadSystemInfo() = 0;
    // Everything but the system information, which the version readings leave
    // to ReadSystemInfo (Architecture stays 0).
    virtual TWinVerReadings ReadWinVer() = 0;
    // CPUID, clock, power and locale readings of a processor that system describes.
    virtual TCpuReadings ReadCpuPlatform(const TSystemInfoReading& system) = 0;
    virtual TUptimeReading ReadUptime() = 0;
    // The user locale's case-blind sort key, as the platform maps it.
    virtual TSortKeyReading ReadSortKey(const std::string& text) = 0;
    // memcmp order = the user locale's case-blind collation.
    std::string SortKey(const std::string& text) { return SortKeyOrFallback(ReadSortKey(text), text); }
};

struct TSysInfoPlatformParts {
    TSysInfoPlatform& Platform;
    TRegistryView& Registry;
    TClock& Clock;
    TDateFormats& Formats;
    TVersionSource& Versions;
    // The library's own file, read once at load; empty when unknown.
    const std::string& ModulePath;
};

// The sources of one expansion: the system information that both the Windows
// name and the processor record need, and the version records that both the
// Windows name and the hotfix walk need, are read once, on first use, so make one
// object per expansion.
class TPlatformSysInfoSources : public TSysInfoSources {
public:
    // osClass: the family whose keys hold the install date, known before any call.
    TPlatformSysInfoSources(const TSysInfoPlatformParts& parts, TOSClass osClass) : Parts(parts), OSClass(osClass) {}

    TWinVer GetWinVer() override;
    TUptime GetUptime(bool isNT) override;
    TCPU GetCPU() override;
    THotFix GetHotFixes() override;
    std::string InstallDateText(char selector) override;
    std::string InstallAgeText() override;
    std::string OwnVersionText(const std::string& pattern) override;
    TMemory GetMemory() override;
    TGraphics GetGraphics() override;
    TDisks GetDisks() override;

private:
    std::optional<TDateTime> InstallDate();
    const TSystemInfoReadings& SystemInfo();
    const TWinVerReadings& WinVerReadings();

    TSysInfoPlatformParts Parts;
    const TOSClass OSClass;
    std::optional<TSystemInfoReadings> System;
    std::optional<TWinVerReadings> WinVer;
};
