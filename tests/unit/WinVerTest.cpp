/*
 * Tests IdentifyWindows, which turns the version-query records in TWinVerReadings plus registry
 * values into a TWinVer with name, edition, abbreviation, numbers, service pack and code name. It
 * also covers OSClassOf, IsNTClass, IsCitrixPresent and the processor helpers. Builders shape
 * readings the way each family reports them. Nt answers the extended query and NtBasic fails it,
 * while Other builds 9x, CE and other-platform records. Today builds newer systems whose real
 * numbers come through True while the query says 6.2 build 9200. Every row runs on a fresh
 * TFakeRegistry, and Describe flattens the result into one line so each row checks all fields at
 * once.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/FakeRegistry.h"
#include "sysinfo/Citrix.h"
#include "sysinfo/NumWinVer.h"
#include "sysinfo/SystemInfo.h"
#include "sysinfo/WinVer.h"

namespace {

// Pads the service-pack text with zero bytes to the 128-character field of the version record.
// Callers keep csd at 128 characters or fewer, since the size subtraction is unsigned.
std::string Field(const std::string& text) { return text + std::string(128 - text.size(), '\0'); }

// Every record built here reports a successful query; rows that need a failed one clear Ok
// afterwards.
TVersionReading Record(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build, const std::string& csd) {
    TVersionReading r;
    r.Ok = true;
    r.PlatformId = platform;
    r.MajorVersion = major;
    r.MinorVersion = minor;
    r.BuildNumber = build;
    r.ServicePackField = Field(csd);
    return r;
}

// An NT system whose extended query answered with product type and suite mask.
TWinVerReadings Nt(uint32_t major, uint32_t minor, const std::string& csd, uint8_t productType, uint16_t suite = 0) {
    // The extended record starts as a copy of the basic one, build 2195, so only product type and
    // suite mask set it apart. That 2195 appears in the numbers of every Nt row.
    TWinVerReadings r;
    r.Basic = Record(PlatformNT, major, minor, 2195, csd);
    r.Extended = r.Basic;
    r.Extended.ProductType = productType;
    r.Extended.SuiteMask = suite;
    return r;
}

// An NT system whose extended query failed.
TWinVerReadings NtBasic(uint32_t major, uint32_t minor, const std::string& csd) {
    TWinVerReadings r;
    // Build 1381 marks the rows that went through the failed extended query.
    r.Basic = Record(PlatformNT, major, minor, 1381, csd);
    r.Extended.ProductType = 1;  // whatever was left in the record must not count
    return r;
}

// Leaves both the extended record and True at their defaults.
TWinVerReadings Other(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build, const std::string& csd) {
    TWinVerReadings r;
    r.Basic = Record(platform, major, minor, build, csd);
    return r;
}

// Takes the readings by value so a table row can change one field inline and still pass a complete
// record.
template <typename F>
TWinVerReadings With(TWinVerReadings r, F change) {
    change(r);
    return r;
}

// Name|Edition|EditionAbbr|major.minor.build|ServicePack|CodeName|NT|desktop
std::string Describe(const TWinVer& v) {
    // Flags become "nt"/"-" and "desktop"/"-" so every field has a visible slot, and an empty
    // edition or code name shows as two adjacent bars.
    return v.Name + "|" + v.Edition + "|" + v.EditionAbbr + "|" + std::to_string(v.MajorVersion) + "." +
           std::to_string(v.MinorVersion) + "." + std::to_string(v.BuildNumber) + "|" + v.ServicePack + "|" +
           v.CodeName + "|" + (v.IsNT ? "nt" : "-") + "|" + (v.IsDesktopWindows ? "desktop" : "-");
}

using TSetup = std::function<void(TFakeRegistry&)>;
// Paths the identification reads: the product type text used when the extended record is missing,
// the hotfix key that turns NT 4 service pack 6 into 6a, the 98 SE service-pack uninstall entry,
// and the key whose ProductVersion text adds Terminal Services.
const char* const ProductOptions = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
const char* const Q246009 = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009";
const char* const SpUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ServicePack";
const char* const CitrixKey = "SYSTEM\\CurrentControlSet\\Control\\Citrix";

// One case: readings, a registry setup that may be empty, and the expected Describe line.
struct TRow {
    const char* What;
    TWinVerReadings Readings;
    TSetup Setup;
    std::string Expected;
};

// Each row builds its own empty registry, so setups cannot leak from one row into the next; an
// empty Setup is skipped.
void Check(const std::vector<TRow>& rows) {
    for (const TRow& row : rows) {
        TFakeRegistry registry;
        if (row.Setup) row.Setup(registry);
        EXPECT_EQ(Describe(IdentifyWindows(row.Readings, registry)), row.Expected) << row.What;
    }
}

// Name and code name follow major.minor. The service pack picks among code names for 2000 and XP,
// and nonzero Starter or ServerR2 values change the name. 3.10 matches no code name and 4.1 no
// name at all. The build keeps its low 16 bits, so 0x05010A28 shows as 2600.
TEST(WinVer, NamesAndCodeNamesOfTheNtFamily) {
    Check({
        {"NT 3.51",
         Nt(3, 51, "Service Pack 5", 1),
         {},
         "NT 3.51|Professional|Pro|3.51.2195|Service Pack 5|Daytona|nt|desktop"},
        {"NT 3.50", Nt(3, 50, "", 1), {}, "NT 3.50|Professional|Pro|3.50.2195||Daytona|nt|desktop"},
        {"NT 3.10", Nt(3, 10, "", 1), {}, "NT 3|Professional|Pro|3.10.2195|||nt|desktop"},
        {"NT 4.0",
         Nt(4, 0, "Service Pack 3", 1),
         {},
         "NT|Workstation 4.0|WS 4.0|4.0.2195|Service Pack 3|Cairo|nt|desktop"},
        {"4.1 matches no row", Nt(4, 1, "", 1), {}, "|Workstation 4.0|WS 4.0|4.1.2195|||nt|desktop"},
        {"2000", Nt(5, 0, "Service Pack 4", 1), {}, "2000|Professional|Pro|5.0.2195|Service Pack 4|Neptune|nt|desktop"},
        {"2000 SP1",
         Nt(5, 0, "Service Pack 1", 1),
         {},
         "2000|Professional|Pro|5.0.2195|Service Pack 1|Asteroid|nt|desktop"},
        {"XP", Nt(5, 1, "Service Pack 3", 1), {}, "XP|Professional|Pro|5.1.2195|Service Pack 3|Whistler|nt|desktop"},
        {"XP SP2",
         Nt(5, 1, "Service Pack 2", 1),
         {},
         "XP|Professional|Pro|5.1.2195|Service Pack 2|Springboard|nt|desktop"},
        {"XP starter",
         With(Nt(5, 1, "", 1), [](auto& r) { r.Starter = 1; }),
         {},
         "XP Started Edition|Professional|Pro|5.1.2195||Whistler|nt|desktop"},
        {"XP starter metric 0",
         With(Nt(5, 1, "", 1), [](auto& r) { r.Starter = 0; }),
         {},
         "XP|Professional|Pro|5.1.2195||Whistler|nt|desktop"},
        {"2003", Nt(5, 2, "", 3), {}, "Server 2003|Standart Edition||5.2.2195||Whistler .NET|nt|desktop"},
        {"2003 R2",
         With(Nt(5, 2, "", 3), [](auto& r) { r.ServerR2 = 1; }),
         {},
         "Server 2003 \"R2\"|Standart Edition||5.2.2195||Whistler .NET|nt|desktop"},
        {"Vista", Nt(6, 0, "", 1), {}, "Vista|Professional|Pro|6.0.2195||Longhorn|nt|desktop"},
        {"build masked",
         With(Nt(5, 1, "", 1), [](auto& r) { r.Basic.BuildNumber = 0x05010A28; }),
         {},
         "XP|Professional|Pro|5.1.2600||Whistler|nt|desktop"},
    });
}

// The rows pin these edition rules. Home and embedded need the suite mask to be that bit alone,
// and the NT 4 workstation text wins over the mask. Positive MediaCenter or TabletPC values set
// the edition and, on 5.1, the code name; tablet wins when both are set, and a negative value
// counts as unset. On servers suite bits pick enterprise or datacenter and append BackOffice and
// Small Business words, while web counts only as the whole mask. Product type 2 is a domain
// controller.
TEST(WinVer, EditionsFromProductTypeSuiteMaskAndMetrics) {
    Check({
        {"embedded: whole mask", Nt(5, 1, "", 1, 0x0040), {}, "XP|Embedded|E|5.1.2195||Whistler|nt|desktop"},
        {"home: whole mask", Nt(5, 1, "", 1, 0x0200), {}, "XP|Home Edition|HE|5.1.2195||Whistler|nt|desktop"},
        {"home plus a bit is professional",
         Nt(5, 1, "", 1, 0x0300),
         {},
         "XP|Professional|Pro|5.1.2195||Whistler|nt|desktop"},
        {"NT 4 workstation wins over the mask",
         Nt(4, 0, "", 1, 0x0200),
         {},
         "NT|Workstation 4.0|WS 4.0|4.0.2195||Cairo|nt|desktop"},
        {"XP x64",
         With(Nt(5, 2, "", 1),
              [](auto& r) {
                  // ArchitectureX64 on a 5.2 workstation yields the XP name with the x64 edition;
                  // ServerR2 does not turn it into a server name.
                  r.Architecture = ArchitectureX64;
                  r.ServerR2 = 1;
              }),
         {},
         "XP|Professional x64 Edition|Pro x64|5.2.2195||Whistler|nt|desktop"},
        {"5.2 workstation on x86",
         Nt(5, 2, "", 1),
         {},
         "Server 2003|Professional|Pro|5.2.2195||Whistler .NET|nt|desktop"},
        {"media center",
         With(Nt(5, 1, "Service Pack 2", 1), [](auto& r) { r.MediaCenter = 1; }),
         {},
         "XP|Media Center Edition|Pro|5.1.2195|Service Pack 2|Symphony|nt|desktop"},
        {"media center 6",
         With(Nt(6, 0, "", 1), [](auto& r) { r.MediaCenter = 5; }),
         {},
         "Vista|Media Center Edition|Pro|6.0.2195||Slalom|nt|desktop"},
        {"tablet SP2",
         With(Nt(5, 1, "Service Pack 2", 1), [](auto& r) { r.TabletPC = 1; }),
         {},
         "XP|Tablet PC edition|Pro|5.1.2195|Service Pack 2|Lonestar|nt|desktop"},
        {"tablet after media center",
         With(Nt(5, 1, "", 1), [](auto& r) { r.TabletPC = r.MediaCenter = 1; }),
         {},
         "XP|Tablet PC edition|Pro|5.1.2195||Mira|nt|desktop"},
        {"tablet 6 keeps code name",
         With(Nt(6, 0, "", 1), [](auto& r) { r.TabletPC = 1; }),
         {},
         "Vista|Tablet PC edition|Pro|6.0.2195||Longhorn|nt|desktop"},
        {"negative metric is unset",
         With(Nt(5, 1, "", 1), [](auto& r) { r.TabletPC = -1; }),
         {},
         "XP|Professional|Pro|5.1.2195||Whistler|nt|desktop"},
        {"2003 enterprise x64",
         With(Nt(5, 2, "", 3, 0x0002), [](auto& r) { r.Architecture = ArchitectureX64; }),
         {},
         "Server 2003|Enterprise Edition x64 Edition| x64|5.2.2195||Whistler .NET|nt|desktop"},
        {"2003 datacenter itanium",
         With(Nt(5, 2, "", 3, 0x0082), [](auto& r) { r.Architecture = 6; }),
         {},
         "Server 2003|DataCenter Edition for Itanium-based Systems| Itanium-based|5.2.2195||Whistler .NET|nt|desktop"},
        {"2003 web: whole mask",
         Nt(5, 2, "", 3, 0x0400),
         {},
         "Server 2003|Web Edition||5.2.2195||Whistler .NET|nt|desktop"},
        {"2003 web plus terminal",
         Nt(5, 2, "", 3, 0x0410),
         {},
         "Server 2003|Standart Edition, Terminal Services||5.2.2195||Whistler .NET|nt|desktop"},
        {"2003 small business",
         Nt(5, 2, "", 3, 0x0005),
         {},
         "Server 2003|Standart Edition, BackOffice Server, Small Business Server||5.2.2195||Bobcat|nt|desktop"},
        {"2008 small business restricted",
         Nt(6, 0, "", 3, 0x0020),
         {},
         "Server 2008|Standard, Small Business Server|Std|6.0.2195||Cougar|nt|desktop"},
        {"2000 advanced", Nt(5, 0, "", 3, 0x0002), {}, "2000|Advanced Server|AS|5.0.2195||Neptune|nt|desktop"},
        {"2000 datacenter", Nt(5, 0, "", 3, 0x0082), {}, "2000|DataCenter Server||5.0.2195||Neptune|nt|desktop"},
        {"2000 server", Nt(5, 0, "", 3), {}, "2000|Server||5.0.2195||Neptune|nt|desktop"},
        {"NT 4 enterprise",
         Nt(4, 0, "", 3, 0x0002),
         {},
         "NT|Server 4.0, Enterprise Edition||4.0.2195||Cairo|nt|desktop"},
        {"domain controller", Nt(5, 0, "", 2, 0x0010), {}, "2000|Domen Controller|DC|5.0.2195||Neptune|nt|desktop"},
    });
}

// Terminal Services is added once, whether it comes from suite bit 0x0010 or from a nonempty text
// ProductVersion under CitrixKey. An empty text, a DWORD or a refused key adds nothing, and the
// workstation row ignores the key entirely.
TEST(WinVer, TerminalServicesFromTheSuiteOrCitrix) {
    auto citrix = [](const std::string& version) {
        return TSetup([version](TFakeRegistry& r) { r.Key(CitrixKey).Text("ProductVersion", version); });
    };
    Check({
        {"citrix", Nt(5, 2, "", 3), citrix("4.0"),
         "Server 2003|Standart Edition, Terminal Services||5.2.2195||Whistler .NET|nt|desktop"},
        {"citrix empty", Nt(5, 2, "", 3), citrix(""),
         "Server 2003|Standart Edition||5.2.2195||Whistler .NET|nt|desktop"},
        {"citrix and suite bit: once", Nt(5, 2, "", 3, 0x0010), citrix("4.0"),
         "Server 2003|Standart Edition, Terminal Services||5.2.2195||Whistler .NET|nt|desktop"},
        {"citrix not a text", Nt(5, 2, "", 3), [](TFakeRegistry& r) { r.Key(CitrixKey).DWord("ProductVersion", 4); },
         "Server 2003|Standart Edition||5.2.2195||Whistler .NET|nt|desktop"},
        {"citrix key refused", Nt(5, 2, "", 3),
         [](TFakeRegistry& r) { r.Key(CitrixKey).Text("ProductVersion", "4.0").Denied = true; },
         "Server 2003|Standart Edition||5.2.2195||Whistler .NET|nt|desktop"},
        {"workstation never asks", Nt(5, 1, "", 1), citrix("4.0"), "XP|Professional|Pro|5.1.2195||Whistler|nt|desktop"},
    });
    // No key means absent, while an expandable-string ProductVersion of any text counts as
    // present.
    TFakeRegistry registry;
    EXPECT_FALSE(IsCitrixPresent(registry));
    registry.Key(CitrixKey).Text("ProductVersion", "x", RegTypeExpandString);
    EXPECT_TRUE(IsCitrixPresent(registry));
}

// With the extended query failed, the ProductType text under ProductOptions picks edition and
// abbreviation. The rows pin that the match ignores case ("ac" gives Workstation) and that "NT",
// fitting several entries, gives a mixed result. Empty, unknown, missing or non-text values leave
// both empty. On 6.0 this path also names the system a server.
TEST(WinVer, EditionFromProductOptionsWithoutTheExtendedRecord) {
    auto type = [](const std::string& value) {
        return TSetup([value](TFakeRegistry& r) { r.Key(ProductOptions).Text("ProductType", value); });
    };
    Check({
        {"WinNT", NtBasic(4, 0, ""), type("WinNT"), "NT|Professional|Pro|4.0.1381||Cairo|nt|desktop"},
        {"ServerNT", NtBasic(4, 0, ""), type("ServerNT"), "NT|Advanced Server|AS|4.0.1381||Cairo|nt|desktop"},
        {"LanmanNT", NtBasic(4, 0, ""), type("LanmanNT"), "NT|Server||4.0.1381||Cairo|nt|desktop"},
        {"NT matches three", NtBasic(4, 0, ""), type("NT"), "NT|Server|AS|4.0.1381||Cairo|nt|desktop"},
        {"AC", NtBasic(4, 0, ""), type("ac"), "NT|Workstation|WS|4.0.1381||Cairo|nt|desktop"},
        {"empty", NtBasic(4, 0, ""), type(""), "NT|||4.0.1381||Cairo|nt|desktop"},
        {"unknown", NtBasic(4, 0, ""), type("Terminal"), "NT|||4.0.1381||Cairo|nt|desktop"},
        {"no key", NtBasic(4, 0, ""), {}, "NT|||4.0.1381||Cairo|nt|desktop"},
        {"not a text", NtBasic(4, 0, ""), [](TFakeRegistry& r) { r.Key(ProductOptions).DWord("ProductType", 1); },
         "NT|||4.0.1381||Cairo|nt|desktop"},
        {"6.0 without product type is a server", NtBasic(6, 0, ""), type("WinNT"),
         "Server 2008|Professional|Pro|6.0.1381||Longhorn|nt|desktop"},
    });
}

// On NT 4, a trimmed "Service Pack 6" becomes 6a when the Q246009 key can be opened. A text
// already ending in 6a, another version and a refused key leave the text as it stands.
TEST(WinVer, ServicePack6aOnNt4) {
    auto hotfix = TSetup([](TFakeRegistry& r) { r.Key(Q246009); });
    Check({
        {"6 with Q246009", Nt(4, 0, "Service Pack 6", 1), hotfix,
         "NT|Workstation 4.0|WS 4.0|4.0.2195|Service Pack 6a|Cairo|nt|desktop"},
        {"6 without",
         Nt(4, 0, "Service Pack 6", 1),
         {},
         "NT|Workstation 4.0|WS 4.0|4.0.2195|Service Pack 6|Cairo|nt|desktop"},
        {"blanks trimmed", Nt(4, 0, " Service Pack 6\t", 1), hotfix,
         "NT|Workstation 4.0|WS 4.0|4.0.2195|Service Pack 6a|Cairo|nt|desktop"},
        // The system's own 6a gets no second letter.
        {"6a stays 6a", Nt(4, 0, "Service Pack 6a", 1), hotfix,
         "NT|Workstation 4.0|WS 4.0|4.0.2195|Service Pack 6a|Cairo|nt|desktop"},
        {"6a trimmed", Nt(4, 0, "Service Pack 6a ", 1), hotfix,
         "NT|Workstation 4.0|WS 4.0|4.0.2195|Service Pack 6a|Cairo|nt|desktop"},
        {"not NT 4", Nt(5, 0, "Service Pack 6", 1), hotfix,
         "2000|Professional|Pro|5.0.2195|Service Pack 6|Neptune|nt|desktop"},
        {"key refused", Nt(4, 0, "Service Pack 6", 1), [](TFakeRegistry& r) { r.Key(Q246009).Denied = true; },
         "NT|Workstation 4.0|WS 4.0|4.0.2195|Service Pack 6|Cairo|nt|desktop"},
    });
}

// The first letter of the trimmed service-pack field picks the 9x edition. A on 4.0 is OSR1, B or
// C is OSR2 with the second code name, and A on 4.10 is Second Edition. The build keeps its low 16
// bits, so 0x040003B6 shows as 950. When the 98 SE uninstall key exists, the text after the letter
// comes from its DisplayName, from "Service" on and without the "(Remove Only)" parts. With no
// usable name it falls back to "Service Pack 1". Expected texts keep their exact blanks.
TEST(WinVer, The9xFamily) {
    auto uninstall = [](const char* name) {
        return TSetup([name](TFakeRegistry& r) {
            // The key is created even without a name, so the row passing nullptr shows that the
            // key alone adds "Service Pack 1".
            TFakeRegistry::TNode& key = r.Key(SpUninstall);
            if (name) key.Text("DisplayName", name);
        });
    };
    Check({
        {"95", Other(1, 4, 0, 0x040003B6, ""), {}, "95|||4.0.950| |Chicago|-|desktop"},
        {"95 A", Other(1, 4, 0, 950, " A "), {}, "95|OSR1||4.0.950|A Service Pack|Chicago|-|desktop"},
        {"95 B", Other(1, 4, 0, 950, " B"), {}, "95|OSR2||4.0.950|B |Detroit|-|desktop"},
        {"95 C", Other(1, 4, 0, 1212, " C"), {}, "95|OSR2||4.0.1212|C |Detroit|-|desktop"},
        {"98", Other(1, 4, 10, 1998, " "), {}, "98|||4.10.1998| |Memphis|-|desktop"},
        {"98 SE", Other(1, 4, 10, 2222, " A "), {}, "98|Second Edition|SE|4.10.2222|A |Memphis|-|desktop"},
        {"98 SE key without name", Other(1, 4, 10, 2222, " A "), uninstall(nullptr),
         "98|Second Edition|SE|4.10.2222|A Service Pack 1|Memphis|-|desktop"},
        {"98 SE key with name", Other(1, 4, 10, 2222, " A "),
         uninstall("Windows 98 Second Edition Service Pack 1 (Remove Only)"),
         "98|Second Edition|SE|4.10.2222|A Service Pack 1 |Memphis|-|desktop"},
        {"98 SE name without Service", Other(1, 4, 10, 2222, " A "), uninstall("Update (Remove Only)(Remove Only)"),
         "98|Second Edition|SE|4.10.2222|A Update |Memphis|-|desktop"},
        {"98 SE name not text", Other(1, 4, 10, 2222, " A "),
         [](TFakeRegistry& r) { r.Key(SpUninstall).DWord("DisplayName", 1); },
         "98|Second Edition|SE|4.10.2222|A Service Pack 1|Memphis|-|desktop"},
        {"Me", Other(1, 4, 90, 3000, " "), {}, "Me|||4.90.3000| |Georgia|-|desktop"},
        {"4.20", Other(1, 4, 20, 1, ""), {}, "|||4.20.1| ||-|desktop"},
    });
}

// Win32s, CE and unknown platforms are not desktop Windows. Win32s and platform 7 show 0.0.0,
// while CE keeps its numbers, builds cut to 16 bits, and takes its code name from major.minor. A
// failed query leaves every field empty yet still counts as desktop.
TEST(WinVer, OtherPlatformsAreNoDesktopWindows) {
    Check({
        {"Win32s", Other(0, 3, 10, 0x0A00, "x"), {}, "3.1x|(Win32s)||0.0.0||Janus/SnowBall|-|-"},
        {"CE 2.0", Other(3, 2, 0, 7, " sp "), {}, "CE|||2.0.7| sp |Birch|-|-"},
        {"CE 2.11", Other(3, 2, 11, 7, ""), {}, "CE|||2.11.7||Alder|-|-"},
        {"CE 3", Other(3, 3, 0, 0x10000 + 9348, ""), {}, "CE|||3.0.9348||Cedar|-|-"},
        {"CE 4.0", Other(3, 4, 0, 1, ""), {}, "CE|||4.0.1||Talisker|-|-"},
        {"CE 4.1", Other(3, 4, 1, 1, ""), {}, "CE|||4.1.1||Jameson|-|-"},
        {"CE 4.2", Other(3, 4, 2, 1, ""), {}, "CE|||4.2.1||McKendric|-|-"},
        {"CE 4.3", Other(3, 4, 3, 1, ""), {}, "CE|||4.3.1|||-|-"},
        {"CE 5", Other(3, 5, 2, 1, ""), {}, "CE|||5.2.1||McCallan|-|-"},
        {"CE 6", Other(3, 6, 0, 1, ""), {}, "CE|||6.0.1|||-|-"},
        {"platform 7", Other(7, 9, 9, 9, "x"), {}, "Linux may be.|||0.0.0||Tux Family|-|-"},
        {"query failed",
         With(Other(2, 5, 1, 2600, ""), [](auto& r) { r.Basic.Ok = false; }),
         {},
         "|||0.0.0|||-|desktop"},
    });
}

// Platform 2 is classed by major.minor. The other platforms look only for 4.10 and 4.90, so a CE
// record reporting 4.10 counts as Windows98 and 9x 4.0 as OtherNonNt. A default-built record is
// Unknown. GetInstallDate takes these classes to choose its key and value format.
TEST(WinVer, OsClass) {
    struct Row {
        TVersionReading Basic;
        TOSClass Class;
    } rows[] = {
        {Record(1, 4, 0, 0, ""), TOSClass::OtherNonNt},   {Record(1, 4, 10, 0, ""), TOSClass::Windows98},
        {Record(1, 4, 90, 0, ""), TOSClass::WindowsMe},   {Record(1, 5, 0, 0, ""), TOSClass::OtherNonNt},
        {Record(0, 3, 10, 0, ""), TOSClass::OtherNonNt},  {Record(3, 4, 10, 0, ""), TOSClass::Windows98},
        {Record(2, 3, 51, 0, ""), TOSClass::NtUpTo4},     {Record(2, 4, 0, 0, ""), TOSClass::NtUpTo4},
        {Record(2, 5, 0, 0, ""), TOSClass::Nt50},         {Record(2, 5, 1, 0, ""), TOSClass::Nt5x},
        {Record(2, 5, 2, 0, ""), TOSClass::Nt5x},         {Record(2, 6, 0, 0, ""), TOSClass::Nt6AndLater},
        {Record(2, 10, 0, 0, ""), TOSClass::Nt6AndLater}, {TVersionReading(), TOSClass::Unknown},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OSClassOf(row.Basic), row.Class)
            << row.Basic.PlatformId << " " << row.Basic.MajorVersion << "." << row.Basic.MinorVersion;
    // Exactly the four NT classes answer true.
    for (TOSClass c : {TOSClass::NtUpTo4, TOSClass::Nt50, TOSClass::Nt5x, TOSClass::Nt6AndLater})
        EXPECT_TRUE(IsNTClass(c)) << int(c);
    for (TOSClass c : {TOSClass::OtherNonNt, TOSClass::Windows98, TOSClass::WindowsMe, TOSClass::Unknown})
        EXPECT_FALSE(IsNTClass(c)) << int(c);
}

// Today's Windows as RtlGetVersion tells it; the version query says 6.2 build
// 9200 to a program that declares nothing newer.
TWinVerReadings Today(uint32_t major, uint32_t minor, uint32_t build, uint8_t productType, uint16_t suite = 0,
                      const std::string& csd = "") {
    // Product type, suite and service pack come from the query side; True carries the real
    // numbers, and Status 0 marks the call as successful.
    TWinVerReadings r = Nt(6, 2, csd, productType, suite);
    r.Basic.BuildNumber = r.Extended.BuildNumber = 9200;
    r.True.Found = true;
    r.True.Status = 0;
    r.True.MajorVersion = major;
    r.True.MinorVersion = minor;
    r.True.BuildNumber = build;
    return r;
}

// The key holding EditionID, DisplayVersion and ReleaseId, the same path GetInstallDate reads on
// NT.
const char* const NtCurrent = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Text values of the NT key.
TSetup NtTexts(std::vector<std::pair<std::string, std::string>> values) {
    // The pairs are captured by value because the setup runs later, inside Check, after this call
    // has returned.
    return [values](TFakeRegistry& r) {
        TFakeRegistry::TNode& key = r.Key(NtCurrent);
        for (const auto& value : values) key.Text(value.first, value.second);
    };
}
TSetup EditionId(const std::string& id) { return NtTexts({{"EditionID", id}}); }

// With real numbers, 6.0 to 6.3 name desktops and servers separately, and 6.4 has no name or code
// name. Majors above 6 other than 10 share a generic name and code name. From 6.0 on, servers take
// the short edition texts with an abbreviation, such as Standard and Std, instead of the 2003
// wording.
TEST(WinVer, NamesAndCodeNamesOfTodaysVersions) {
    Check({
        {"Vista", Today(6, 0, 6002, 1), {}, "Vista|Professional|Pro|6.0.6002||Longhorn|nt|desktop"},
        {"Server 2008", Today(6, 0, 6003, 3), {}, "Server 2008|Standard|Std|6.0.6003||Longhorn|nt|desktop"},
        {"7",
         Today(6, 1, 7601, 1, 0, "Service Pack 1"),
         {},
         "7|Professional|Pro|6.1.7601|Service Pack 1|Vienna|nt|desktop"},
        {"2008 R2", Today(6, 1, 7601, 3), {}, "Server 2008 R2|Standard|Std|6.1.7601||Server 7|nt|desktop"},
        {"2008 R2 domain controller",
         Today(6, 1, 7601, 2),
         {},
         "Server 2008 R2|Domen Controller|DC|6.1.7601||Server 7|nt|desktop"},
        {"8", Today(6, 2, 9200, 1), {}, "8|Professional|Pro|6.2.9200|||nt|desktop"},
        {"2012", Today(6, 2, 9200, 3), {}, "Server 2012|Standard|Std|6.2.9200||Server 8|nt|desktop"},
        {"8.1", Today(6, 3, 9600, 1), {}, "8.1|Professional|Pro|6.3.9600||Blue|nt|desktop"},
        {"2012 R2", Today(6, 3, 9600, 3), {}, "Server 2012 R2|Standard|Std|6.3.9600||Server Blue|nt|desktop"},
        {"6.4 has no row", Today(6, 4, 9841, 1), {}, "|Professional|Pro|6.4.9841|||nt|desktop"},
        {"6.4 server has no row", Today(6, 4, 9841, 3), {}, "|Standard|Std|6.4.9841|||nt|desktop"},
        {"10.1", Today(10, 1, 30000, 1), {}, "Windows NT family|Professional|Pro|10.1.30000||Future|nt|desktop"},
        {"7.0", Today(7, 0, 1, 3), {}, "Windows NT family|Standard|Std|7.0.1||Future|nt|desktop"},
        {"11.0", Today(11, 0, 1, 1), {}, "Windows NT family|Professional|Pro|11.0.1||Future|nt|desktop"},
    });
}

// 10.0 is split by build. Desktops become 11 from 22000, and servers step to 2019 at 17763, 2022
// at 20348 and 2025 at 26100. Code names change at each listed boundary, and the rows just below a
// boundary, such as 10585 or 17762, show the older name still holds. Build 0 falls into the first
// range.
TEST(WinVer, TenIsNamedByItsBuild) {
    struct Row {
        uint32_t Build;
        const char *Desktop, *Server, *CodeName;
    } rows[] = {
        {10240, "10", "Server 2016", "Threshold 1"},  {10585, "10", "Server 2016", "Threshold 1"},
        {10586, "10", "Server 2016", "Threshold 2"},  {14393, "10", "Server 2016", "Redstone 1"},
        {15063, "10", "Server 2016", "Redstone 2"},   {16299, "10", "Server 2016", "Redstone 3"},
        {17134, "10", "Server 2016", "Redstone 4"},   {17762, "10", "Server 2016", "Redstone 4"},
        {17763, "10", "Server 2019", "Redstone 5"},   {18362, "10", "Server 2019", "19H1"},
        {18363, "10", "Server 2019", "19H2"},         {19041, "10", "Server 2019", "Vibranium"},
        {19045, "10", "Server 2019", "Vibranium"},    {20347, "10", "Server 2019", "Vibranium"},
        {20348, "10", "Server 2022", "Iron"},         {21999, "10", "Server 2022", "Iron"},
        {22000, "11", "Server 2022", "Sun Valley"},   {22621, "11", "Server 2022", "Sun Valley 2"},
        {22631, "11", "Server 2022", "Sun Valley 3"}, {26099, "11", "Server 2022", "Sun Valley 3"},
        {26100, "11", "Server 2025", "Germanium"},    {27000, "11", "Server 2025", "Germanium"},
        {0, "10", "Server 2016", "Threshold 1"},
    };
    for (const Row& row : rows) {
        TFakeRegistry registry;
        // Both product types share one empty registry, so no EditionID or feature-update text
        // reaches the result.
        const std::string numbers = "|10.0." + std::to_string(row.Build) + "||";
        EXPECT_EQ(Describe(IdentifyWindows(Today(10, 0, row.Build, 1), registry)),
                  row.Desktop + std::string("|Professional|Pro") + numbers + row.CodeName + "|nt|desktop")
            << row.Build;
        EXPECT_EQ(Describe(IdentifyWindows(Today(10, 0, row.Build, 3), registry)),
                  row.Server + std::string("|Standard|Std") + numbers + row.CodeName + "|nt|desktop")
            << row.Build;
    }
}

// The real numbers replace the query's only when Found is set, Status is 0 and the system is NT.
// Otherwise the 6.2 build 9200 answer stands and names the system 8. The name compares the full
// build: 0x10000 + 22631 = 88167 is past 26100, so it gets that range's code name while showing
// 22631.
TEST(WinVer, TrueVersionFromNtdll) {
    auto without = [](TWinVerReadings r) {
        r.True.Found = false;
        return r;
    };
    auto failing = [](TWinVerReadings r) {
        // A nonzero status marks the call as failed even though the numbers are filled in.
        r.True.Status = static_cast<int32_t>(0xC0000001u);
        return r;
    };
    Check({
        {"10 told", Today(10, 0, 19045, 1), {}, "10|Professional|Pro|10.0.19045||Vibranium|nt|desktop"},
        {"ntdll without the function", without(Today(10, 0, 19045, 1)), {}, "8|Professional|Pro|6.2.9200|||nt|desktop"},
        {"the function fails", failing(Today(10, 0, 19045, 1)), {}, "8|Professional|Pro|6.2.9200|||nt|desktop"},
        // The name compares the whole build; the build shown keeps 16 bits.
        {"build above 16 bits",
         Today(10, 0, 0x10000 + 22631, 1),
         {},
         "11|Professional|Pro|10.0.22631||Germanium|nt|desktop"},
        {"service pack, product type and suite of the version query",
         Today(6, 1, 7601, 3, 0x0002, "Service Pack 1"),
         {},
         "Server 2008 R2|Enterprise|Ent|6.1.7601|Service Pack 1|Server 7|nt|desktop"},
        {"up to 8 the numbers agree", Today(6, 2, 9200, 1), {}, "8|Professional|Pro|6.2.9200|||nt|desktop"},
        {"9x keeps its own numbers",
         With(Other(1, 4, 10, 1998, " "),
              [](auto& r) {
                  r.True.Found = true;
                  r.True.Status = 0;
                  r.True.MajorVersion = 10;
              }),
         {},
         "98|||4.10.1998| |Memphis|-|desktop"},
    });
}

// Each EditionID maps to a fixed edition and abbreviation. Every row uses the same 10.0 readings,
// so only the registry text differs.
TEST(WinVer, EveryEditionIdOfTheTable) {
    struct Row {
        const char *Id, *Edition, *Abbr;
    } rows[] = {
        {"Starter", "Starter", "St"},
        {"HomeBasic", "Home Basic", "HB"},
        {"HomePremium", "Home Premium", "HP"},
        {"Business", "Business", "Bus"},
        {"Ultimate", "Ultimate", "Ult"},
        {"Core", "Home", "Home"},
        {"CoreN", "Home N", "Home N"},
        {"CoreSingleLanguage", "Home Single Language", "Home SL"},
        {"Professional", "Professional", "Pro"},
        {"ProfessionalN", "Professional N", "Pro N"},
        {"ProfessionalWorkstation", "Pro for Workstations", "Pro WS"},
        {"ProfessionalEducation", "Pro Education", "Pro Edu"},
        {"Enterprise", "Enterprise", "Ent"},
        {"EnterpriseN", "Enterprise N", "Ent N"},
        {"EnterpriseS", "Enterprise LTSC", "Ent LTSC"},
        {"IoTEnterprise", "IoT Enterprise", "IoT Ent"},
        {"IoTEnterpriseS", "IoT Enterprise LTSC", "IoT Ent LTSC"},
        {"Education", "Education", "Edu"},
        {"ServerStandard", "Standard", "Std"},
        {"ServerDatacenter", "Datacenter", "Dc"},
        {"ServerEssentials", "Essentials", "Ess"},
        {"ServerWeb", "Web", "Web"},
        {"ServerEnterprise", "Enterprise", "Ent"},
    };
    for (const Row& row : rows) {
        // A server suite on a workstation adds nothing; the metrics say nothing about these editions.
        TWinVerReadings readings = Today(10, 0, 19045, 1, 0x0094);
        readings.MediaCenter = readings.TabletPC = 1;
        TFakeRegistry registry;
        EditionId(row.Id)(registry);
        EXPECT_EQ(Describe(IdentifyWindows(readings, registry)),
                  std::string("10|") + row.Edition + "|" + row.Abbr + "|10.0.19045||Vibranium|nt|desktop")
            << row.Id;
    }
}

// The id must match exactly. A different case, a trailing blank, a type other than a plain string,
// a text over 64 bytes or a refused key all leave the older rules in place. The 85-byte value with
// a zero after "Core" still reads as Core. Vista ignores the table, while 7 uses it and so loses
// the media center edition and code name. Server suite words, Terminal Services from CitrixKey and
// the domain controller rule still apply after a table edition.
TEST(WinVer, EditionIdAndTheRulesItLeavesStanding) {
    auto typed = [](uint32_t type, const std::string& data) {
        return TSetup([type, data](TFakeRegistry& r) { r.Key(NtCurrent).Raw("EditionID", type, data); });
    };
    auto media = [](TWinVerReadings r) {
        r.MediaCenter = 1;
        return r;
    };
    auto basicOnly = [](TWinVerReadings r) {
        r.Extended = TVersionReading();
        return r;
    };
    // Gives a server product type to the rows whose extended record is cleared, so EditionID can
    // be seen overriding it.
    const TSetup lanman = [](TFakeRegistry& r) {
        r.Key("SYSTEM\\CurrentControlSet\\Control\\ProductOptions").Text("ProductType", "LanmanNT");
    };
    Check({
        {"case matters", Today(10, 0, 19045, 1), EditionId("core"),
         "10|Professional|Pro|10.0.19045||Vibranium|nt|desktop"},
        {"unknown", Today(10, 0, 19045, 1), EditionId("CoreCountrySpecific"),
         "10|Professional|Pro|10.0.19045||Vibranium|nt|desktop"},
        {"blank after the id", Today(10, 0, 19045, 1), EditionId("Core "),
         "10|Professional|Pro|10.0.19045||Vibranium|nt|desktop"},
        {"over 64 bytes", Today(10, 0, 19045, 3), typed(RegTypeString, "ServerDatacenter" + std::string(49, ' ')),
         "Server 2019|Standard|Std|10.0.19045||Vibranium|nt|desktop"},
        {"the text ends at its zero", Today(10, 0, 19045, 1),
         typed(RegTypeString, std::string("Core\0", 5) + std::string(80, 'x')),
         "10|Home|Home|10.0.19045||Vibranium|nt|desktop"},
        {"expandable text is no string here", Today(10, 0, 19045, 1), typed(RegTypeExpandString, "Core"),
         "10|Professional|Pro|10.0.19045||Vibranium|nt|desktop"},
        {"binary", Today(10, 0, 19045, 1), typed(RegTypeBinary, "Core"),
         "10|Professional|Pro|10.0.19045||Vibranium|nt|desktop"},
        {"number", Today(10, 0, 19045, 1), [](TFakeRegistry& r) { r.Key(NtCurrent).DWord("EditionID", 1); },
         "10|Professional|Pro|10.0.19045||Vibranium|nt|desktop"},
        {"key refused", Today(10, 0, 19045, 1),
         [](TFakeRegistry& r) { r.Key(NtCurrent).Text("EditionID", "Core").Denied = true; },
         "10|Professional|Pro|10.0.19045||Vibranium|nt|desktop"},
        {"Vista keeps its editions", Today(6, 0, 6002, 1), EditionId("Ultimate"),
         "Vista|Professional|Pro|6.0.6002||Longhorn|nt|desktop"},
        {"Vista media center", media(Today(6, 0, 6002, 1)), EditionId("HomePremium"),
         "Vista|Media Center Edition|Pro|6.0.6002||Slalom|nt|desktop"},
        {"7 media center without EditionID",
         media(Today(6, 1, 7601, 1)),
         {},
         "7|Media Center Edition|Pro|6.1.7601||Slalom|nt|desktop"},
        {"7 media center with EditionID", media(Today(6, 1, 7601, 1)), EditionId("HomePremium"),
         "7|Home Premium|HP|6.1.7601||Vienna|nt|desktop"},
        {"server suite after a table edition", Today(10, 0, 17763, 3, 0x0014), EditionId("ServerDatacenter"),
         "Server 2019|Datacenter, BackOffice Server, Terminal Services|Dc|10.0.17763||Redstone 5|nt|desktop"},
        {"small business keeps the code name", Today(6, 1, 7601, 3, 0x0020), EditionId("ServerStandard"),
         "Server 2008 R2|Standard, Small Business Server|Std|6.1.7601||Server 7|nt|desktop"},
        {"citrix after a table edition", Today(6, 3, 9600, 3),
         [](TFakeRegistry& r) {
             r.Key(NtCurrent).Text("EditionID", "ServerWeb");
             r.Key(CitrixKey).Text("ProductVersion", "7.0");
         },
         "Server 2012 R2|Web, Terminal Services|Web|6.3.9600||Server Blue|nt|desktop"},
        {"domain controller wins", Today(10, 0, 20348, 2, 0x0010), EditionId("ServerDatacenter"),
         "Server 2022|Domen Controller|DC|10.0.20348||Iron|nt|desktop"},
        {"a workstation edition on a server", Today(10, 0, 20348, 3), EditionId("Professional"),
         "Server 2022|Professional|Pro|10.0.20348||Iron|nt|desktop"},
        {"without the extended record", basicOnly(Today(10, 0, 20348, 3)),
         [&](TFakeRegistry& r) {
             lanman(r);
             r.Key(NtCurrent).Text("EditionID", "ServerStandard");
         },
         "Server 2022|Standard|Std|10.0.20348||Iron|nt|desktop"},
        {"without the extended record nor EditionID", basicOnly(Today(10, 0, 20348, 3)), lanman,
         "Server 2022|Server||10.0.20348||Iron|nt|desktop"},
    });
}

// Without a table edition the suite alone decides. Datacenter wins over enterprise in 0x0082, web
// 0x0400 reads as Standard on 6.x, and an unknown EditionID falls back to these rules. NT 4
// servers keep the older text.
TEST(WinVer, ServersWithoutATableEdition) {
    Check({
        {"datacenter",
         Today(10, 0, 26100, 3, 0x0082),
         {},
         "Server 2025|Datacenter|Dc|10.0.26100||Germanium|nt|desktop"},
        {"enterprise", Today(6, 0, 6002, 3, 0x0002), {}, "Server 2008|Enterprise|Ent|6.0.6002||Longhorn|nt|desktop"},
        {"standard", Today(6, 3, 9600, 3, 0x0400), {}, "Server 2012 R2|Standard|Std|6.3.9600||Server Blue|nt|desktop"},
        {"backoffice and terminal",
         Today(6, 1, 7601, 3, 0x0014),
         {},
         "Server 2008 R2|Standard, BackOffice Server, Terminal Services|Std|6.1.7601||Server 7|nt|desktop"},
        {"unknown EditionID", Today(6, 1, 7601, 3, 0x0080), EditionId("ServerHyperCore"),
         "Server 2008 R2|Datacenter|Dc|6.1.7601||Server 7|nt|desktop"},
        {"NT 4 keeps its text", Nt(4, 0, "", 3), {}, "NT|Server 4.0||4.0.2195||Cairo|nt|desktop"},
    });
}

// On 10.0 read through True, an empty service pack takes DisplayVersion when it is a plain string
// of at most 64 bytes, and ReleaseId otherwise. An empty DisplayVersion still counts. Any nonempty
// service pack, even one blank, is kept. 8.1, and a 10 not seen through True, get nothing.
TEST(WinVer, FeatureUpdateInTheServicePackOfTen) {
    auto raw = [](const char* name, uint32_t type, const std::string& data) {
        // Every raw DisplayVersion comes with ReleaseId "2009", so a row expecting "2009" shows
        // the raw value was rejected.
        return TSetup([=](TFakeRegistry& r) { r.Key(NtCurrent).Raw(name, type, data).Text("ReleaseId", "2009"); });
    };
    // 64 and 65 characters sit on either side of the length limit.
    const std::string long64(64, '7'), long65(65, '7');
    struct Row {
        const char* What;
        TWinVerReadings Readings;
        TSetup Setup;
        std::string ServicePack;
    } rows[] = {
        {"display version first", Today(10, 0, 19045, 1), NtTexts({{"ReleaseId", "2009"}, {"DisplayVersion", "22H2"}}),
         "22H2"},
        {"release id", Today(10, 0, 19041, 1), NtTexts({{"ReleaseId", "2004"}}), "2004"},
        {"neither", Today(10, 0, 19041, 1), NtTexts({{"EditionID", "Core"}}), ""},
        {"no key", Today(10, 0, 19041, 1), {}, ""},
        {"empty display version counts", Today(10, 0, 19045, 1),
         NtTexts({{"DisplayVersion", ""}, {"ReleaseId", "2009"}}), ""},
        {"display version a number", Today(10, 0, 19045, 1), raw("DisplayVersion", RegTypeDWord, "22H2"), "2009"},
        {"display version expandable", Today(10, 0, 19045, 1), raw("DisplayVersion", RegTypeExpandString, "22H2"),
         "2009"},
        {"display version of 64", Today(10, 0, 19045, 1), raw("DisplayVersion", RegTypeString, long64), long64},
        {"display version of 65", Today(10, 0, 19045, 1), raw("DisplayVersion", RegTypeString, long65), "2009"},
        {"11", Today(10, 0, 26100, 1), NtTexts({{"DisplayVersion", "24H2"}}), "24H2"},
        {"server", Today(10, 0, 26100, 3), NtTexts({{"DisplayVersion", "24H2"}}), "24H2"},
        {"a service pack stays", Today(10, 0, 14393, 1, 0, "Service Pack 1"), NtTexts({{"DisplayVersion", "1607"}}),
         "Service Pack 1"},
        {"a blank is a service pack", Today(10, 0, 14393, 1, 0, " "), NtTexts({{"DisplayVersion", "1607"}}), " "},
        {"8.1 has none", Today(6, 3, 9600, 1), NtTexts({{"DisplayVersion", "x"}, {"ReleaseId", "y"}}), ""},
        {"10 unseen: 8 has none", With(Today(10, 0, 19045, 1), [](auto& r) { r.True.Found = false; }),
         NtTexts({{"DisplayVersion", "22H2"}}), ""},
    };
    for (const Row& row : rows) {
        TFakeRegistry registry;
        if (row.Setup) row.Setup(registry);
        // Only the service pack is compared; the other fields are covered by the tables above.
        EXPECT_EQ(IdentifyWindows(row.Readings, registry).ServicePack, row.ServicePack) << row.What;
    }
}

// Architecture comes from the native record when it was read, else from the process's record. The
// count prefers the all-groups total when read and nonzero, then the native count, then the
// process's. ProcessorSystemInfo keeps the process's architecture, level, revision and mask and
// sets the count to that total.
TEST(SystemInformation, TheMachinesArchitectureAndEveryProcessor) {
    // Every record shares level, revision and mask, so only architecture and count tell the views
    // apart.
    auto system = [](uint16_t architecture, uint32_t count) {
        TSystemInfoReading r;
        r.ProcessorArchitecture = architecture;
        r.NumberOfProcessors = count;
        r.ProcessorLevel = 6;
        r.ProcessorRevision = 0x3A09;
        r.ActiveProcessorMask = 0xFFFFFFFFu;
        return r;
    };
    struct Row {
        const char* What;
        TSystemInfoReadings Readings;
        uint16_t Architecture;
        uint32_t Count;
    } rows[] = {
        {"old Windows: the process's answer", {system(0, 2), false, system(9, 8), false, 16}, 0, 2},
        {"native view", {system(0, 32), true, system(9, 48), false, 0}, 9, 48},
        {"all groups", {system(0, 32), true, system(9, 64), true, 96}, 9, 96},
        {"all groups failed", {system(0, 32), true, system(9, 64), true, 0}, 9, 64},
        {"all groups without native", {system(0, 4), false, system(9, 1), true, 6}, 0, 6},
        {"itanium", {system(0, 1), true, system(6, 2), false, 0}, 6, 2},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MachineArchitecture(row.Readings), row.Architecture) << row.What;
        EXPECT_EQ(LogicalProcessorCount(row.Readings), row.Count) << row.What;
        // The processor is identified as the process sees it, with every processor counted.
        const TSystemInfoReading processor = ProcessorSystemInfo(row.Readings);
        EXPECT_EQ(processor.NumberOfProcessors, row.Count) << row.What;
        EXPECT_EQ(processor.ProcessorArchitecture, row.Readings.Process.ProcessorArchitecture) << row.What;
        EXPECT_EQ(processor.ProcessorLevel, 6) << row.What;
        EXPECT_EQ(processor.ProcessorRevision, 0x3A09) << row.What;
        EXPECT_EQ(processor.ActiveProcessorMask, 0xFFFFFFFFu) << row.What;
    }
}

}  // namespace
