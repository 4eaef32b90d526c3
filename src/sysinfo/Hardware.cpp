/*
 * Turns the hardware platform's readings into the texts of the memory, graphics and disk tokens,
 * falling back where a source is missing or silent: extended memory status to plain, the flagged
 * primary adapter to the current display, a failed drive to the next. Byte counts go through
 * FormatSize, and sums saturate instead of wrapping.
 */
#include "sysinfo/Hardware.h"

#include <limits>

#include "common/Tools.h"

namespace {

// DISPLAY_DEVICE_PRIMARY_DEVICE and DRIVE_FIXED.
constexpr uint32_t PrimaryDevice = 0x4;
constexpr uint32_t DriveFixed = 3;
constexpr uint64_t Most = std::numeric_limits<uint64_t>::max();

// Example: Most plus 1 stays Most.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return b > Most - a ? Most : a + b; }

// A reading that names no memory at all was not read, whatever it says.
bool Usable(const TMemoryStatusReading& status) { return status.Found && status.Ok && status.TotalPhys != 0; }

}  // namespace

std::string FormatSize(uint64_t bytes) {
    static const char* const units[] = {" KB", " MB", " GB", " TB"};
    constexpr int largest = 3;
    // Unit u is 2^(10 * (u + 1)) bytes.
    int unit = 0;
    while (unit < largest && bytes >= uint64_t(1) << (10 * (unit + 2))) ++unit;
    // The start unit leaves the value under 1,024 of the next unit, but rounding can still reach
    // 1,024: 1,048,575 bytes starts in KB, rounds to 10,240 tenths, and moves on to MB, reading "1
    // MB".
    for (;; ++unit) {
        const int shift = 10 * (unit + 1);
        const uint64_t size = uint64_t(1) << shift;
        // Whole units and tenths apart, so that nothing overflows: rest * 10 < 2^44.
        const uint64_t whole = bytes >> shift, rest = bytes & (size - 1);
        const uint64_t tenths = whole * 10 + (rest * 10 + size / 2) / size;
        // At TB there is no next unit, so any count is written in TB.
        if (tenths >= 10240 && unit < largest) continue;
        std::string text = std::to_string(tenths / 10);
        // Example: 512 bytes is 5 tenths of a KB, "0.5 KB".
        if (tenths % 10 != 0) text += '.', text += static_cast<char>('0' + tenths % 10);
        return text + units[unit];
    }
}

std::vector<std::string> DriveRoots(const std::string& list) {
    std::vector<std::string> roots;
    for (size_t from = 0; from < list.size();) {
        size_t end = list.find('\0', from);
        if (end == std::string::npos) end = list.size();
        // An empty root, as from two NULs in a row, ends the list even if text follows; a last
        // root lacking its NUL is still taken.
        if (end == from) break;
        roots.push_back(list.substr(from, end - from));
        from = end + 1;
    }
    return roots;
}

TMemory ReadMemory(THardwarePlatform& platform) {
    const TInstalledMemoryReading installed = platform.ReadInstalledMemory();
    TMemoryStatusReading status = platform.ReadMemoryStatusEx();
    if (!Usable(status)) status = platform.ReadMemoryStatus();
    TMemory memory;
    // Clamped at the largest value rather than overflowing when scaled to bytes.
    if (installed.Found && installed.Ok && installed.Kilobytes != 0)
        memory.Installed = FormatSize(installed.Kilobytes > Most / 1024 ? Most : installed.Kilobytes * 1024);
    // An installed size may come back alone when neither status is usable.
    if (!Usable(status)) return memory;
    if (memory.Installed.empty()) memory.Installed = FormatSize(status.TotalPhys);
    memory.Available = FormatSize(status.AvailPhys);
    memory.Load = std::to_string(status.MemoryLoad);
    return memory;
}

TGraphics ReadGraphics(THardwarePlatform& platform) {
    const TDisplayDevicesReading devices = platform.ReadDisplayDevices();
    TGraphics graphics;
    std::string device;
    for (const TDisplayDevice& each : devices.Devices) {
        // Only the first device flagged primary counts; with none, device stays empty and the
        // current display device's mode is read.
        if (!(each.StateFlags & PrimaryDevice)) continue;
        graphics.Adapter = TrimBlanks(each.Description);
        device = each.Name;
        break;
    }
    const TDisplayModeReading mode = platform.ReadDisplayMode(device);
    if (mode.Ok && mode.Width != 0 && mode.Height != 0)
        graphics.Mode = std::to_string(mode.Width) + "x" + std::to_string(mode.Height);
    // 0 and 1 stand for the hardware's default rate, not a rate.
    if (mode.Ok && mode.Frequency > 1) graphics.Refresh = std::to_string(mode.Frequency);
    const int32_t monitors = platform.ReadMonitorCount();
    if (monitors > 0) graphics.Monitors = std::to_string(monitors);
    return graphics;
}

TDisks ReadDisks(THardwarePlatform& platform) {
    const TDriveListReading list = platform.ReadDriveList();
    if (!list.Ok) return {};
    uint64_t total = 0, free = 0;
    bool any = false;
    for (const std::string& root : DriveRoots(list.Roots)) {
        if (platform.ReadDriveType(root) != DriveFixed) continue;
        const TDiskSpaceReading space = platform.ReadDiskSpace(root);
        // Without the function no drive can be read.
        if (!space.Found) break;
        if (!space.Ok) continue;
        total = SaturatingAdd(total, space.Total);
        free = SaturatingAdd(free, space.Free);
        any = true;
    }
    // No readable fixed drive gives empty texts, not "0 KB".
    if (!any) return {};
    return TDisks{FormatSize(total), FormatSize(free)};
}
