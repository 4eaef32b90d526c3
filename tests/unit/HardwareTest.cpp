// Memory, graphics and disks: the size rule and the decisions over the platform's readings.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/FakeSysInfo.h"
#include "sysinfo/Hardware.h"

namespace {

TEST(FormatSize, BinaryUnitsOneDecimalHalfUp) {
    const struct Row {
        uint64_t Bytes;
        const char* Text;
    } rows[] = {
        {0, "0 KB"},
        {1, "0 KB"},
        // 0.0498 and 0.0508 KB.
        {51, "0 KB"},
        {52, "0.1 KB"},
        {1023, "1 KB"},
        {1024, "1 KB"},
        // 1.0498 and 1.0508 KB.
        {1075, "1 KB"},
        {1076, "1.1 KB"},
        // Exactly 1.25 and 2.25: half up, not to even.
        {1280, "1.3 KB"},
        {2304, "2.3 KB"},
        // 1023.9492 KB, and 1023.9502 KB, which rounds to 1024 KB.
        {1048524, "1023.9 KB"},
        {1048525, "1 MB"},
        {1048575, "1 MB"},
        {1048576, "1 MB"},
        {1101004, "1 MB"},
        {1101005, "1.1 MB"},
        {1310720, "1.3 MB"},
        {536870912, "512 MB"},
        {1073689395, "1023.9 MB"},
        {1073689396, "1 GB"},
        {1073741824, "1 GB"},
        {1127428915, "1 GB"},
        {1127428916, "1.1 GB"},
        {2415919104, "2.3 GB"},
        {17045651456, "15.9 GB"},
        {17179869184, "16 GB"},
        {1099457940684, "1023.9 GB"},
        {1099457940685, "1 TB"},
        {1099511627776, "1 TB"},
        {1154487209164, "1 TB"},
        {1154487209165, "1.1 TB"},
        {2000398934016, "1.8 TB"},
        {2473901162496, "2.3 TB"},
        // TB is the largest unit.
        {1125899906842624, "1024 TB"},
        {1688849860263936, "1536 TB"},
        {18446744073709551615u, "16777216 TB"},
    };
    for (const Row& row : rows) EXPECT_EQ(FormatSize(row.Bytes), row.Text) << row.Bytes;
}

TEST(DriveRoots, SplitAtNulsUpToTheFirstEmptyRoot) {
    using namespace std::string_literals;
    const struct Row {
        std::string List;
        std::vector<std::string> Roots;
    } rows[] = {
        {"", {}},
        {"C:\\\0"s, {"C:\\"}},
        {"A:\\\0C:\\\0D:\\\0"s, {"A:\\", "C:\\", "D:\\"}},
        {"C:\\\0\0D:\\\0"s, {"C:\\"}},
        {"\0C:\\\0"s, {}},
        // Cut short: the last root without its NUL still counts.
        {"C:\\\0D:"s, {"C:\\", "D:"}},
        {"\\\\?\\Volume{1}\\\0"s, {"\\\\?\\Volume{1}\\"}},
    };
    for (const Row& row : rows) EXPECT_EQ(DriveRoots(row.List), row.Roots) << row.List;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

TEST(HardwareMemory, InstalledThenExtendedThenPlainStatus) {
    const TInstalledMemoryReading none, failed{true, false, 0}, zero{true, true, 0}, sixteen{true, true, 16777216};
    const TMemoryStatusReading missing, failing{true, false, 0, 0, 0}, empty{true, true, 0, 0, 0},
        extended{true, true, 17045651456, 536870912, 97},
        // What GlobalMemoryStatus tells a 32-bit program on a large machine.
        capped{true, true, 2147483647, 2147483647, 8}, small{true, true, 67108864, 33554432, 50};
    const struct Row {
        const char* Why;
        TInstalledMemoryReading Installed;
        TMemoryStatusReading StatusEx, Status;
        const char* Expected;
        const char* Asked;
    } rows[] = {
        {"all three", sixteen, extended, small, "16 GB|512 MB|97", "InstalledMemory, MemoryStatusEx"},
        {"no installed memory before Vista SP1", none, extended, small, "15.9 GB|512 MB|97",
         "InstalledMemory, MemoryStatusEx"},
        {"installed memory fails", failed, extended, small, "15.9 GB|512 MB|97", "InstalledMemory, MemoryStatusEx"},
        {"installed memory of nothing", zero, extended, small, "15.9 GB|512 MB|97", "InstalledMemory, MemoryStatusEx"},
        {"Windows 95 and NT 4", none, missing, small, "64 MB|32 MB|50",
         "InstalledMemory, MemoryStatusEx, MemoryStatus"},
        {"extended status fails", none, failing, small, "64 MB|32 MB|50",
         "InstalledMemory, MemoryStatusEx, MemoryStatus"},
        {"extended status of nothing", none, empty, small, "64 MB|32 MB|50",
         "InstalledMemory, MemoryStatusEx, MemoryStatus"},
        {"installed memory beside the plain status", sixteen, failing, capped, "16 GB|2 GB|8",
         "InstalledMemory, MemoryStatusEx, MemoryStatus"},
        {"no status at all", sixteen, failing, empty, "16 GB||", "InstalledMemory, MemoryStatusEx, MemoryStatus"},
        {"nothing at all", failed, failing, empty, "||", "InstalledMemory, MemoryStatusEx, MemoryStatus"},
        {"kilobytes beyond 64 bits of bytes",
         {true, true, uint64_t(1) << 60},
         extended,
         small,
         "16777216 TB|512 MB|97",
         "InstalledMemory, MemoryStatusEx"},
    };
    for (const Row& row : rows) {
        TFakeSysInfoPlatform platform;
        platform.Installed = row.Installed;
        platform.StatusEx = row.StatusEx;
        platform.Status = row.Status;
        const TMemory m = ReadMemory(platform);
        EXPECT_EQ(m.Installed + "|" + m.Available + "|" + m.Load, row.Expected) << row.Why;
        EXPECT_EQ(Joined(platform.HardwareAsked), row.Asked) << row.Why;
    }
}

TEST(HardwareGraphics, PrimaryAdapterItsModeAndTheMonitors) {
    const std::string one = "\\\\.\\DISPLAY1", two = "\\\\.\\DISPLAY2";
    const TDisplayDevicesReading twoAdapters{
        true, {{one, "  Second Adapter", 1}, {two, " Radeon RX 7600 \t", 5}, {"\\\\.\\DISPLAY3", "Third", 4}}};
    const TDisplayDevicesReading nonePrimary{true, {{one, "Adapter", 1}}};
    const TDisplayModeReading mode{true, 2560, 1440, 144};
    const struct Row {
        const char* Why;
        TDisplayDevicesReading Devices;
        std::string Device;  // the device whose mode the platform knows
        TDisplayModeReading Mode;
        int32_t Monitors;
        const char* Expected;
        const char* Asked;
    } rows[] = {
        {"the device flagged primary", twoAdapters, two, mode, 2, "Radeon RX 7600|2560x1440|144|2",
         "DisplayDevices, DisplayMode \\\\.\\DISPLAY2, MonitorCount"},
        {"refresh 1: the hardware default",
         twoAdapters,
         two,
         {true, 1920, 1080, 1},
         1,
         "Radeon RX 7600|1920x1080||1",
         "DisplayDevices, DisplayMode \\\\.\\DISPLAY2, MonitorCount"},
        {"refresh 0: the hardware default",
         twoAdapters,
         two,
         {true, 1920, 1080, 0},
         1,
         "Radeon RX 7600|1920x1080||1",
         "DisplayDevices, DisplayMode \\\\.\\DISPLAY2, MonitorCount"},
        {"refresh 2",
         twoAdapters,
         two,
         {true, 640, 480, 2},
         1,
         "Radeon RX 7600|640x480|2|1",
         "DisplayDevices, DisplayMode \\\\.\\DISPLAY2, MonitorCount"},
        {"no monitor count", twoAdapters, two, mode, 0, "Radeon RX 7600|2560x1440|144|",
         "DisplayDevices, DisplayMode \\\\.\\DISPLAY2, MonitorCount"},
        {"a negative monitor count", twoAdapters, two, mode, -1, "Radeon RX 7600|2560x1440|144|",
         "DisplayDevices, DisplayMode \\\\.\\DISPLAY2, MonitorCount"},
        {"the mode unreadable", twoAdapters, two, TDisplayModeReading(), 2, "Radeon RX 7600|||2",
         "DisplayDevices, DisplayMode \\\\.\\DISPLAY2, MonitorCount"},
        {"a mode without a size",
         twoAdapters,
         two,
         {true, 0, 1440, 60},
         2,
         "Radeon RX 7600||60|2",
         "DisplayDevices, DisplayMode \\\\.\\DISPLAY2, MonitorCount"},
        {"no device flagged primary: the current display device", nonePrimary, "", mode, 1, "|2560x1440|144|1",
         "DisplayDevices, DisplayMode , MonitorCount"},
        {"NT 4: no device list, no monitor metric",
         TDisplayDevicesReading(),
         "",
         {true, 800, 600, 60},
         0,
         "|800x600|60|",
         "DisplayDevices, DisplayMode , MonitorCount"},
        {"a blank adapter name",
         {true, {{one, " \t ", 4}}},
         one,
         mode,
         1,
         "|2560x1440|144|1",
         "DisplayDevices, DisplayMode \\\\.\\DISPLAY1, MonitorCount"},
    };
    for (const Row& row : rows) {
        TFakeSysInfoPlatform platform;
        platform.Devices = row.Devices;
        platform.Modes[row.Device] = row.Mode;
        platform.Monitors = row.Monitors;
        const TGraphics g = ReadGraphics(platform);
        EXPECT_EQ(g.Adapter + "|" + g.Mode + "|" + g.Refresh + "|" + g.Monitors, row.Expected) << row.Why;
        EXPECT_EQ(Joined(platform.HardwareAsked), row.Asked) << row.Why;
    }
}

TEST(HardwareDisks, SumsOverTheFixedDrivesThatAnswer) {
    using namespace std::string_literals;
    constexpr uint64_t TB = uint64_t(1) << 40, GB = uint64_t(1) << 30;
    // DRIVE_REMOVABLE, DRIVE_FIXED, DRIVE_REMOTE, DRIVE_CDROM.
    const std::map<std::string, uint32_t> types = {{"A:\\", 2}, {"C:\\", 3}, {"D:\\", 3}, {"E:\\", 5}, {"F:\\", 4}};
    const std::map<std::string, TDiskSpaceReading> space = {{"A:\\", {true, true, GB, GB}},
                                                            {"C:\\", {true, true, TB, 512 * GB}},
                                                            {"D:\\", {true, true, TB, TB}},
                                                            {"E:\\", {true, true, GB, 0}},
                                                            {"F:\\", {true, true, 8 * TB, 8 * TB}}};
    const TDriveListReading all{true, "A:\\\0C:\\\0D:\\\0E:\\\0F:\\\0"s};
    auto with = [&](const std::map<std::string, TDiskSpaceReading>& readings) {
        std::map<std::string, TDiskSpaceReading> changed = space;
        for (const auto& [root, reading] : readings) changed[root] = reading;
        return changed;
    };
    const TDiskSpaceReading failed{true, false, TB, TB};
    const std::string askedAll =
        "DriveList, DriveType A:\\, DriveType C:\\, DiskSpace C:\\, DriveType D:\\, DiskSpace D:\\, DriveType E:\\, "
        "DriveType F:\\";
    const struct Row {
        const char* Why;
        TDriveListReading Drives;
        std::map<std::string, TDiskSpaceReading> Space;
        const char* Expected;
        std::string Asked;
    } rows[] = {
        {"two fixed drives of five", all, space, "2 TB|1.5 TB", askedAll},
        {"the second fixed drive fails", all, with({{"D:\\", failed}}), "1 TB|512 GB", askedAll},
        {"the first fixed drive fails", all, with({{"C:\\", failed}}), "1 TB|1 TB", askedAll},
        {"both fixed drives fail", all, with({{"C:\\", failed}, {"D:\\", failed}}), "|", askedAll},
        {"the drive list fails", TDriveListReading(), space, "|", "DriveList"},
        {"no fixed drive", {true, "A:\\\0E:\\\0"s}, space, "|", "DriveList, DriveType A:\\, DriveType E:\\"},
        {"no disk-space function before Windows 95 OSR2", all, with({{"C:\\", TDiskSpaceReading()}}), "|",
         "DriveList, DriveType A:\\, DriveType C:\\, DiskSpace C:\\"},
        {"an empty fixed drive",
         {true, "C:\\\0"s},
         with({{"C:\\", {true, true, 0, 0}}}),
         "0 KB|0 KB",
         "DriveList, DriveType C:\\, DiskSpace C:\\"},
        {"sums beyond 64 bits", all, with({{"C:\\", {true, true, ~uint64_t(0), ~uint64_t(0)}}}),
         "16777216 TB|16777216 TB", askedAll},
    };
    for (const Row& row : rows) {
        TFakeSysInfoPlatform platform;
        platform.Drives = row.Drives;
        platform.DriveTypes = types;
        platform.Space = row.Space;
        const TDisks d = ReadDisks(platform);
        EXPECT_EQ(d.Total + "|" + d.Free, row.Expected) << row.Why;
        EXPECT_EQ(Joined(platform.HardwareAsked), row.Asked) << row.Why;
    }
}

}  // namespace
