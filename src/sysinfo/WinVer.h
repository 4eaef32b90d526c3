// Names the running Windows from its version records, metrics and a few
// registry values.
#pragma once
#include <cstdint>
#include <string>

#include "cpu/Architecture.h"
#include "sysinfo/Registry.h"

// One answer of the version query, with whether the call succeeded.
struct TVersionReading {
    bool Ok = false;
    uint32_t MajorVersion = 0, MinorVersion = 0, BuildNumber = 0, PlatformId = 0;
    std::string ServicePackField;  // the 128-byte field as returned, zeros included
    uint16_t SuiteMask = 0;  // extended record only
    uint8_t ProductType = 0;  // extended record only
};

// The answer of ntdll's RtlGetVersion, which tells every program the true
// version; GetVersionExA tells 6.2 build 9200 to a program that does not declare
// Windows 8.1 or later.
struct TTrueVersionReading {
    bool Found = false;  // ntdll exports the function
    int32_t Status = -1;  // its status; 0 is success
    uint32_t MajorVersion = 0, MinorVersion = 0, BuildNumber = 0;
};

// Everything the identification reads from the platform besides the registry.
struct TWinVerReadings {
    uint16_t Architecture = 0;  // the machine's own (MachineArchitecture)
    TVersionReading Extended;  // asked with the 156-byte record
    TVersionReading Basic;  // asked with the 148-byte record
    TTrueVersionReading True;
    // GetSystemMetrics answers; set when above 0.
    int32_t TabletPC = 0, MediaCenter = 0, Starter = 0, ServerR2 = 0;
};

constexpr uint32_t PlatformWin32s = 0, PlatformWin9x = 1, PlatformNT = 2, PlatformCE = 3;
constexpr uint8_t ProductWorkstation = 1, ProductDomainController = 2, ProductServer = 3;

// Suite bits of the extended version record.
constexpr uint16_t SuiteSmallBusiness = 0x0001, SuiteEnterprise = 0x0002, SuiteBackOffice = 0x0004,
                   SuiteTerminal = 0x0010, SuiteSmallBusinessRestricted = 0x0020, SuiteEmbeddedNt = 0x0040,
                   SuiteDataCenter = 0x0080, SuitePersonal = 0x0200, SuiteBlade = 0x0400;

struct TWinVer {
    bool IsNT = false;
    bool IsDesktopWindows = true;
    std::string Name;
    std::string Edition;
    std::string EditionAbbr;
    int32_t MajorVersion = 0;
    int32_t MinorVersion = 0;
    int32_t BuildNumber = 0;
    std::string ServicePack;
    std::string CodeName;
};

// Registry texts that name today's editions and feature updates are read up to this length.
constexpr size_t EditionTextLimit = 64;

// The basic record with the true numbers where ntdll tells them: major, minor and
// build of RtlGetVersion, everything else as the version query gave it.
TVersionReading TrueNtNumbers(const TWinVerReadings& r);

// The service-pack field up to its first zero byte.
std::string ServicePackText(const TVersionReading& reading);

TWinVer IdentifyWindows(const TWinVerReadings& readings, TRegistryView& registry);
