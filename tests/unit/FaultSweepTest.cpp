// Every platform call behind CITY, SYSINFO and PVER may fail. Each macro runs once on
// fakes that fail nothing, which numbers its platform calls; then once for each call N,
// with call N failing. The answer must be what the failing call's "absent" or
// "unreadable" reading gives, taken from the tables below, never a crash or a leak (the
// sanitizer build runs this too). A call added later is swept as soon as it is made; a
// call that no table knows fails the test until its expectation is written down.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fido/City.h"
#include "support/FakeCityPlatform.h"
#include "support/FakeSysInfo.h"
#include "support/FaultPlan.h"
#include "version/PVer.h"

namespace {

// What the macro answers when a call of a class fails; nothing for a call it does not know.
using TClassRule = std::function<std::optional<std::string>(const std::string& call)>;

// The answers by the failing call's name, then by its class; every row must be met, so
// that a table cannot speak of calls that are no longer made.
struct TExpectation {
    std::map<std::string, std::string> Table;
    TClassRule Classes;
};

TExpectation FromTable(std::map<std::string, std::string> table, TClassRule classes = nullptr) {
    return TExpectation{std::move(table), std::move(classes)};
}

std::string Shown(const std::string& call) {
    std::string shown;
    for (const unsigned char c : call) shown += c < 32 || c > 126 ? "\\x" + std::to_string(c) : std::string(1, char(c));
    return shown;
}

// Runs the macro without faults, then with each of its calls failing in turn.
void Sweep(const std::string& name, const std::function<std::string(TFaultPlan&)>& run, const std::string& normal,
           const TExpectation& expected) {
    SCOPED_TRACE(name);
    TFaultPlan clean;
    ASSERT_EQ(run(clean), normal);
    const std::vector<std::string> calls = clean.Calls;
    ASSERT_FALSE(calls.empty());
    ::testing::Test::RecordProperty(name, static_cast<int>(calls.size()));
    std::set<std::string> met;
    for (size_t n = 1; n <= calls.size(); ++n) {
        const std::string& call = calls[n - 1];
        std::optional<std::string> answer;
        if (const auto found = expected.Table.find(call); found != expected.Table.end()) {
            answer = found->second;
            met.insert(call);
        } else if (expected.Classes) {
            answer = expected.Classes(call);
        }
        ASSERT_TRUE(answer.has_value()) << "no expectation for a failure of call " << n << ": " << Shown(call);
        TFaultPlan plan;
        plan.FailingCall = n;
        EXPECT_EQ(run(plan), *answer) << "call " << n << " failing: " << Shown(call);
        ASSERT_GE(plan.Calls.size(), n);
        EXPECT_EQ(plan.Calls[n - 1], call) << "the run went another way before call " << n;
    }
    for (const auto& row : expected.Table)
        EXPECT_EQ(met.count(row.first), 1u) << "a call no longer made: " << row.first;
}

// CITY: the main ini names one city file that lists the net.
const char* const Module = "C:\\Mail\\TBPvekMacro.tbp";
const char* const MainIni = "C:\\Mail\\TBPvekMacro.ini";

struct TCityRig {
    TFakeCityPlatform Platform;
    TCityLookup Lookup{Platform, Module};
    explicit TCityRig(TFaultPlan& plan) {
        Platform.Write(MainIni, "Files", {"a=C:\\a.ini"});
        Platform.Write("C:\\a.ini", "City", {"2:5020=Moscow"});
        Platform.Faults = &plan;
    }
};

TEST(FaultSweep, City) {
    const std::string moscow = "Moscow", none;
    // The answer when each call fails, and why.
    const std::map<std::string, std::string> table = {
        // A stamp that reads as missing differs from the last one: the lists are read.
        {"FileStamp C:\\Mail\\TBPvekMacro.ini", moscow},
        // The main ini cannot be read: no city files.
        {"ProbeFile C:\\Mail\\TBPvekMacro.ini", none},
        // The section comes back empty: the key list disagrees, the keys are read one by one.
        {"SectionText C:\\Mail\\TBPvekMacro.ini Files", moscow},
        // No keys listed: the platform's list decides, no city files.
        {"KeyList C:\\Mail\\TBPvekMacro.ini Files", none},
        // A probe reads nothing: the derived value is distrusted, every value read again.
        {"Value C:\\Mail\\TBPvekMacro.ini Files a", moscow},
        // One line only: a key that sorts after every other changes no order.
        {"SortKey a=C:\\a.ini", moscow},
        {"SortKey a", moscow},
        {"ProbeFile C:\\a.ini", none},
        {"SectionText C:\\a.ini City", moscow},
        {"KeyList C:\\a.ini City", none},
        {"Value C:\\a.ini City 2:5020", moscow},
        {"SortKey 2:5020=Moscow", moscow},
        // The listed key no longer equals any form of the address.
        {"SortKey 2:5020", none},
        // The stamp after the load only decides when the file is read again.
        {"FileStamp C:\\a.ini", moscow},
        // The full address finds nothing; its net is the next form tried.
        {"SortKey 2:5020/1", moscow},
    };
    // The weightless-byte probes: a byte taken as weighing is only compared in full.
    auto bytes = [&](const std::string& call) -> std::optional<std::string> {
        if (call.rfind("SortKey", 0) == 0 && call.size() <= std::string("SortKey x").size()) return moscow;
        return std::nullopt;
    };
    Sweep(
        "CITY",
        [](TFaultPlan& plan) {
            TCityRig rig(plan);
            return rig.Lookup.LookupCity("2:5020/1");
        },
        moscow, FromTable(table, bytes));
}

TEST(FaultSweep, CityAnswersAgainOnceTheFailureIsGone) {
    TFaultPlan clean;
    TCityRig({clean}).Lookup.LookupCity("2:5020/1");
    for (size_t n = 1; n <= clean.Calls.size(); ++n) {
        TFaultPlan plan;
        plan.FailingCall = n;
        TCityRig rig(plan);
        rig.Lookup.LookupCity("2:5020/1");
        plan.FailingCall = 0;
        EXPECT_EQ(rig.Lookup.LookupCity("2:5020/1"), "Moscow")
            << "after call " << n << ": " << Shown(clean.Calls[n - 1]);
    }
}

// SYSINFO on Windows XP Professional, one token group at a time.
struct TSysInfoRig : TSysInfoFakes {
    TPlatformSysInfoSources Sources{Parts(), TOSClass::Nt5x};

    explicit TSysInfoRig(TFaultPlan& plan) {
        ModulePath = Module;
        TWinVerReadings& r = Platform.Readings;
        r.Basic.Ok = r.Extended.Ok = true;
        r.Basic.PlatformId = r.Extended.PlatformId = 2;
        r.Basic.MajorVersion = r.Extended.MajorVersion = 5;
        r.Basic.MinorVersion = r.Extended.MinorVersion = 1;
        r.Basic.BuildNumber = r.Extended.BuildNumber = 2600;
        r.Basic.ServicePackField = r.Extended.ServicePackField = std::string("Service Pack 3") + std::string(114, '\0');
        r.Extended.ProductType = 1;
        // Up 1 day 1:01:01 by the counter, 0 days 1:02:03 by the tick count.
        Platform.Uptime = {true, 10, 900610, 3723000};
        // Installed 1 Jan 1971; now 2 Jan 1971 03:04:05.
        Registry.Key("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion").DWord("InstallDate", 86400 * 365);
        Clock.Now = {1971, 1, 6, 2, 3, 4, 5, 0};
        Clock.Zone = {0, -60, 0, -60};
        Registry.Key("SOFTWARE\\Microsoft\\Updates\\KB1").Text("", "Fix");
        Versions.Info.ProductVersionMS = 6;
        Versions.Info.ProductVersionLS = (5u << 16) | 12u;
        // Two Intel processors at 2 GHz, measured and reported alike.
        Platform.System.Process.NumberOfProcessors = 2;
        TCpuReadings& c = Platform.Cpu;
        c.Cpuid.HasCpuid = true;
        c.Cpuid.Leaves[0] = {1, 0x756E6547, 0x6C65746E, 0x49656E69};  // "GenuineIntel"
        c.Cpuid.Leaves[1] = {0x6EC, 0, 0, 0};
        c.Clock = {0, 200000000, 0, 1000000, 10000000};
        c.Power.Status = 0;
        c.Power.Record.MaxMhz = c.Power.Record.CurrentMhz = 2000;
        c.DecimalSeparator = {0, ","};

        Platform.Faults = Registry.Faults = Clock.Faults = Formats.Faults = Versions.Faults = &plan;
    }
};

// A whole reading failing at once, as no single call can make it: every part unread.
const std::map<std::string, std::function<void(TSysInfoRig&)>> WholeReadings = {
    {"ReadWinVer", [](TSysInfoRig& rig) { rig.Platform.Readings = TWinVerReadings(); }},
    {"SystemInfo", [](TSysInfoRig& rig) { rig.Platform.System = TSystemInfoReadings(); }},
    {"ClockCounters", [](TSysInfoRig& rig) { rig.Platform.Cpu.Clock = TClockReadings(); }},
};

// setup, when given, turns the machine into another one before the run. table holds
// the answers with each platform call failing on its own; whole those with a whole
// reading unread.
void SweepSysInfo(const std::string& pattern, const std::string& normal, std::map<std::string, std::string> table,
                  const std::function<void(TSysInfoRig&)>& setup = nullptr,
                  const std::map<std::string, std::string>& whole = {}) {
    Sweep(
        "SYSINFO " + pattern,
        [&pattern, &setup](TFaultPlan& plan) {
            TSysInfoRig rig(plan);
            if (setup) setup(rig);
            return ExpandSysInfo(pattern, rig.Sources);
        },
        normal, FromTable(std::move(table)));
    for (const auto& [reading, answer] : whole) {
        TFaultPlan none;
        TSysInfoRig rig(none);
        if (setup) setup(rig);
        WholeReadings.at(reading)(rig);
        EXPECT_EQ(ExpandSysInfo(pattern, rig.Sources), answer) << pattern << " with " << reading << " unread";
    }
}

// A version record of the given family and numbers, with its service-pack field.
TVersionReading Version(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build, const std::string& csd) {
    return TVersionReading{true, major, minor, build, platform, csd + std::string(128 - csd.size(), '\0')};
}

TEST(FaultSweep, SysInfoWindows) {
    // Unreadable version records: nothing is known, not even the family.
    // The architecture plays no part on 32-bit XP.
    SweepSysInfo("#wn|#wai|#wma.#wmi.#wbd|#was|#wsi", "XP|Professional|5.1.2600|Service Pack 3|Pro",
                 {{"GetVersionEx 156", "XP||5.1.2600|Service Pack 3|"},
                  {"GetVersionEx 148", "||0.0.0||"},
                  {"GetSystemInfo", "XP|Professional|5.1.2600|Service Pack 3|Pro"}},
                 nullptr, {{"ReadWinVer", "||0.0.0||"}, {"SystemInfo", "XP|Professional|5.1.2600|Service Pack 3|Pro"}});
    // A 5.2 workstation is XP x64 only on a machine known to be x64.
    SweepSysInfo("#wn|#wai|#wsi", "XP|Professional x64 Edition|Pro x64",
                 {{"GetVersionEx 156", "Server 2003||"},
                  {"GetVersionEx 148", "||"},
                  {"GetSystemInfo", "XP|Professional x64 Edition|Pro x64"},
                  {"GetNativeSystemInfo", "Server 2003|Professional|Pro"}},
                 [](TSysInfoRig& rig) {
                     TWinVerReadings& r = rig.Platform.Readings;
                     r.Basic = r.Extended = Version(2, 5, 2, 3790, "");
                     r.Extended.ProductType = 1;
                     rig.Platform.System.HasNative = true;
                     rig.Platform.System.Native.ProcessorArchitecture = 9;
                 },
                 {{"ReadWinVer", "||"}, {"SystemInfo", "Server 2003|Professional|Pro"}});
}

TEST(FaultSweep, SysInfoTodaysWindows) {
    // Windows 10 tells the version query 6.2 build 9200; RtlGetVersion tells the truth.
    SweepSysInfo("#wn|#wma.#wmi.#wbd", "10|10.0.19045",
                 {// Without the product type a 10.0 is named as a server of its build.
                  {"GetVersionEx 156", "Server 2019|10.0.19045"},
                  {"GetVersionEx 148", "|0.0.0"},
                  {"GetSystemInfo", "10|10.0.19045"},
                  // The version query's numbers stand.
                  {"RtlGetVersion", "8|6.2.9200"},
                  // The NT key names no edition or feature update here anyway.
                  {"RegOpen \\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "10|10.0.19045"},
                  {"RegValue CurrentVersion\\EditionID", "10|10.0.19045"},
                  {"RegValue CurrentVersion\\DisplayVersion", "10|10.0.19045"},
                  {"RegValue CurrentVersion\\ReleaseId", "10|10.0.19045"}},
                 [](TSysInfoRig& rig) {
                     TWinVerReadings& r = rig.Platform.Readings;
                     r.Basic = r.Extended = Version(2, 6, 2, 9200, "");
                     r.Extended.ProductType = 1;
                     r.True = {true, 0, 10, 0, 19045};
                 });
}

TEST(FaultSweep, SysInfoWindowsFromTheRegistry) {
    // NT 4.0 without the extended record: the product options name the edition, and the
    // hotfix key makes service pack 6 into 6a.
    SweepSysInfo(
        "#wn|#wai|#was|#wsi", "NT|Advanced Server|Service Pack 6a|AS",
        {{"GetVersionEx 156", "NT|Advanced Server|Service Pack 6a|AS"},
         {"GetVersionEx 148", "|||"},
         {"GetSystemInfo", "NT|Advanced Server|Service Pack 6a|AS"},
         {"RegOpen \\SYSTEM\\CurrentControlSet\\Control\\ProductOptions", "NT||Service Pack 6a|"},
         {"RegValue ProductOptions\\ProductType", "NT||Service Pack 6a|"},
         {"RegOpen \\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009",
          "NT|Advanced Server|Service Pack 6|AS"}},
        [](TSysInfoRig& rig) {
            rig.Platform.Readings = TWinVerReadings();
            rig.Platform.Readings.Basic = Version(2, 4, 0, 1381, "Service Pack 6");
            rig.Registry.Key("SYSTEM\\CurrentControlSet\\Control\\ProductOptions").Text("ProductType", "ServerNT");
            rig.Registry.Key("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009");
        },
        {{"ReadWinVer", "|||"}, {"SystemInfo", "NT|Advanced Server|Service Pack 6a|AS"}});
    // A server whose suite does not tell: the Citrix key tells of terminal services.
    SweepSysInfo("#wn|#wai", "Server 2003|Standart Edition, Terminal Services",
                 {{"GetVersionEx 156", "Server 2003|"},
                  {"GetVersionEx 148", "|"},
                  {"GetSystemInfo", "Server 2003|Standart Edition, Terminal Services"},
                  {"RegOpen System\\CurrentControlSet\\Control\\Citrix", "Server 2003|Standart Edition"},
                  {"RegValue Citrix\\ProductVersion", "Server 2003|Standart Edition"}},
                 [](TSysInfoRig& rig) {
                     TWinVerReadings& r = rig.Platform.Readings;
                     r.Basic = r.Extended = Version(2, 5, 2, 3790, "");
                     r.Extended.ProductType = 3;
                     rig.Registry.Key("System\\CurrentControlSet\\Control\\Citrix").Text("ProductVersion", "4.0");
                 },
                 {{"ReadWinVer", "|"}, {"SystemInfo", "Server 2003|Standart Edition, Terminal Services"}});
    // 98 Second Edition: its service pack is named in the uninstall list.
    SweepSysInfo(
        "#wn|#wai|#was", "98|Second Edition|A Service Pack 1 ",
        {{"GetVersionEx 156", "98|Second Edition|A Service Pack 1 "},
         {"GetVersionEx 148", "||"},
         {"GetSystemInfo", "98|Second Edition|A Service Pack 1 "},
         {"RegOpen \\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ServicePack", "98|Second Edition|A "},
         // Listed without a name: the first service pack.
         {"RegValue ServicePack\\DisplayName", "98|Second Edition|A Service Pack 1"}},
        [](TSysInfoRig& rig) {
            rig.Platform.Readings = TWinVerReadings();
            rig.Platform.Readings.Basic = Version(1, 4, 10, 2222, " A ");
            rig.Registry.Key("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ServicePack")
                .Text("DisplayName", "Windows 98 Service Pack 1 (Remove Only)");
        },
        {{"ReadWinVer", "||"}, {"SystemInfo", "98|Second Edition|A Service Pack 1 "}});
}

TEST(FaultSweep, SysInfoUptime) {
    SweepSysInfo("#ud #uh:#um:#us", "1 1:1:1",
                 {{"GetVersionEx 156", "1 1:1:1"},
                  {"GetVersionEx 148", "0 1:2:3"},
                  {"GetSystemInfo", "1 1:1:1"},
                  // No counter frequency: no seconds.
                  {"QueryPerformanceFrequency", "0 0:0:0"},
                  {"QueryPerformanceCounter", "0 0:0:0"}},
                 nullptr,
                 // Not known to be NT: the tick count counts.
                 {{"ReadWinVer", "0 1:2:3"}, {"SystemInfo", "1 1:1:1"}});
}

TEST(FaultSweep, SysInfoProcessor) {
    SweepSysInfo("#cn|#cjn|#cpm|#cs", "2|Dual|Intel|2,00 GHz",
                 {{"GetSystemInfo", "0|Multi|Intel|2,00 GHz"},
                  {"Cpuid", "2|Dual|UnknownManufacturer|2,00 GHz"},
                  // The reported maximum stands in for the measurement, and the other way round.
                  {"ClockCounter", "2|Dual|Intel|2,00 GHz"},
                  {"ClockFrequency", "2|Dual|Intel|2,00 GHz"},
                  {"PowerInformation", "2|Dual|Intel|2,00 GHz"},
                  {"DecimalSeparator", "2|Dual|Intel|2.00 GHz"}},
                 nullptr, {{"SystemInfo", "0|Multi|Intel|2,00 GHz"}, {"ClockCounters", "2|Dual|Intel|2,00 GHz"}});
}

TEST(FaultSweep, SysInfoProcessorCountOfTheMachine) {
    // A 32-bit process on a 64-bit machine of two processor groups.
    SweepSysInfo("#cn|#cjn", "96|Multi",
                 {// The count over all groups first, then the machine's own view.
                  {"GetSystemInfo", "96|Multi"},
                  {"GetNativeSystemInfo", "96|Multi"},
                  {"GetActiveProcessorCount", "64|Multi"},
                  // The processor's own readings do not count processors.
                  {"Cpuid", "96|Multi"},
                  {"ClockCounter", "96|Multi"},
                  {"ClockFrequency", "96|Multi"},
                  {"PowerInformation", "96|Multi"},
                  {"DecimalSeparator", "96|Multi"}},
                 [](TSysInfoRig& rig) {
                     TSystemInfoReadings& s = rig.Platform.System;
                     s.HasNative = true;
                     s.Native.NumberOfProcessors = 64;
                     s.Native.ProcessorArchitecture = 9;
                     s.HasActiveCount = true;
                     s.ActiveProcessorCount = 96;
                 });
}

TEST(FaultSweep, SysInfoHotFixes) {
    const std::string listed = "1|[1]: KB1 - Fix", none = "0|";
    SweepSysInfo("#hfc|#hfl", listed,
                 {// XP by either version query: the servicing store is not read.
                  {"GetVersionEx 156", listed},
                  {"GetVersionEx 148", listed},
                  {"RegOpen \\SOFTWARE\\Microsoft\\Updates", none},
                  {"RegSubkeys Updates", none},
                  {"RegOpen Updates\\KB1", none},
                  // A hotfix key has no subkeys anyway.
                  {"RegSubkeys KB1", listed},
                  // No default value: the other description values are tried, and are absent.
                  {"RegValue KB1\\", "1|[1]: KB1 - "},
                  // One entry: its sort key orders nothing.
                  {"SortKey KB1", listed},
                  {"SortKey KB1=Fix", listed},
                  // Roots that are not there fail alike.
                  {"RegOpen \\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\Updates", listed},
                  {"RegOpen \\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\HotFix", listed}},
                 nullptr, {{"ReadWinVer", listed}});
}

// Windows 10, told 6.2 by the version query: the servicing store adds a rollup and an
// update to the classic root's KB1.
TEST(FaultSweep, SysInfoServicingStore) {
    const std::string packages = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Component Based Servicing\\Packages";
    const std::string rollup = "Package_for_RollupFix~31bf3856ad364e35~amd64~~19041.5247.1.7";
    const std::string update = "Package_for_KB3~31bf3856ad364e35~amd64~~10.0.1.0";
    const std::string folder = "C:\\WINDOWS\\servicing\\Packages\\";
    const std::string all = "3|[1]: KB1 - Fix\r\n[2]: KB2 - Security Update\r\n[3]: KB3 - Hotfix";
    const std::string classic = "1|[1]: KB1 - Fix";
    const std::string store = "2|[1]: KB2 - Security Update\r\n[2]: KB3 - Hotfix";
    const std::string noRollup = "2|[1]: KB1 - Fix\r\n[2]: KB3 - Hotfix";
    const std::string byName = "2|[1]: KB1 - Fix\r\n[2]: KB3 - Update";
    const std::string noUpdate = "2|[1]: KB1 - Fix\r\n[2]: KB2 - Security Update";
    SweepSysInfo(
        "#hfc|#hfl", all,
        {// The true version still says 10.0 without the extended record or without
         // RtlGetVersion (then the basic record's 6.2); without the basic record the
         // family is unknown: the classic roots alone.
         {"GetVersionEx 156", all},
         {"GetVersionEx 148", classic},
         {"RtlGetVersion", all},
         {"RegOpen \\SOFTWARE\\Microsoft\\Updates", store},
         {"RegSubkeys Updates", store},
         {"RegOpen Updates\\KB1", store},
         {"RegSubkeys KB1", all},
         {"RegValue KB1\\", "3|[1]: KB1 - \r\n[2]: KB2 - Security Update\r\n[3]: KB3 - Hotfix"},
         {"RegOpen \\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\Updates", all},
         {"RegOpen \\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\HotFix", all},
         {"RegOpen " + packages, classic},
         {"RegSubkeys Packages", classic},
         {"RegOpen Packages\\" + rollup, noRollup},
         {"RegValue " + rollup + "\\CurrentState", noRollup},
         // No Windows folder: no manifest; the rollup's name has no number, the update's has.
         {"WindowsFolder", byName},
         {"ReadFile " + folder + rollup + ".mum", noRollup},
         {"RegOpen Packages\\" + update, noUpdate},
         {"RegValue " + update + "\\CurrentState", noUpdate},
         // The manifest unread: the name tells the number.
         {"ReadFile " + folder + update + ".mum",
          "3|[1]: KB1 - Fix\r\n[2]: KB2 - Security Update\r\n[3]: KB3 - Update"},
         // Distinct names: a failed name key merges nothing.
         {"SortKey KB1", all},
         {"SortKey KB2", all},
         {"SortKey KB3", all},
         // A failed line key sorts that line last.
         {"SortKey KB1=Fix", "3|[1]: KB2 - Security Update\r\n[2]: KB3 - Hotfix\r\n[3]: KB1 - Fix"},
         {"SortKey KB2=Security Update", "3|[1]: KB1 - Fix\r\n[2]: KB3 - Hotfix\r\n[3]: KB2 - Security Update"},
         {"SortKey KB3=Hotfix", all}},
        [&](TSysInfoRig& rig) {
            TWinVerReadings& r = rig.Platform.Readings;
            r.Basic = r.Extended = Version(2, 6, 2, 9200, "");
            r.True = TTrueVersionReading{true, 0, 10, 0, 19045};
            rig.Registry.Key(packages + "\\" + rollup).DWord("CurrentState", 0x70);
            rig.Registry.Key(packages + "\\" + update).DWord("CurrentState", 0x80);
            rig.Platform.Servicing.Write(folder + rollup + ".mum",
                                         "<package identifier=\"KB2\" releaseType=\"Security Update\">");
            rig.Platform.Servicing.Write(folder + update + ".mum", "<package identifier='KB3' releaseType='Hotfix'/>");
        },
        {{"ReadWinVer", classic}});
}

TEST(FaultSweep, SysInfoInstallDate) {
    const std::map<std::string, std::string> registry = {
        {"RegOpen \\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", ""},
        // The NT family's first value is absent anyway.
        {"RegValue CurrentVersion\\FirstInstallDateTime", "="},
        {"RegValue CurrentVersion\\InstallDate", ""},
        // The NT values are UTC: the zone plays no part.
        {"ReadTimeZone", "="},
    };
    auto with = [&registry](const std::string& normal, std::map<std::string, std::string> more) {
        std::map<std::string, std::string> table = more;
        for (const auto& [call, answer] : registry) table.emplace(call, answer == "=" ? normal : answer);
        return table;
    };
    SweepSysInfo("#id", "01/01/1971, 00:00:00", with("01/01/1971, 00:00:00", {}));
    SweepSysInfo("#idl", "long 1971, time 0",
                 with("long 1971, time 0", {{"LongDate", ", time 0"}, {"LongTime", "long 1971, "}}));
    // An unreadable wall clock gives no age.
    SweepSysInfo("#lt", "1 days, 3 hours, 4 minutes, 5 seconds",
                 with("1 days, 3 hours, 4 minutes, 5 seconds", {{"LocalTime", ""}}));
}

TEST(FaultSweep, SysInfoOwnVersion) {
    SweepSysInfo("#siv", "0.6.5.12 (Morvil/QTZ)",
                 {{"ReadVersionInfo C:\\Mail\\TBPvekMacro.tbp", "0.0.0.0 (Morvil/QTZ)"}});
}

// Memory, display and disks of a machine with 16 GB, one adapter on two monitors, and two
// fixed drives beside a floppy and a CD.
void ThisMachine(TSysInfoRig& rig) {
    using namespace std::string_literals;
    constexpr uint64_t TB = uint64_t(1) << 40, GB = uint64_t(1) << 30;
    TFakeSysInfoPlatform& p = rig.Platform;
    p.Installed = {true, true, 16777216};
    p.StatusEx = {true, true, 17045651456, 536870912, 97};
    p.Status = {true, true, 2147483647, 2147483647, 8};
    p.Devices = {true, {{"\\\\.\\DISPLAY1", "Radeon RX 7600 ", 5}}};
    // The current display device is the primary one.
    p.Modes["\\\\.\\DISPLAY1"] = p.Modes[""] = {true, 2560, 1440, 144};
    p.Monitors = 2;
    p.Drives = {true, "A:\\\0C:\\\0D:\\\0E:\\\0"s};
    p.DriveTypes = {{"A:\\", 2}, {"C:\\", 3}, {"D:\\", 3}, {"E:\\", 5}};
    p.Space = {{"C:\\", {true, true, TB, 512 * GB}}, {"D:\\", {true, true, TB, TB}}};
}

TEST(FaultSweep, SysInfoMemory) {
    // Installed memory unreadable: the total of the extended status; the extended status
    // failing: the plain status, which tells a 32-bit program at most 2 GB.
    SweepSysInfo("#mt|#ma|#ml", "16 GB|512 MB|97",
                 {{"InstalledMemory", "15.9 GB|512 MB|97"}, {"MemoryStatusEx", "16 GB|2 GB|8"}}, ThisMachine);
    // Windows 2000: no installed memory; a fault cannot make a missing function fail.
    SweepSysInfo("#mt|#ma|#ml", "15.9 GB|512 MB|97",
                 {{"InstalledMemory", "15.9 GB|512 MB|97"}, {"MemoryStatusEx", "2 GB|2 GB|8"}}, [](TSysInfoRig& rig) {
                     ThisMachine(rig);
                     rig.Platform.Installed = TInstalledMemoryReading();
                 });
    // NT 4: only the plain status, whose unfilled record tells nothing.
    SweepSysInfo("#mt|#ma|#ml", "64 MB|32 MB|50",
                 {{"InstalledMemory", "64 MB|32 MB|50"}, {"MemoryStatusEx", "64 MB|32 MB|50"}, {"MemoryStatus", "||"}},
                 [](TSysInfoRig& rig) {
                     ThisMachine(rig);
                     rig.Platform.Installed = TInstalledMemoryReading();
                     rig.Platform.StatusEx = TMemoryStatusReading();
                     rig.Platform.Status = {true, true, 67108864, 33554432, 50};
                 });
}

TEST(FaultSweep, SysInfoGraphics) {
    SweepSysInfo("#gn|#gr|#gf|#gc", "Radeon RX 7600|2560x1440|144|2",
                 {// No adapter listed: the mode of the current display device.
                  {"DisplayDevices", "|2560x1440|144|2"},
                  {"DisplayMode \\\\.\\DISPLAY1", "Radeon RX 7600|||2"},
                  {"MonitorCount", "Radeon RX 7600|2560x1440|144|"}},
                 ThisMachine);
}

TEST(FaultSweep, SysInfoDisks) {
    const std::string both = "2 TB|1.5 TB", onlyD = "1 TB|1 TB", onlyC = "1 TB|512 GB";
    SweepSysInfo("#dt|#df", both,
                 {{"DriveList", "|"},
                  // A type that cannot be read is no fixed drive.
                  {"DriveType A:\\", both},
                  {"DriveType C:\\", onlyD},
                  {"DiskSpace C:\\", onlyD},
                  {"DriveType D:\\", onlyC},
                  {"DiskSpace D:\\", onlyC},
                  {"DriveType E:\\", both}},
                 ThisMachine);
}

TEST(FaultSweep, PVer) {
    Sweep(
        "PVER",
        [](TFaultPlan& plan) {
            TFakeVersions versions;
            versions.Info.ProductVersionMS = (1u << 16) | 2u;
            versions.Info.ProductVersionLS = (3u << 16) | 4u;
            versions.Info.StringValues[0] = "Maker";
            versions.Faults = &plan;
            return ExpandVersionPattern(versions, "C:\\x.exe", "#vma.#vmi.#vad.#vbd #vecn");
        },
        "1.2.3.4 Maker",
        // An unreadable file leaves the record as made: numbers 0, texts empty.
        FromTable({{"ReadVersionInfo C:\\x.exe", "0.0.0.0 "}}));
}

}  // namespace
