// The platform readings behind SYSINFO: version records, metrics, counters,
// the user locale's date formats.
#pragma once
#include "sysinfo/InsDate.h"
#include "sysinfo/Sources.h"

// The answer of the version query with the basic 148-byte record.
TVersionReading ReadBasicVersion();

// GetSystemInfo, and GetNativeSystemInfo and GetActiveProcessorCount where
// kernel32 has them.
TSystemInfoReadings ReadSystemInformation();

class TWin32SysInfoPlatform : public TSysInfoPlatform {
public:
    TSystemInfoReadings ReadSystemInfo() override;
    TWinVerReadings ReadWinVer() override;
    TCpuReadings ReadCpuPlatform(const TSystemInfoReading& system) override;
    TUptimeReading ReadUptime() override;
    TSortKeyReading ReadSortKey(const std::string& text) override;
    // The servicing store's files (Win32Servicing.cpp).
    TWindowsFolderReading ReadSystemWindowsFolder() override;
    TFileHeadReading ReadFileHead(const std::string& path, size_t maxBytes) override;

    // Memory, display and disks (Win32Hardware.cpp).
    TInstalledMemoryReading ReadInstalledMemory() override;
    TMemoryStatusReading ReadMemoryStatusEx() override;
    TMemoryStatusReading ReadMemoryStatus() override;
    TDisplayDevicesReading ReadDisplayDevices() override;
    TDisplayModeReading ReadDisplayMode(const std::string& device) override;
    int32_t ReadMonitorCount() override;
    TDriveListReading ReadDriveList() override;
    uint32_t ReadDriveType(const std::string& root) override;
    TDiskSpaceReading ReadDiskSpace(const std::string& root) override;
};

class TWin32DateFormats : public TDateFormats {
public:
    std::string LongDate(const TSystemTime& t) override;
    std::string ShortDate(const TSystemTime& t) override;
    std::string LongTime(const TSystemTime& t) override;
};
