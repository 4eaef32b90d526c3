// The SYSINFO platform in memory: version records and counters, the clock, the locale's
// formats and sort keys, version resources and the processor's readings. A call that a
// fault plan fails answers as the platform does when that call fails.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "cpu/Cpu.h"
#include "support/FakeRegistry.h"
#include "support/FakeServicingFiles.h"
#include "support/FaultPlan.h"
#include "sysinfo/Sources.h"

class TFakeSysInfoPlatform : public TSysInfoPlatform {
public:
    TWinVerReadings Readings;
    TUptimeReading Uptime;
    TSystemInfoReadings System;
    // The processor's readings but the system information, which the sources pass in.
    TCpuReadings Cpu;
    int SortKeys = 0, SystemReads = 0, VersionReads = 0;
    std::vector<TSystemInfoReading> CpuPlatformsAsked;
    TFaultPlan* Faults = nullptr;

    // Each part is a platform call of its own. GetSystemInfo cannot fail on the platform:
    // a fault reads as nothing. The other two are looked up in kernel32 and called only
    // where the machine has them: a fault reads as the function missing.
    TSystemInfoReadings ReadSystemInfo() override {
        ++SystemReads;
        TSystemInfoReadings r = System;
        if (::Fails(Faults, "GetSystemInfo")) r.Process = TSystemInfoReading();
        if (System.HasNative && ::Fails(Faults, "GetNativeSystemInfo")) {
            r.HasNative = false;
            r.Native = TSystemInfoReading();
        }
        if (System.HasActiveCount && ::Fails(Faults, "GetActiveProcessorCount")) {
            r.HasActiveCount = false;
            r.ActiveProcessorCount = 0;
        }
        return r;
    }
    // The two version queries fail on their own, each leaving its record unread;
    // RtlGetVersion, where ntdll has it, reports a failure status with nothing filled in.
    // The metrics have no failure of their own.
    TWinVerReadings ReadWinVer() override {
        ++VersionReads;
        TWinVerReadings r = Readings;
        if (::Fails(Faults, "GetVersionEx 156")) r.Extended = TVersionReading();
        if (::Fails(Faults, "GetVersionEx 148")) r.Basic = TVersionReading();
        if (Readings.True.Found && ::Fails(Faults, "RtlGetVersion")) {
            r.True = TTrueVersionReading();
            r.True.Found = true;
            r.True.Status = static_cast<int32_t>(0xC0000001u);
        }
        return r;
    }
    // Each processor reading is a platform call of its own.
    TCpuReadings ReadCpuPlatform(const TSystemInfoReading& system) override {
        CpuPlatformsAsked.push_back(system);
        TCpuReadings r = Cpu;
        r.System = system;
        // The identification bit does not toggle.
        if (::Fails(Faults, "Cpuid")) r.Cpuid = TCpuidSnapshot();
        // The counter, then its frequency, each reporting failure on its own.
        if (::Fails(Faults, "ClockCounter")) r.Clock.CounterFailed = true;
        if (::Fails(Faults, "ClockFrequency")) r.Clock.FrequencyFailed = true;
        // The power query or its library missing.
        if (::Fails(Faults, "PowerInformation")) r.Power = TPowerReading();
        // The locale refusing the separator (ERROR_INVALID_PARAMETER), nothing read.
        if (::Fails(Faults, "DecimalSeparator")) r.DecimalSeparator = {87, ""};
        return r;
    }
    // The counter is asked only when its frequency is known; the tick count cannot fail.
    TUptimeReading ReadUptime() override {
        TUptimeReading r = Uptime;
        if (::Fails(Faults, "QueryPerformanceFrequency")) {
            r.FrequencyOk = false;
            r.Frequency = r.Counter = 0;
        }
        if (r.FrequencyOk && ::Fails(Faults, "QueryPerformanceCounter")) {
            r.CounterFailed = true;
            r.Counter = 0;
        }
        return r;
    }
    TSortKeyReading ReadSortKey(const std::string& text) override {
        if (::Fails(Faults, "SortKey", text)) return TSortKeyReading();
        ++SortKeys;
        return TSortKeyReading{true, AsciiUpper(text)};
    }

    // The servicing store's files, failing by the same plan.
    TFakeServicingFiles Servicing;
    TWindowsFolderReading ReadSystemWindowsFolder() override {
        Servicing.Faults = Faults;
        return Servicing.ReadSystemWindowsFolder();
    }
    TFileHeadReading ReadFileHead(const std::string& path, size_t maxBytes) override {
        Servicing.Faults = Faults;
        return Servicing.ReadFileHead(path, maxBytes);
    }

    // Memory, display and disks. A missing function stays missing under a fault.
    TInstalledMemoryReading Installed;
    TMemoryStatusReading StatusEx, Status;
    TDisplayDevicesReading Devices;
    // By device name ("" the current display device); a device not listed has no mode.
    std::map<std::string, TDisplayModeReading> Modes;
    int32_t Monitors = 0;
    TDriveListReading Drives;
    std::map<std::string, uint32_t> DriveTypes;
    std::map<std::string, TDiskSpaceReading> Space;
    // Hardware readings asked for, as "Kind argument", whether or not a plan counts them.
    std::vector<std::string> HardwareAsked;

    TInstalledMemoryReading ReadInstalledMemory() override {
        HardwareAsked.push_back("InstalledMemory");
        TInstalledMemoryReading r = Installed;
        if (::Fails(Faults, "InstalledMemory")) r.Ok = false, r.Kilobytes = 0;
        return r;
    }
    TMemoryStatusReading ReadMemoryStatusEx() override {
        HardwareAsked.push_back("MemoryStatusEx");
        return ::Fails(Faults, "MemoryStatusEx") ? TMemoryStatusReading{StatusEx.Found} : StatusEx;
    }
    // GlobalMemoryStatus cannot fail; a fault leaves its record unfilled.
    TMemoryStatusReading ReadMemoryStatus() override {
        HardwareAsked.push_back("MemoryStatus");
        return ::Fails(Faults, "MemoryStatus") ? TMemoryStatusReading{true, true} : Status;
    }
    // The first device cannot be read: none is listed.
    TDisplayDevicesReading ReadDisplayDevices() override {
        HardwareAsked.push_back("DisplayDevices");
        return ::Fails(Faults, "DisplayDevices") ? TDisplayDevicesReading{Devices.Found, {}} : Devices;
    }
    TDisplayModeReading ReadDisplayMode(const std::string& device) override {
        HardwareAsked.push_back("DisplayMode " + device);
        const auto found = Modes.find(device);
        if (::Fails(Faults, "DisplayMode", device) || found == Modes.end()) return TDisplayModeReading();
        return found->second;
    }
    // The metric cannot fail; a fault answers as a Windows that does not know it.
    int32_t ReadMonitorCount() override {
        HardwareAsked.push_back("MonitorCount");
        return ::Fails(Faults, "MonitorCount") ? 0 : Monitors;
    }
    TDriveListReading ReadDriveList() override {
        HardwareAsked.push_back("DriveList");
        return ::Fails(Faults, "DriveList") ? TDriveListReading() : Drives;
    }
    // A root not listed, or a failed call: DRIVE_NO_ROOT_DIR.
    uint32_t ReadDriveType(const std::string& root) override {
        HardwareAsked.push_back("DriveType " + root);
        const auto found = DriveTypes.find(root);
        return ::Fails(Faults, "DriveType", root) || found == DriveTypes.end() ? 1 : found->second;
    }
    TDiskSpaceReading ReadDiskSpace(const std::string& root) override {
        HardwareAsked.push_back("DiskSpace " + root);
        const bool fails = ::Fails(Faults, "DiskSpace", root);
        const auto found = Space.find(root);
        // A root without a record answers as an unreadable drive.
        if (found == Space.end()) return TDiskSpaceReading{true};
        return fails ? TDiskSpaceReading{found->second.Found} : found->second;
    }
};

class TFakeClock : public TClock {
public:
    TSystemTime Now;
    TTimeZoneReading Zone;
    TFaultPlan* Faults = nullptr;

    // TIME_ZONE_ID_INVALID with nothing filled in.
    TTimeZoneReading ReadTimeZone() override { return ::Fails(Faults, "ReadTimeZone") ? TTimeZoneReading() : Zone; }
    // The wall clock cannot fail on the platform; a fault gives an impossible reading.
    TSystemTime LocalTime() override { return ::Fails(Faults, "LocalTime") ? TSystemTime() : Now; }
};

// "long 1971", "short 1971", "time 3"; a failed format gives nothing.
class TPlainFormats : public TDateFormats {
public:
    TFaultPlan* Faults = nullptr;
    std::string LongDate(const TSystemTime& t) override {
        return ::Fails(Faults, "LongDate") ? std::string() : "long " + std::to_string(t.Year);
    }
    std::string ShortDate(const TSystemTime& t) override {
        return ::Fails(Faults, "ShortDate") ? std::string() : "short " + std::to_string(t.Year);
    }
    std::string LongTime(const TSystemTime& t) override {
        return ::Fails(Faults, "LongTime") ? std::string() : "time " + std::to_string(t.Hour);
    }
};

// Every file holds Info; none when Readable is false or the read fails.
class TFakeVersions : public TVersionSource {
public:
    TVersionInfo Info;
    bool Readable = true;
    TFaultPlan* Faults = nullptr;
    bool ReadVersionInfo(const std::string& path, TVersionInfo& info) override {
        if (::Fails(Faults, "ReadVersionInfo", path) || !Readable) return false;
        info = Info;
        return true;
    }
};

// Every fake of the SYSINFO platform side by side, as the sources take them.
struct TSysInfoFakes {
    TFakeSysInfoPlatform Platform;
    TFakeRegistry Registry;
    TFakeClock Clock;
    TPlainFormats Formats;
    TFakeVersions Versions;
    std::string ModulePath;

    TSysInfoPlatformParts Parts() { return {Platform, Registry, Clock, Formats, Versions, ModulePath}; }
};
