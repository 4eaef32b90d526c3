// The SYSINFO sources over the platform's plain readings: the decisions live
// here, the platform layer only reads.
#pragma once
#include <cstdint>
#include <string>

#include "common/Tools.h"
#include "datetime/Clock.h"
#include "sysinfo/InsDate.h"
#include "sysinfo/Registry.h"
#include "sysinfo/SysInfo.h"
#include "version/PVer.h"

// The readings that are neither registry, clock nor version resource.
class TSysInfoPlatform {
public:
    virtual ~TSysInfoPlatform() = default;
    virtual TWinVerReadings ReadWinVer() = 0;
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

// Every source but the processor, which its owner supplies.
class TPlatformSysInfoSources : public TSysInfoSources {
public:
    // osClass: the family whose keys hold the install date, known before any call.
    TPlatformSysInfoSources(const TSysInfoPlatformParts& parts, uint8_t osClass) : Parts(parts), OSClass(osClass) {}

    TWinVer GetWinVer() override;
    TUptime GetUptime(bool isNT) override;
    THotFix GetHotFixes() override;
    std::string InstallDateText(char selector) override;
    std::string InstallAgeText() override;
    std::string OwnVersionText(const std::string& pattern) override;

private:
    std::optional<TDateTime> InstallDate();

    TSysInfoPlatformParts Parts;
    const uint8_t OSClass;
};
