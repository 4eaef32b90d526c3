// SYSINFO through the real plug-in and the stand-in host, under every Windows
// version Wine can report, with registry values the test writes itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/PluginHarness.h"
#include "support/WineHost.h"
#include "win32/Win32Cpu.h"

namespace {

// This variable is set only around the probe run, and its presence turns this program into the
// probe instead of a test run.
const char* const ProbeVariable = "VEK_SYSINFO_PROBE";
// Copies of the host and of this program under names of our own, so that the
// per-program Wine version touches no other program.
const char* const HostCopy = "vek-sysinfo-host.exe";
const char* const ProbeCopy = "vek-sysinfo-probe.exe";

// Probe mode: the version records as this process sees them, before any test runs.
struct TProbeMode {
    // A static object, so this constructor runs during static initialisation before any test.
    // Without the variable it returns and the tests run as usual.
    TProbeMode() {
        if (!std::getenv(ProbeVariable)) return;
        OSVERSIONINFOEXA ex;
        ZeroMemory(&ex, sizeof ex);
        ex.dwOSVersionInfoSize = sizeof ex;
        // The extended structure goes through the same call by a cast. Its size field makes the
        // call fill in the product type and suite mask as well.
        const BOOL exOk = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex));
        OSVERSIONINFOA basic;
        ZeroMemory(&basic, sizeof basic);
        basic.dwOSVersionInfoSize = sizeof basic;
        const BOOL basicOk = GetVersionExA(&basic);
        // Printed in the layout of TVersionRow::Probe. The letter is szCSDVersion[1] in hex, so
        // "Service Pack 3" gives 65 (its 'e') and " A " gives 41.
        std::printf("%d %lu %lu.%lu.%lu %d %u 0x%04X %02X|%s\n", basicOk ? 1 : 0, basic.dwPlatformId,
                    basic.dwMajorVersion, basic.dwMinorVersion, basic.dwBuildNumber, exOk ? 1 : 0,
                    unsigned(ex.wProductType), unsigned(ex.wSuiteMask),
                    unsigned(static_cast<unsigned char>(basic.szCSDVersion[1])), basic.szCSDVersion);
        std::fflush(stdout);
        // Exiting here keeps any test output out of the text the caller compares.
        ExitProcess(0);
    }
} ProbeMode;

}  // namespace

namespace {

// The install moment of the "f" format: "dd/mm/yyyy, hh:nn:ss", every field zero-padded.
bool ShowsMoment(const std::string& text, const SYSTEMTIME& t) {
    unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Twenty characters with all six fields read means every field has its full width, because any
    // shorter field would make the text shorter.
    return text.size() == 20 &&
           std::sscanf(text.c_str(), "%2u/%2u/%4u, %2u:%2u:%2u", &day, &month, &year, &hour, &minute, &second) == 6 &&
           day == t.wDay && month == t.wMonth && year == t.wYear && hour == t.wHour && minute == t.wMinute &&
           second == t.wSecond;
}

std::string LocaleDate(DWORD flags, const SYSTEMTIME& t) {
    // On failure the zeroed buffer yields an empty string, which then fails the comparison it
    // feeds; LocaleTime behaves the same way.
    char text[256] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, flags, &t, nullptr, text, sizeof text);
    return text;
}

std::string LocaleTime(const SYSTEMTIME& t) {
    char text[256] = {};
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, text, sizeof text);
    return text;
}

int64_t ToSeconds(const SYSTEMTIME& t) {
    FILETIME f;
    SystemTimeToFileTime(&t, &f);
    // FILETIME counts 100 ns ticks since 1601, so dividing by ten million gives whole seconds and
    // drops the fraction. Callers use it for local and UTC moments alike and only compare or
    // offset the results.
    return static_cast<int64_t>((static_cast<uint64_t>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 10000000ULL);
}

SYSTEMTIME FromSeconds(int64_t seconds) {
    // The inverse of ToSeconds, at whole-second precision.
    const uint64_t ticks = static_cast<uint64_t>(seconds) * 10000000ULL;
    FILETIME f{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME t;
    FileTimeToSystemTime(&f, &t);
    return t;
}

// The seconds an age text names: "[Y years, ]D days, H hours, M minutes, S seconds"; -1
// for any other text.
int64_t AgeSeconds(const std::string& text) {
    long long y = 0, d = 0, h = 0, m = 0, s = 0;
    int used = 0;
    // %n stores how many characters were consumed, so a match must use the whole text and any
    // trailing words make it fail.
    const bool withYears = std::sscanf(text.c_str(), "%lld years, %lld days, %lld hours, %lld minutes, %lld seconds%n",
                                       &y, &d, &h, &m, &s, &used) == 5 &&
                           used == static_cast<int>(text.size());
    if (!withYears) {
        // The failed attempt may already have stored some numbers, so the years and the consumed
        // count are reset before trying the form without years.
        y = 0;
        used = 0;
        if (std::sscanf(text.c_str(), "%lld days, %lld hours, %lld minutes, %lld seconds%n", &d, &h, &m, &s, &used) !=
                4 ||
            used != static_cast<int>(text.size()))
            return -1;
    }
    // Fields past the size of their unit are rejected, and a year counts as 365 days. For example,
    // 1 years, 2 days, 3 hours, 4 minutes, 5 seconds is 31536000 + 172800 + 10800 + 240 + 5 =
    // 31719845.
    if (d >= 365 || h >= 24 || m >= 60 || s >= 60) return -1;
    return y * 31536000 + d * 86400 + h * 3600 + m * 60 + s;
}

int64_t LocalNowSeconds() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Local wall-clock seconds, the frame in which the age of the install date is bracketed.
    return ToSeconds(now);
}

// Seconds since start as the plug-in should count them on each family.
uint32_t CounterSeconds() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    // Whole seconds of the performance counter, which NT rows check the uptime against; 9x rows
    // use TickSeconds instead.
    return static_cast<uint32_t>(c.QuadPart / f.QuadPart);
}
// Tick count in whole seconds. It wraps after about 49.7 days of uptime.
uint32_t TickSeconds() { return GetTickCount() / 1000; }

// What Wine reports, and what the tables make of it.
struct TVersionRow {
    const char* Wine;  // the Version value; "" reads the NT version from HKLM
    // For example, "1 2 5.1.2600 1 1 0x0100 65|Service Pack 3" means both calls succeeded,
    // platform 2, version 5.1.2600, product type 1, suite mask 0x0100 and letter 0x65, followed by
    // the CSD text.
    const char* Probe;  // "basicOk platform major.minor.build extOk productType suite letter|csd"
    const char* Fields;  // #wn|#wai|#wma|#wmi|#wbd|#was|#wcn|#wsi
    // Only the start of the line is compared, since the uptime and the processor part follow it.
    const char* Default;  // the empty pattern, up to the uptime
    // When true, the install date comes from FirstInstallDateTime under the NT key; when false,
    // from the packed value under the 9x key.
    bool NtKey;  // install date from the NT key
    // Values of the NT key written for the row; none when null.
    const char* EditionId = nullptr;
    const char* DisplayVersion = nullptr;
    // With Wine "": the NT key's version and build, and the product options' type.
    const char* NtVersion = "4.0";
    const char* NtBuild = "1381";
    const char* ProductType = nullptr;
};

const char* const FieldsPattern = "#wn|#wai|#wma|#wmi|#wbd|#was|#wcn|#wsi";
const char* const Citrix = "System\\CurrentControlSet\\Control\\Citrix";
const char* const NtCurrent = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const char* const W9xCurrent = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Wine 8 reports win7 as a server and win2008r2 as a workstation, and 8.1 and
// 10 as 8 to a program without a compatibility manifest; ntdll tells the truth.
const TVersionRow Rows[] = {
    {"win31", "1 0 3.10.0 1 0 0x0000 69|Win32s 1.3", "3.1x|(Win32s)|||||Janus/SnowBall|", "Windows 3.1x (Win32s) (",
     false},
    {"win95", "1 1 4.0.67109814 1 0 0x0000 00|", "95||4|0|950| |Chicago|", "Windows 95 /4.0 build 950   (", false},
    {"win98", "1 1 4.10.67766446 1 0 0x0000 41| A ", "98|Second Edition|4|10|2222|A Service Pack 1 |Memphis|SE",
     "Windows 98 Second Edition/4.10 build 2222 A Service Pack 1  (", false},
    {"winme", "1 1 4.90.73010104 1 0 0x0000 00| ", "Me||4|90|3000| |Georgia|", "Windows Me /4.90 build 3000   (",
     false},
    {"nt351", "1 2 3.51.1057 1 1 0x0000 65|Service Pack 5", "NT 3.51|Professional|3|51|1057|Service Pack 5|Daytona|Pro",
     "Windows NT 3.51 Professional/3.51 build 1057 Service Pack 5 (", true},
    // The system's own 6a, with the Q246009 key present, stays 6a.
    {"nt40", "1 2 4.0.1381 1 1 0x0000 65|Service Pack 6a", "NT|Workstation 4.0|4|0|1381|Service Pack 6a|Cairo|WS 4.0",
     "Windows NT Workstation 4.0/4.0 build 1381 Service Pack 6a (", true},
    {"win2k", "1 2 5.0.2195 1 1 0x0000 65|Service Pack 4", "2000|Professional|5|0|2195|Service Pack 4|Neptune|Pro",
     "Windows 2000 Professional/5.0 build 2195 Service Pack 4 (", true},
    {"winxp", "1 2 5.1.2600 1 1 0x0100 65|Service Pack 3", "XP|Professional|5|1|2600|Service Pack 3|Whistler|Pro",
     "Windows XP Professional/5.1 build 2600 Service Pack 3 (", true},
    {"win2003", "1 2 5.2.3790 1 3 0x0100 65|Service Pack 2",
     "Server 2003|Standart Edition, Terminal Services|5|2|3790|Service Pack 2|Whistler .NET|",
     "Windows Server 2003 Standart Edition, Terminal Services/5.2 build 3790 Service Pack 2 (", true},
    // EditionID names no edition before 6.1, DisplayVersion no update before 10.0.
    {"vista", "1 2 6.0.6002 1 1 0x0100 65|Service Pack 2", "Vista|Professional|6|0|6002|Service Pack 2|Longhorn|Pro",
     "Windows Vista Professional/6.0 build 6002 Service Pack 2 (", true, "Ultimate", "22H2"},
    {"win2008", "1 2 6.0.6002 1 3 0x0100 65|Service Pack 2",
     "Server 2008|Standard, Terminal Services|6|0|6002|Service Pack 2|Longhorn|Std",
     "Windows Server 2008 Standard, Terminal Services/6.0 build 6002 Service Pack 2 (", true},
    {"win7", "1 2 6.1.7601 1 3 0x0100 65|Service Pack 1",
     "Server 2008 R2|Standard, Terminal Services|6|1|7601|Service Pack 1|Server 7|Std",
     "Windows Server 2008 R2 Standard, Terminal Services/6.1 build 7601 Service Pack 1 (", true},
    {"win2008r2", "1 2 6.1.7601 1 1 0x0100 65|Service Pack 1", "7|Ultimate|6|1|7601|Service Pack 1|Vienna|Ult",
     "Windows 7 Ultimate/6.1 build 7601 Service Pack 1 (", true, "Ultimate"},
    {"win8", "1 2 6.2.9200 1 1 0x0100 00|", "8|Home|6|2|9200|||Home", "Windows 8 Home/6.2 build 9200  (", true, "Core",
     "22H2"},
    {"win81", "1 2 6.2.9200 1 1 0x0100 00|", "8.1|Professional N|6|3|9600||Blue|Pro N",
     "Windows 8.1 Professional N/6.3 build 9600  (", true, "ProfessionalN"},
    {"win10", "1 2 6.2.9200 1 1 0x0100 00|", "10|Professional|10|0|18362|1903|19H1|Pro",
     "Windows 10 Professional/10.0 build 18362 1903 (", true, "Professional", "1903"},
    // No Version value: NT 4 from the CurrentVersion values, a text no named version reports.
    {"", "1 2 4.0.1381 1 1 0x0000 65|Service Pack 6", "NT|Workstation 4.0|4|0|1381|Service Pack 6a|Cairo|WS 4.0",
     "Windows NT Workstation 4.0/4.0 build 1381 Service Pack 6a (", true},
    // Versions no named Wine version reports, from the NT key and the product options.
    {"", "1 2 6.2.9200 1 1 0x0000 00|", "11|Enterprise|10|0|22631|23H2|Sun Valley 3|Ent",
     "Windows 11 Enterprise/10.0 build 22631 23H2 (", true, "Enterprise", "23H2", "10.0", "22631", "WinNT"},
    {"", "1 2 6.2.9200 1 3 0x0000 00|", "Server 2025|Datacenter, Terminal Services|10|0|26100|24H2|Germanium|Dc",
     "Windows Server 2025 Datacenter, Terminal Services/10.0 build 26100 24H2 (", true, "ServerDatacenter", "24H2",
     "10.0", "26100", "ServerNT"},
};

// The tokens of FieldsPattern, in order.
const char* const FieldTokens[] = {"#wn", "#wai", "#wma", "#wmi", "#wbd", "#was", "#wcn", "#wsi"};

std::vector<std::string> SplitFields(const std::string& text) {
    // Starting with one field means n bars give n + 1 fields, and an empty text gives one empty
    // field.
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == '|')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The row's Windows, as a failure names it.
std::string VersionName(const TVersionRow& row) {
    // A row without a Wine version is named by its registry version, for example "registry
    // 10.0.22631".
    return *row.Wine ? row.Wine : std::string("registry ") + row.NtVersion + "." + row.NtBuild;
}

class SysInfoUnderWine : public ::testing::Test {
protected:
    std::string Bin = BinDir();
    TScratchRegistry Registry;
    // 2009-02-13 23:31:30 and 2001-09-09 01:46:40 as Unix seconds; 2001-07-15 13:45:58 packed.
    static constexpr DWORD InstallDate = 1234567890, FirstInstallDateTime = 1000000000;
    // A DOS date sits in the high word and a DOS time in the low word: 21 years after 1980, month
    // 7, day 15, then hour 13, minute 45 and 29 two-second units for 58 seconds.
    static constexpr DWORD Packed = ((21u << 9 | 7u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 29u);

    void SetUp() override {
        ASSERT_TRUE(CopyFileA((Bin + "tbphost.exe").c_str(), (Bin + HostCopy).c_str(), FALSE));
        // The test program itself is copied under the probe name, so a per-program Version reaches
        // it the same way it reaches the host copy.
        ASSERT_TRUE(CopyFileA((Bin + "e2e_SysInfoTest.exe").c_str(), (Bin + ProbeCopy).c_str(), FALSE));
        // The registry the tables read: hotfixes under all three roots, both install
        // dates, the 98 service pack, terminal services.
        const std::string updates = "SOFTWARE\\Microsoft\\Updates\\Windows XP\\SP3\\";
        Registry.SetText(HKEY_LOCAL_MACHINE, updates + "KB900001", "Description",
                         "Security Update for Windows XP (KB900001)");
        // An empty default value, then a description with a leading blank and a trailing tab,
        // which the expected list shows trimmed to Hotfix.
        Registry.SetText(HKEY_LOCAL_MACHINE, updates + "KB900002", "", "");
        Registry.SetText(HKEY_LOCAL_MACHINE, updates + "KB900002", "Description", " Hotfix\t");
        // A Filelist subkey under a hotfix, while the expected list still names KB900002 only
        // once.
        Registry.AddKey(HKEY_LOCAL_MACHINE, updates + "KB900002\\Filelist\\0");
        // Neither Uninstall-KB1 nor KB2 appears in the expected list.
        Registry.SetText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Updates\\Uninstall-KB1\\KB2", "Description", "x");
        // A lower-case duplicate under a second root. The expected list names KB900001 once, with
        // the description from the first root.
        Registry.SetText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\Updates\\kb900001",
                         "Description", "later");
        // The description contains a token, and the expected entry reads the accented word
        // followed by the #siv text, so descriptions are expanded.
        Registry.SetText(HKEY_LOCAL_MACHINE, std::string(NtCurrent) + "\\HotFix\\KB123456", "Fix Description",
                         "Caf\xE9 #siv");
        // Both NT dates are written, and the NT rows expect the moment of FirstInstallDateTime,
        // 09/09/2001 01:46:40.
        Registry.SetDWord(HKEY_LOCAL_MACHINE, NtCurrent, "InstallDate", InstallDate);
        Registry.SetDWord(HKEY_LOCAL_MACHINE, NtCurrent, "FirstInstallDateTime", FirstInstallDateTime);
        // The four bytes of Packed in memory order, as the 9x key holds them.
        Registry.SetValue(HKEY_LOCAL_MACHINE, W9xCurrent, "FirstInstallDateTime", REG_BINARY,
                          std::string(reinterpret_cast<const char*>(&Packed), 4));
        Registry.SetText(HKEY_LOCAL_MACHINE, std::string(W9xCurrent) + "\\Uninstall\\ServicePack", "DisplayName",
                         "Windows 98 Second Edition Service Pack 1 (Remove Only)");
        Registry.SetText(HKEY_LOCAL_MACHINE, Citrix, "ProductVersion", "4.0");
    }
    void TearDown() override {
        Registry.Restore();
        DeleteFileA((Bin + HostCopy).c_str());
        DeleteFileA((Bin + ProbeCopy).c_str());
    }

    void SelectVersion(const TVersionRow& row) {
        const std::string version = row.Wine;
        const std::string hostKey = std::string("Software\\Wine\\AppDefaults\\") + HostCopy;
        const std::string probeKey = std::string("Software\\Wine\\AppDefaults\\") + ProbeCopy;
        // The same Version goes to both the host copy and the probe copy, so the probe sees the
        // record the plug-in sees. An empty row deletes the value so Wine falls back to the NT
        // key.
        for (const std::string& key : {hostKey, probeKey}) {
            if (!version.empty())
                Registry.SetText(HKEY_CURRENT_USER, key, "Version", version);
            else
                Registry.DeleteValue(HKEY_CURRENT_USER, key, "Version");
        }
        const std::pair<const char*, const char*> texts[] = {{"EditionID", row.EditionId},
                                                             {"DisplayVersion", row.DisplayVersion}};
        // These values are set or deleted on every row, so a row without them does not inherit the
        // previous row's values.
        for (const auto& text : texts) {
            if (text.second)
                Registry.SetText(HKEY_LOCAL_MACHINE, NtCurrent, text.first, text.second);
            else
                Registry.DeleteValue(HKEY_LOCAL_MACHINE, NtCurrent, text.first);
        }
        // Named versions stop here; only the registry rows rewrite the NT key.
        if (!version.empty()) return;
        // The NT version Wine reads when no Version value is set; the numbers
        // of today's Windows would come first.
        const bool nt4 = std::string(row.NtVersion) == "4.0";
        Registry.DeleteValue(HKEY_LOCAL_MACHINE, NtCurrent, "CurrentMajorVersionNumber");
        Registry.DeleteValue(HKEY_LOCAL_MACHINE, NtCurrent, "CurrentMinorVersionNumber");
        Registry.SetText(HKEY_LOCAL_MACHINE, NtCurrent, "CurrentVersion", row.NtVersion);
        Registry.SetText(HKEY_LOCAL_MACHINE, NtCurrent, "CurrentBuildNumber", row.NtBuild);
        // NT 4 gets Service Pack 6 in both places, and with the prefix's Q246009 key present the
        // row expects Service Pack 6a.
        Registry.SetText(HKEY_LOCAL_MACHINE, NtCurrent, "CSDVersion", nt4 ? "Service Pack 6" : "");
        Registry.SetDWord(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows", "CSDVersion",
                          nt4 ? 0x600 : 0);
        // Left untouched when the row gives no product type.
        if (row.ProductType)
            Registry.SetText(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\ProductOptions", "ProductType",
                             row.ProductType);
    }

    std::string Probe() {
        SetEnvironmentVariableA(ProbeVariable, "1");
        std::string out = RunProgram("\"" + Bin + ProbeCopy + "\"", "");
        SetEnvironmentVariableA(ProbeVariable, nullptr);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    // One host process answers every pattern, in order.
    std::vector<std::string> Expand(const std::vector<std::string>& patterns) {
        std::string requests;
        // "<default>" sends no args at all, so the plug-in falls back to its own default pattern.
        // Every other pattern travels as a single JSON string.
        for (const std::string& p : patterns)
            requests += p == "<default>" ? "{\"macro\": \"SYSINFO\"}\n"
                                         : "{\"macro\": \"SYSINFO\", \"args\": [" + JsonString(p) + "]}\n";
        return ReplyTexts(RunProgram("\"" + Bin + HostCopy + "\" batch \"" + PluginPath() + "\"", requests));
    }
};

TEST_F(SysInfoUnderWine, EveryVersionWineReports) {
    DWORD start = GetTickCount();
    HKEY wine = nullptr;
    bool globalVersion = false;
    // A Version value directly under Software\Wine applies to every program and would override the
    // HKLM values the registry rows write, so those rows are skipped.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wine", 0, KEY_READ, &wine) == ERROR_SUCCESS) {
        globalVersion = RegQueryValueExA(wine, "Version", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(wine);
    }
    TIME_ZONE_INFORMATION zone;
    const DWORD zoneCode = GetTimeZoneInformation(&zone);
    // Bias is in minutes, with UTC = local + bias, so a zone two hours east without daylight
    // saving has Bias -120. The daylight or standard part that applies right now is added on top.
    const LONG bias = zone.Bias + (zoneCode == TIME_ZONE_ID_DAYLIGHT   ? zone.DaylightBias
                                   : zoneCode == TIME_ZONE_ID_STANDARD ? zone.StandardBias
                                                                       : 0);
    const std::string version = "0.6.5.12 (Morvil/QTZ)";
    // Entries are sorted by name, and names are padded to the longest (eight characters), so
    // Q246009 gets one pad space before the separating " - ".
    const std::string hotfixes = "[1]: KB123456 - Caf\xE9 " + version +
                                 "\r\n[2]: KB900001 - Security Update for Windows XP (KB900001)"
                                 "\r\n[3]: KB900002 - Hotfix\r\n[4]: Q246009  - ";

    const TCPU cpu = Win32GetCPU();
    const std::map<unsigned, std::string> words = {
        {1, "Solo"},  {2, "Dual"},   {3, "Trio"},   {4, "Quadro"}, {5, "Penta"},  {6, "Sexta"},  {7, "Multi"},
        {8, "Multi"}, {12, "Multi"}, {16, "Multi"}, {24, "Multi"}, {32, "Multi"}, {64, "Multi"}, {0, "Multi"}};
    ASSERT_EQ(words.count(cpu.ProcessorCount), 1u) << "no row for " << unsigned(cpu.ProcessorCount);
    // The in-process reading gives the expected tail of every default line, whatever the Windows
    // version.
    const std::string processorTail =
        std::string(" on ") + words.at(cpu.ProcessorCount) + " " + cpu.Info.Manufacturer + " " + cpu.Info.Name;
    for (const TVersionRow& row : Rows) {
        const std::string windows = VersionName(row);
        SCOPED_TRACE("Windows " + windows);
        if (!*row.Wine && globalVersion) continue;  // a global Version value would win
        SelectVersion(row);
        // A wrong record stops the whole test, because every later expectation for the row depends
        // on it.
        ASSERT_EQ(Probe(), row.Probe) << "Wine reports another record than the row assumes";
        // Platform 2 in the probe text marks the NT family, which decides which uptime clock is
        // used.
        const bool isNT = std::string(row.Probe).compare(0, 4, "1 2 ") == 0;

        // Install date: seconds of the value the family's key holds, as a local wall clock.
        const int64_t epoch = ToSeconds(SYSTEMTIME{1970, 1, 4, 1, 0, 0, 0, 0});
        const SYSTEMTIME packedLocal{2001, 7, 0, 15, 13, 45, 58, 0};
        // For NT this is the stored UTC moment. For 9x the packed local moment is moved to UTC by
        // the bias, so with Bias -120 the time 13:45:58 becomes 11:45:58.
        const int64_t installSeconds = row.NtKey ? epoch + FirstInstallDateTime : ToSeconds(packedLocal) + bias * 60LL;
        const SYSTEMTIME install = FromSeconds(installSeconds);

        // The clock and uptime readings bracket the host run, so the uptime and age it reports
        // must lie between them.
        const int64_t nowBefore = LocalNowSeconds();
        const uint32_t upBefore = isNT ? CounterSeconds() : TickSeconds();
        const std::vector<std::string> patterns = {
            FieldsPattern, "<default>", "#ud #uh #um #us", "#hfc|#hfl|#siv", "#id #lt", "#ido", "#idl", "#ids"};
        const std::vector<std::string> texts = Expand(patterns);
        const uint32_t upAfter = isNT ? CounterSeconds() : TickSeconds();
        const int64_t nowAfter = LocalNowSeconds();
        ASSERT_EQ(texts.size(), patterns.size());
        // A failure names the pattern and the Windows it ran under.
        auto under = [&](size_t i) { return "'" + patterns[i] + "' under " + windows + ": "; };

        const std::vector<std::string> fields = SplitFields(texts[0]), expectedFields = SplitFields(row.Fields);
        ASSERT_EQ(fields.size(), expectedFields.size()) << under(0) << texts[0];
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(fields[i], expectedFields[i]) << FieldTokens[i] << " under " << windows;
        EXPECT_EQ(texts[1].substr(0, std::strlen(row.Default)), row.Default) << under(1) << texts[1];
        // The processor part of the default pattern; its tokens have a test of their own.
        EXPECT_EQ(texts[1].substr(texts[1].size() - processorTail.size()), processorTail) << under(1) << texts[1];

        unsigned d = 0, h = 0, m = 0, s = 0;
        // The four uptime numbers are days, hours, minutes and seconds, and their total must fall
        // inside the bracket.
        ASSERT_EQ(std::sscanf(texts[2].c_str(), "%u %u %u %u", &d, &h, &m, &s), 4) << under(2) << texts[2];
        EXPECT_LT(h, 24u) << under(2);
        EXPECT_LT(m, 60u) << under(2);
        EXPECT_LT(s, 60u) << under(2);
        const uint32_t up = d * 86400 + h * 3600 + m * 60 + s;
        EXPECT_TRUE(up >= upBefore && up <= upAfter)
            << under(2) << texts[2] << " outside " << upBefore << ".." << upAfter;
        // The days in the default line must agree with the standalone #ud reading.
        EXPECT_NE(texts[1].find("(" + std::to_string(d) + " days "), std::string::npos) << under(1) << texts[1];

        // Count, list and #siv text are separated by bars. There are four entries: three from the
        // set-up and the prefix's Q246009.
        EXPECT_EQ(texts[3], "4|" + hotfixes + "|" + version) << under(3);

        // The NT value is UTC; the 9x value is local time, shown in UTC.
        const char* const shown = row.NtKey ? "09/09/2001, 01:46:40" : bias == 0 ? "15/07/2001, 13:45:58" : nullptr;
        const std::string full = texts[4].substr(0, 20);
        if (shown) {
            EXPECT_EQ(full, shown) << under(4);
        }
        // This is always checked against the computed moment, which covers the zones that have no
        // literal.
        EXPECT_TRUE(ShowsMoment(full, install)) << under(4) << texts[4];
        // The moment and the age are separated by a single space at index 20.
        ASSERT_EQ(texts[4].substr(20, 1), " ") << under(4) << texts[4];
        const int64_t age = AgeSeconds(texts[4].substr(21));
        // The age must lie between the local clock readings taken before and after the run, each
        // minus the install seconds.
        EXPECT_TRUE(age >= nowBefore - installSeconds && age <= nowAfter - installSeconds) << under(4) << texts[4];
        // #ido is the date part of the full form, its first ten characters.
        EXPECT_EQ(texts[5], full.substr(0, 10)) << under(5);
        if (shown) {
            // The moment known, the locale's forms are literals: the tests run under en-US.
            ASSERT_EQ(GetUserDefaultLCID(), 0x0409u) << "the e2e tests run with LANG=en_US";
            EXPECT_EQ(texts[6],
                      row.NtKey ? "Sunday, September 9, 2001, 1:46:40 AM" : "Sunday, July 15, 2001, 1:45:58 PM")
                << under(6);
            EXPECT_EQ(texts[7], row.NtKey ? "9/9/2001 1:46:40 AM" : "7/15/2001 1:45:58 PM") << under(7);
        } else {
            // A 9x date in a zone away from UTC: the moment moves with the zone, and the
            // platform's own formatting of it is the independent reading.
            EXPECT_EQ(texts[6], LocaleDate(DATE_LONGDATE, install) + ", " + LocaleTime(install)) << under(6);
            EXPECT_EQ(texts[7], LocaleDate(DATE_SHORTDATE, install) + " " + LocaleTime(install)) << under(7);
        }
    }
    const double seconds = (GetTickCount() - start) / 1000.0;
    // The row count and the time taken are printed for information only.
    std::printf("SYSINFO under %zu Wine versions: %.1f s\n", sizeof Rows / sizeof Rows[0], seconds);
}

// Names, types and bytes of every key and value below path, for before-and-after comparison.
std::string DumpTree(HKEY parent, const std::string& path) {
    HKEY key;
    // A missing key dumps as nothing, so a key that appears or vanishes changes the dump.
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    std::string dump = "[" + path + "]";
    // The buffers are reused for every value and subkey: 16384 characters for a name and 2 MiB for
    // data, enough for the 1 MiB text written below.
    std::vector<char> name(16384), data(1 << 21);
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size()), dataLength = static_cast<DWORD>(data.size()), type = 0;
        if (RegEnumValueA(key, i, name.data(), &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                          &dataLength) != ERROR_SUCCESS)
            break;
        // Each value's name, type and raw bytes are recorded, and the explicit length keeps
        // embedded NULs.
        dump += std::string(name.data(), nameLength) + ":" + std::to_string(type) + "=" +
                std::string(data.data(), dataLength) + ";";
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExA(key, i, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // Subkeys recurse with the open key as parent and the relative name as path.
        dump += DumpTree(key, std::string(name.data(), nameLength));
    }
    RegCloseKey(key);
    return dump;
}

TEST_F(SysInfoUnderWine, BadInputNeitherCrashesNorWrites) {
    const std::string bulk = "SOFTWARE\\Microsoft\\Updates\\Bulk\\";
    for (int i = 0; i < 3000; ++i)
        Registry.SetText(HKEY_LOCAL_MACHINE, bulk + "KB" + std::to_string(100000 + i), "Description", "Upd\xE9te #lt");
    const std::string root = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\Updates\\";
    // A 1 MiB default value with no description, which the expected list shows as BIG followed by
    // the x's.
    Registry.SetText(HKEY_LOCAL_MACHINE, root + "Big", "", std::string(1 << 20, 'x'));
    // Both texts are empty, so the entry is listed as EMPTY with nothing after the dash.
    Registry.SetText(HKEY_LOCAL_MACHINE, root + "Empty", "Description", "");
    Registry.SetText(HKEY_LOCAL_MACHINE, root + "Empty", "Comments", "");
    // A binary Description is passed over in favour of the Type text, which is shown as T.
    Registry.SetValue(HKEY_LOCAL_MACHINE, root + "Binary", "Description", REG_BINARY, "abc");
    Registry.SetText(HKEY_LOCAL_MACHINE, root + "Binary", "Type", "T");
    // Only ASCII letters of the name are upper-cased, so it lists as CAF followed by the same 0xE9
    // byte, and the text's high bytes pass through unchanged.
    Registry.SetText(HKEY_LOCAL_MACHINE, root + "Caf\xE9", "Comments", "\xFF\x80");
    // Values of the wrong kind where numbers and texts are read.
    Registry.SetText(HKEY_LOCAL_MACHINE, NtCurrent, "InstallDate", "yesterday");
    Registry.SetValue(HKEY_LOCAL_MACHINE, NtCurrent, "FirstInstallDateTime", REG_BINARY, "12345678");
    // Four bytes of text stored as a DWORD where a version text is expected.
    Registry.SetValue(HKEY_LOCAL_MACHINE, Citrix, "ProductVersion", REG_DWORD, "abcd");

    const std::vector<std::string> watched = {"SOFTWARE\\Microsoft\\Updates",
                                              root,
                                              NtCurrent,
                                              W9xCurrent,
                                              Citrix,
                                              "SYSTEM\\CurrentControlSet\\Control\\ProductOptions"};
    std::string before;
    // A snapshot of every watched tree is taken before the plug-in runs and compared after all the
    // calls.
    for (const std::string& path : watched) before += DumpTree(HKEY_LOCAL_MACHINE, path);

    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    DWORD start = GetTickCount();
    // A newline separates the count from the list here, in place of the usual bar.
    const std::string list = plugin.Macro("SYSINFO", {"#hfc\n#hfl"});
    std::printf("3008 hotfixes: %lu ms\n", GetTickCount() - start);
    // The list is longer than 1 MiB because the Big entry carries its whole value.
    ASSERT_GT(list.size(), 1u << 20);
    // 3000 + 4 here, 3 of the common set-up and the prefix's own Q246009.
    EXPECT_EQ(list.substr(0, 5), "3008\n");
    // There is one newline after the count and 3007 between the 3008 entries, which are joined by
    // CR LF.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 3008);
    // Indices are zero-padded to four digits, the width of 3008, and names are padded to eight
    // characters, the width of KB100000.
    EXPECT_NE(list.find("\r\n[0002]: BINARY   - T\r\n[0003]: CAF\xE9     - \xFF\x80\r\n[0004]: EMPTY    - \r\n"
                        "[0005]: KB100000 - Upd\xE9te \r\n"),
              std::string::npos);
    // After the five characters of "3008\n", the first entry is BIG with its x's, cut here to 22
    // characters.
    EXPECT_EQ(list.substr(5, 22), "[0001]: BIG      - xxx");
    // No install date to be read: both texts are empty, and the dispatcher says so.
    EXPECT_EQ(plugin.Macro("SYSINFO", {"#id #lt"}), " ");
    // The edition still reads Professional while the wrong-kind values are present.
    EXPECT_EQ(plugin.Macro("SYSINFO", {"#wai"}), "Professional");

    start = GetTickCount();
    // A fixed seed makes the 200 patterns the same on every run.
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        // Every tenth round allows up to 69999 characters, and the other rounds up to 299.
        std::string pattern(random() % (round % 10 == 0 ? 70000 : 300), ' ');
        // Odd rounds draw from 14 bytes: the 12 characters before the embedded NUL, the NUL itself
        // and 0xFF. Even rounds use any byte.
        for (char& c : pattern) c = round % 2 ? "#wuchfidltsv\0\xFF"[random() % 14] : static_cast<char>(random());
        pattern.erase(std::remove(pattern.begin(), pattern.end(), 'c'), pattern.end());  // no processor tokens
        auto r = plugin.Exec("SYSINFO", {pattern});
        EXPECT_EQ(r.Code, MacroHandled);
        EXPECT_FALSE(r.Result.ResultText.empty());
        // A non-empty pattern without # must come back unchanged.
        if (pattern.find('#') == std::string::npos && !pattern.empty()) {
            EXPECT_EQ(r.Result.ResultText, pattern);
        }
    }
    // 4 MiB of # with no token letters comes back unchanged.
    EXPECT_EQ(plugin.Macro("SYSINFO", {std::string(4 << 20, '#')}), std::string(4 << 20, '#'));
    std::printf("random patterns: %lu ms\n", GetTickCount() - start);

    std::string after;
    for (const std::string& path : watched) after += DumpTree(HKEY_LOCAL_MACHINE, path);
    EXPECT_TRUE(before == after) << "the plug-in changed the registry";
}

}  // namespace
