// Memory, display and disks for SYSINFO: the platform's plain readings, and the
// texts the tokens show, decided here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// GetPhysicallyInstalledSystemMemory, where kernel32 has it.
struct TInstalledMemoryReading {
    bool Found = false;
    bool Ok = false;
    uint64_t Kilobytes = 0;
};

// GlobalMemoryStatusEx where kernel32 has it, or GlobalMemoryStatus, which every
// Windows has and which cannot fail (it tells at most 2 GB to most 32-bit programs).
struct TMemoryStatusReading {
    bool Found = false;
    bool Ok = false;
    uint64_t TotalPhys = 0;
    uint64_t AvailPhys = 0;
    uint32_t MemoryLoad = 0;
};

// One device of EnumDisplayDevicesA: DeviceName, DeviceString, StateFlags.
struct TDisplayDevice {
    std::string Name;
    std::string Description;
    uint32_t StateFlags = 0;
};

// Every device EnumDisplayDevicesA lists, where user32 has it.
struct TDisplayDevicesReading {
    bool Found = false;
    std::vector<TDisplayDevice> Devices;
};

// EnumDisplaySettingsA with the current settings.
struct TDisplayModeReading {
    bool Ok = false;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Frequency = 0;
};

// GetLogicalDriveStringsA: the roots, each ended by a NUL ("C:\\\0D:\\\0").
struct TDriveListReading {
    bool Ok = false;
    std::string Roots;
};

// GetDiskFreeSpaceExA, where kernel32 has it (Windows 95 before OSR2 lacks it).
struct TDiskSpaceReading {
    bool Found = false;
    bool Ok = false;
    uint64_t Total = 0;
    // Free for everyone, whatever the caller's quota.
    uint64_t Free = 0;
};

// The platform's readings behind the memory, graphics and disk tokens; each call
// reads one source and reports what it said.
class THardwarePlatform {
public:
    virtual ~THardwarePlatform() = default;
    virtual TInstalledMemoryReading ReadInstalledMemory() = 0;
    virtual TMemoryStatusReading ReadMemoryStatusEx() = 0;
    virtual TMemoryStatusReading ReadMemoryStatus() = 0;
    virtual TDisplayDevicesReading ReadDisplayDevices() = 0;
    // device: a DeviceName of ReadDisplayDevices, or empty for the current display device.
    virtual TDisplayModeReading ReadDisplayMode(const std::string& device) = 0;
    // GetSystemMetrics(SM_CMONITORS); 0 where Windows does not know the metric.
    virtual int32_t ReadMonitorCount() = 0;
    virtual TDriveListReading ReadDriveList() = 0;
    // GetDriveTypeA of a root such as "C:\\".
    virtual uint32_t ReadDriveType(const std::string& root) = 0;
    virtual TDiskSpaceReading ReadDiskSpace(const std::string& root) = 0;
};

// What the tokens show; an empty text where the platform could not tell.
struct TMemory {
    std::string Installed, Available, Load;
};
struct TGraphics {
    std::string Adapter, Mode, Refresh, Monitors;
};
struct TDisks {
    std::string Total, Free;
};

// Bytes in binary units (1 KB = 1,024 bytes, then MB, GB, TB): the largest unit in
// which the value is at least 1 (KB below that), one decimal rounded half up, a
// trailing ".0" dropped, a full stop as the mark: "15.9 GB", "16 GB", "0 KB". A value
// that rounds to 1,024 of its unit is written in the next one.
std::string FormatSize(uint64_t bytes);

// The roots of a drive list, in its order; the list ends at its first empty root.
std::vector<std::string> DriveRoots(const std::string& list);

// Installed: the installed memory, else the total of the extended status, else of the
// plain status. Available and load: the extended status, else the plain one.
TMemory ReadMemory(THardwarePlatform& platform);
// The adapter flagged primary and its current mode (of the current display device when
// none is flagged), and the monitor count.
TGraphics ReadGraphics(THardwarePlatform& platform);
// Sums over the fixed drives; a drive whose reading fails is left out of both.
TDisks ReadDisks(THardwarePlatform& platform);
