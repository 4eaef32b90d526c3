// The memory, graphics and disk tokens of SYSINFO through the real plug-in, against what
// this program reads itself from the same functions; sizes by the size rule as the
// manual states it, written out here in floating point.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/PluginHarness.h"

namespace {

// The largest binary unit in which the value is at least 1 (KB below that), one decimal
// rounded half up, ".0" left out; a value that rounds to 1024 of a unit is 1 of the next.
std::string Size(unsigned long long bytes) {
    // Index 0 is KB because the value is already divided by 1024 before the loop, and the loop
    // stops at index 3, so anything at or above 1024 TB stays in TB.
    static const char* const units[] = {" KB", " MB", " GB", " TB"};
    long double value = bytes / 1024.0L;
    int unit = 0;
    while (unit < 3 && value >= 1024.0L) value /= 1024.0L, ++unit;
    // Rounds half up to one decimal: 17045651456 bytes is 16646144 KB, 16256 MB, then 15.875 GB,
    // and floor(158.75 + 0.5) gives 159 tenths, shown as 15.9 GB.
    long double tenths = std::floor(value * 10.0L + 0.5L);
    // Rounding can reach 1024.0 of the current unit. 1073741823 bytes is just under 1024 MB but
    // rounds to 10240 tenths, so it moves up and shows as 1 GB. In TB there is no next unit and
    // the 1024 stays.
    if (tenths >= 10240.0L && unit < 3) {
        ++unit;
        tenths = std::floor(value / 1024.0L * 10.0L + 0.5L);
    }
    // Both the whole part and the tenth digit come from the integer tenths, so 160 tenths prints
    // as 16 with no .0 and 0 bytes prints as 0 KB.
    const unsigned long long t = static_cast<unsigned long long>(tenths);
    std::string text = std::to_string(t / 10);
    if (t % 10 != 0) text += "." + std::to_string(t % 10);
    return text + units[unit];
}

TEST(SizeRuleOfThisTest, AgreesWithTheManualsExamples) {
    EXPECT_EQ(Size(17179869184ULL), "16 GB");
    EXPECT_EQ(Size(17045651456ULL), "15.9 GB");
    EXPECT_EQ(Size(536870912ULL), "512 MB");
    EXPECT_EQ(Size(2000398934016ULL), "1.8 TB");
    EXPECT_EQ(Size(0), "0 KB");
    EXPECT_EQ(Size(1073741823ULL), "1 GB");
}

// "#mt|#ma|#ml|#dt|#df" as this program reads them.
std::string MemoryAndDisks() {
    MEMORYSTATUSEX status;
    ZeroMemory(&status, sizeof status);
    // GlobalMemoryStatusEx needs dwLength set first. On failure the marker text can never equal a
    // plug-in reading, so the later comparison fails instead of the program stopping.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return "no memory status";
    ULONGLONG kilobytes = 0;
    // The installed count in KB is used when that call works; otherwise the total physical memory
    // from the memory status is used.
    const std::string installed =
        GetPhysicallyInstalledSystemMemory(&kilobytes) ? Size(kilobytes * 1024) : Size(status.ullTotalPhys);
    std::string line = installed + "|" + Size(status.ullAvailPhys) + "|" + std::to_string(status.dwMemoryLoad) + "|";

    char roots[4096] = {};
    const DWORD n = GetLogicalDriveStringsA(sizeof roots, roots);
    // Zero is a failure, and a value at or above the buffer size means the list did not fit.
    if (n == 0 || n >= sizeof roots) return line + "no drive list";
    unsigned long long total = 0, free = 0;
    bool any = false;
    // The roots are NUL-separated strings that end with an empty one, so each step skips one root
    // and its terminator.
    for (const char* root = roots; *root; root += std::strlen(root) + 1) {
        // Only fixed drives count, and so do only drives whose free space can be read.
        if (GetDriveTypeA(root) != DRIVE_FIXED) continue;
        ULARGE_INTEGER available, size, unused;
        if (!GetDiskFreeSpaceExA(root, &available, &size, &unused)) continue;
        total += size.QuadPart;
        // Free space is the drive's total free bytes, not the part available to this user under
        // quotas.
        free += unused.QuadPart;
        any = true;
    }
    return line + (any ? Size(total) + "|" + Size(free) : "|");
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "#gn|#gr|#gf|#gc" as this program reads them.
std::string Graphics() {
    std::string adapter, device;
    DISPLAY_DEVICEA d;
    // Adapters are enumerated from index 0 until the call fails. The first one marked primary
    // gives both the adapter text and the device name used for its mode.
    for (DWORD i = 0;; ++i) {
        ZeroMemory(&d, sizeof d);
        d.cb = sizeof d;
        if (!EnumDisplayDevicesA(nullptr, i, &d, 0)) break;
        if (d.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) {
            adapter = Trimmed(d.DeviceString);
            device = d.DeviceName;
            break;
        }
    }
    DEVMODEA mode;
    ZeroMemory(&mode, sizeof mode);
    mode.dmSize = sizeof mode;
    const bool known = EnumDisplaySettingsA(device.empty() ? nullptr : device.c_str(), ENUM_CURRENT_SETTINGS, &mode);
    const int monitors = GetSystemMetrics(SM_CMONITORS);
    // A zero width or height leaves the mode field empty, and a frequency of 0 or 1 leaves the
    // refresh field empty. A monitor count of zero or less leaves the last field empty.
    return adapter + "|" +
           (known && mode.dmPelsWidth && mode.dmPelsHeight
                ? std::to_string(mode.dmPelsWidth) + "x" + std::to_string(mode.dmPelsHeight)
                : "") +
           "|" + (known && mode.dmDisplayFrequency > 1 ? std::to_string(mode.dmDisplayFrequency) : "") + "|" +
           (monitors > 0 ? std::to_string(monitors) : "");
}

// Spelled out so TheDefaultLineIsUnchanged can check that an empty argument list expands exactly
// like this text.
const char* const DefaultPattern =
    "Windows #wn #wai/#wma.#wmi build #wbd #was (#ud days #uh:#um:#us) on #cjn #cpm #cpn";

TEST(SysInfoHardware, MemoryAndDisksAgreeWithTheSameFunctions) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    // Free memory and disk space move while other programs run: a reading counts when
    // this program's readings before and after it agree.
    std::string before, shown, after;
    // Up to ten tries are made. If the readings never agree, the last try's three readings are the
    // ones compared.
    for (int attempt = 0; attempt < 10; ++attempt) {
        before = MemoryAndDisks();
        shown = plugin.Macro("SYSINFO", {"#mt|#ma|#ml|#dt|#df"});
        after = MemoryAndDisks();
        if (before == after) break;
    }
    std::printf("memory and disks: %s\n", shown.c_str());
    EXPECT_TRUE(shown == before || shown == after) << shown << " read " << before << " and " << after;
    // Wine knows its memory and its drives: nothing is empty.
    EXPECT_EQ(shown.find("||"), std::string::npos) << shown;
    EXPECT_NE(shown.back(), '|') << shown;
}

TEST(SysInfoHardware, AdapterModeAndMonitorsAreWhatWineReports) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    const std::string shown = plugin.Macro("SYSINFO", {"#gn|#gr|#gf|#gc"});
    std::printf("graphics: %s\n", shown.c_str());
    // Both sides read the same functions, so all four fields must match exactly, empty ones
    // included.
    EXPECT_EQ(shown, Graphics());
}

TEST(SysInfoHardware, AllThirtyFourTokensAndTheExampleLine) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    const std::vector<std::string> tokens = {"#wn",  "#wai", "#wma", "#wmi", "#wbd", "#was", "#wcn", "#ud", "#uh",
                                             "#um",  "#us",  "#cn",  "#cjn", "#cpm", "#cpn", "#ccd", "#cs", "#cin",
                                             "#hfc", "#hfl", "#id",  "#wsi", "#cfs", "#siv", "#lt",  "#mt", "#ma",
                                             "#ml",  "#gn",  "#gr",  "#gf",  "#gc",  "#dt",  "#df"};
    std::string pattern;
    // "#id" takes the character after it: a blank keeps the separator.
    for (const std::string& token : tokens) pattern += token + (token == "#id" ? " \x01" : "\x01");
    const std::string text = plugin.Macro("SYSINFO", {pattern});
    size_t fields = 0;
    // There is one separator per token, so a token that swallowed its separator makes the count
    // come out short.
    for (char c : text) fields += c == '\x01';
    EXPECT_EQ(fields, tokens.size()) << text;
    for (const std::string& token : tokens) EXPECT_EQ(text.find(token + "\x01"), std::string::npos) << token;
    // The graphics fields, in their places.
    std::vector<std::string> values(1);
    // The text is split on the separator. The trailing separator leaves an empty last piece, so
    // there is one more piece than there are tokens.
    for (char c : text) {
        if (c == '\x01')
            values.emplace_back();
        else
            values.back() += c;
    }
    ASSERT_EQ(values.size(), tokens.size() + 1);
    // Indices 28 to 31 hold #gn, #gr, #gf and #gc in the token list.
    EXPECT_EQ(values[28] + "|" + values[29] + "|" + values[30] + "|" + values[31], Graphics());

    const std::string example =
        plugin.Macro("SYSINFO", {"Windows #wn #wai, #cpn, #mt RAM (#ml% used), #gn at #gr #gfHz, #df free of #dt"});
    std::printf("example: %s\n", example.c_str());
    EXPECT_EQ(example.find('#'), std::string::npos) << example;
    std::string graphics = Graphics();
    const std::string adapter = graphics.substr(0, graphics.find('|'));
    graphics.erase(0, adapter.size() + 1);
    const std::string mode = graphics.substr(0, graphics.find('|'));
    graphics.erase(0, mode.size() + 1);
    const std::string refresh = graphics.substr(0, graphics.find('|'));
    // #gfHz puts the refresh rate directly before Hz, separated from the mode by a space.
    EXPECT_NE(example.find("% used), " + adapter + " at " + mode + " " + refresh + "Hz, "), std::string::npos)
        << example;
}

TEST(SysInfoHardware, TheDefaultLineIsUnchanged) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    // The uptime's seconds may tick between the two calls.
    std::string implicit, explicitLine;
    // Up to five tries are made until both readings are non-empty and equal, since a second
    // boundary can fall between the two calls.
    for (int attempt = 0; attempt < 5 && (implicit.empty() || implicit != explicitLine); ++attempt) {
        implicit = plugin.Macro("SYSINFO", {});
        explicitLine = plugin.Macro("SYSINFO", {DefaultPattern});
    }
    std::printf("default: %s\n", implicit.c_str());
    EXPECT_EQ(implicit, explicitLine);
    EXPECT_EQ(implicit.rfind("Windows ", 0), 0u) << implicit;
    const std::string graphics = Graphics(), adapter = graphics.substr(0, graphics.find('|'));
    // The default pattern has no graphics token, so the adapter name must not appear in it. An
    // empty name is skipped because find would always succeed on it.
    if (!adapter.empty()) {
        EXPECT_EQ(implicit.find(adapter), std::string::npos) << implicit;
    }
}

}  // namespace
