// Memory, display and disk readings of the SYSINFO platform: one platform call (or one
// enumeration) each, reported as it answered.
#include <windows.h>

#include <cstring>
#include <vector>

#include "win32/Win32Module.h"
#include "win32/Win32SysInfo.h"

namespace {

// Older headers lack it; Windows 95 and NT 4 answer 0.
constexpr int MetricMonitors = 80;
// A bound for a driver that never stops listing devices.
constexpr DWORD MostDisplayDevices = 64;

// A text field of a fixed-size record, up to its first NUL.
template <size_t N>
std::string Field(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

TInstalledMemoryReading TWin32SysInfoPlatform::ReadInstalledMemory() {
    typedef BOOL(WINAPI * TGetPhysicallyInstalledSystemMemory)(ULONGLONG*);
    TInstalledMemoryReading r;
    const auto installed =
        SystemFunction<TGetPhysicallyInstalledSystemMemory>("kernel32.dll", "GetPhysicallyInstalledSystemMemory");
    if (!installed) return r;
    r.Found = true;
    ULONGLONG kilobytes = 0;
    r.Ok = installed(&kilobytes) != FALSE;
    r.Kilobytes = kilobytes;
    return r;
}

TMemoryStatusReading TWin32SysInfoPlatform::ReadMemoryStatusEx() {
    typedef BOOL(WINAPI * TGlobalMemoryStatusEx)(MEMORYSTATUSEX*);
    TMemoryStatusReading r;
    const auto statusEx = SystemFunction<TGlobalMemoryStatusEx>("kernel32.dll", "GlobalMemoryStatusEx");
    if (!statusEx) return r;
    r.Found = true;
    MEMORYSTATUSEX status;
    ZeroMemory(&status, sizeof status);
    status.dwLength = sizeof status;
    r.Ok = statusEx(&status) != FALSE;
    r.TotalPhys = status.ullTotalPhys;
    r.AvailPhys = status.ullAvailPhys;
    r.MemoryLoad = status.dwMemoryLoad;
    return r;
}

TMemoryStatusReading TWin32SysInfoPlatform::ReadMemoryStatus() {
    MEMORYSTATUS status;
    ZeroMemory(&status, sizeof status);
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    TMemoryStatusReading r;
    r.Found = r.Ok = true;
    r.TotalPhys = status.dwTotalPhys;
    r.AvailPhys = status.dwAvailPhys;
    r.MemoryLoad = status.dwMemoryLoad;
    return r;
}

TDisplayDevicesReading TWin32SysInfoPlatform::ReadDisplayDevices() {
    typedef BOOL(WINAPI * TEnumDisplayDevicesA)(LPCSTR, DWORD, DISPLAY_DEVICEA*, DWORD);
    TDisplayDevicesReading r;
    // user32 is loaded: the plug-in imports it.
    const auto enumerate = SystemFunction<TEnumDisplayDevicesA>("user32.dll", "EnumDisplayDevicesA");
    if (!enumerate) return r;
    r.Found = true;
    for (DWORD i = 0; i < MostDisplayDevices; ++i) {
        DISPLAY_DEVICEA device;
        ZeroMemory(&device, sizeof device);
        device.cb = sizeof device;
        if (!enumerate(nullptr, i, &device, 0)) break;
        r.Devices.push_back(TDisplayDevice{Field(device.DeviceName), Field(device.DeviceString), device.StateFlags});
    }
    return r;
}

// EnumDisplaySettingsA takes no part in DPI virtualization: its mode is in physical
// pixels whatever the calling thread's awareness, so the host's awareness stays as it is.
TDisplayModeReading TWin32SysInfoPlatform::ReadDisplayMode(const std::string& device) {
    DEVMODEA mode;
    ZeroMemory(&mode, sizeof mode);
    mode.dmSize = sizeof mode;
    TDisplayModeReading r;
    r.Ok = EnumDisplaySettingsA(device.empty() ? nullptr : device.c_str(), ENUM_CURRENT_SETTINGS, &mode) != FALSE;
    r.Width = mode.dmPelsWidth;
    r.Height = mode.dmPelsHeight;
    r.Frequency = mode.dmDisplayFrequency;
    return r;
}

int32_t TWin32SysInfoPlatform::ReadMonitorCount() { return GetSystemMetrics(MetricMonitors); }

TDriveListReading TWin32SysInfoPlatform::ReadDriveList() {
    TDriveListReading r;
    std::vector<char> buffer(MAX_PATH);
    DWORD n = GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
    // Too small: n is the size it needs.
    if (n > buffer.size()) {
        buffer.resize(n);
        n = GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    if (n == 0 || n >= buffer.size()) return r;
    r.Ok = true;
    r.Roots.assign(buffer.data(), n);
    return r;
}

uint32_t TWin32SysInfoPlatform::ReadDriveType(const std::string& root) { return GetDriveTypeA(root.c_str()); }

TDiskSpaceReading TWin32SysInfoPlatform::ReadDiskSpace(const std::string& root) {
    typedef BOOL(WINAPI * TGetDiskFreeSpaceExA)(LPCSTR, ULARGE_INTEGER*, ULARGE_INTEGER*, ULARGE_INTEGER*);
    TDiskSpaceReading r;
    const auto space = SystemFunction<TGetDiskFreeSpaceExA>("kernel32.dll", "GetDiskFreeSpaceExA");
    if (!space) return r;
    r.Found = true;
    ULARGE_INTEGER available, total, free;
    available.QuadPart = total.QuadPart = free.QuadPart = 0;
    r.Ok = space(root.c_str(), &available, &total, &free) != FALSE;
    r.Total = total.QuadPart;
    r.Free = free.QuadPart;
    return r;
}
