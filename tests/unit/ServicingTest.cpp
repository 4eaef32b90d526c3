#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeRegistry.h"
#include "support/FakeServicingFiles.h"
#include "support/FakeSysInfo.h"
#include "sysinfo/HotFix.h"
#include "sysinfo/Servicing.h"
#include "sysinfo/Sources.h"

namespace {

using TLines = std::vector<std::string>;

const char* const Packages = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Component Based Servicing\\Packages";
const char* const Folder = "C:\\WINDOWS\\servicing\\Packages\\";

// A manifest as the servicing stack writes them: BOM, declaration, identity, package.
std::string Manifest(const std::string& packageAttributes, const std::string& name = "Package_for_RollupFix") {
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
           "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v3\" manifestVersion=\"1.0\" copyright=\"x\">\r\n"
           "  <assemblyIdentity name=\"" +
           name +
           "\" version=\"26100.9457.1.0\" processorArchitecture=\"amd64\" language=\"neutral\" "
           "buildType=\"release\" publicKeyToken=\"31bf3856ad364e35\" />\r\n"
           "  <package " +
           packageAttributes +
           ">\r\n    <parent buildCompare=\"EQ\" integrate=\"separate\" disposition=\"detect\"/>\r\n"
           "  </package>\r\n</assembly>\r\n";
}

struct TManifestCase {
    const char* Why;
    std::string Bytes;
    bool Read;
    const char* Identifier;
    const char* ReleaseType;
};

TEST(Servicing, ManifestsFirstPackageElement) {
    const TManifestCase cases[] = {
        {"a monthly rollup of 2026",
         Manifest("identifier=\"KB5129195\" releaseType=\"Security Update\" restart=\"possible\""), true, "KB5129195",
         "Security Update"},
        {"single quotes, spaces around =", Manifest("releaseType = 'Hotfix' identifier= 'KB1'"), true, "KB1", "Hotfix"},
        {"no release type", Manifest("identifier=\"KB2\""), true, "KB2", ""},
        {"no identifier: a language pack", Manifest("releaseType=\"Language Pack\""), true, "", "Language Pack"},
        {"no attributes", "<package>", true, "", ""},
        {"self-closing", "<package identifier='KB3' releaseType='Update'/>", true, "KB3", "Update"},
        {"the first of a repeated attribute", "<package identifier='KB4' identifier='KB5'>", true, "KB4", ""},
        {"entities and line breaks", "<package releaseType='Feature &amp; &quot;Pack&quot;\r\nx &bogus;'>", true, "",
         "Feature & \"Pack\"  x &bogus;"},
        {"another element of that stem first", "<packageExtended identifier='KB6'/><package identifier='KB7'>", true,
         "KB7", ""},
        {"a package element in a comment", "<!-- <package identifier='KB8'> --><package identifier='KB9'>", true, "KB9",
         ""},
        {"only the first package element", "<package identifier='KB10'/><package identifier='KB11'/>", true, "KB10",
         ""},
        {"no package element", "<?xml version='1.0'?><assembly><assemblyIdentity name='p'/></assembly>", false, "", ""},
        {"the element without its end", "<package identifier='KB12' releaseType='Update'", false, "", ""},
        {"a value without its closing quote", "<package identifier='KB13>", false, "", ""},
        {"an attribute without quotes", "<package identifier=KB14 releaseType='Update'>", false, "", ""},
        {"an attribute without a value", "<package identifier releaseType='Update'>", false, "", ""},
        {"a stray slash", "<package / identifier='KB15'>", false, "", ""},
        {"an unclosed comment", "<!-- <package identifier='KB16'>", false, "", ""},
        {"the stem at the very end", "<package", false, "", ""},
        {"UTF-16", std::string("<\0p\0a\0c\0k\0a\0g\0e\0 \0>\0", 20), false, "", ""},
        {"empty", "", false, "", ""},
    };
    for (const TManifestCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TManifestPackage package;
        package.Identifier = "stale";
        EXPECT_EQ(ParseManifest(c.Bytes, package), c.Read);
        EXPECT_EQ(package.Identifier, c.Identifier);
        EXPECT_EQ(package.ReleaseType, c.ReleaseType);
    }
}

TEST(Servicing, UpdateNumbersFromIdentifiersAndNames) {
    const std::pair<const char*, const char*> identifiers[] = {{"KB5034441", "KB5034441"},
                                                               {"kb1", "KB1"},
                                                               {" Kb123456789\t", "KB123456789"},
                                                               {"KB1234567890", ""},
                                                               {"KB", ""},
                                                               {"KB12a", ""},
                                                               {"Q123456", ""},
                                                               {"KB 5", ""},
                                                               {"", ""}};
    for (const auto& [identifier, number] : identifiers) EXPECT_EQ(UpdateNumber(identifier), number) << identifier;

    const std::pair<const char*, const char*> names[] = {
        {"Package_for_KB5034441~31bf3856ad364e35~amd64~~10.0.1.0", "KB5034441"},
        {"Package_12_for_KB4474419~31bf3856ad364e35~amd64~~6.1.3.2", "KB4474419"},
        {"Package_980_for_kb4474419~", "KB4474419"},
        {"Package_for_RollupFix~31bf3856ad364e35~amd64~~26100.2605.1.7", ""},
        {"Package_for_ServicingStack_2700~31bf3856ad364e35~amd64~~26100.2700.1.1", ""},
        {"Package_for_KB5034441", ""},  // no "~" after the digits
        {"Package_for_KB~", ""},
        {"Package_for_KB1234567890~", ""},  // ten digits
        {"Package_for_KB12x~", ""},
        {"Package_for_KBx~Package_for_KB77~", "KB77"},  // the first that is followed by digits and "~"
        {"_for_KB1~", "KB1"},
        {"", ""}};
    for (const auto& [name, number] : names) EXPECT_EQ(UpdateNumberInName(name), number) << name;
}

TEST(Servicing, ManifestPathsAndFolder) {
    EXPECT_EQ(ServicingFolder({true, 0, "C:\\WINDOWS"}), Folder);
    EXPECT_EQ(ServicingFolder({true, 0, "D:\\"}), "D:\\servicing\\Packages\\");
    EXPECT_EQ(ServicingFolder({true, 0, std::string("E:\\W\0junk", 9)}), "E:\\W\\servicing\\Packages\\");
    EXPECT_EQ(ServicingFolder({false, 0, "C:\\WINDOWS"}), "");
    EXPECT_EQ(ServicingFolder({true, 2, "C:\\WINDOWS"}), "");
    EXPECT_EQ(ServicingFolder({true, 0, ""}), "");

    const std::string longest(200, 'a');
    EXPECT_EQ(ManifestPath(Folder, "P~1~x86~~6.0"), std::string(Folder) + "P~1~x86~~6.0.mum");
    EXPECT_EQ(ManifestPath(Folder, longest), std::string(Folder) + longest + ".mum");
    EXPECT_EQ(ManifestPath(Folder, longest + "a"), "");
    EXPECT_EQ(ManifestPath(Folder, ""), "");
    EXPECT_EQ(ManifestPath("", "P"), "");
    EXPECT_EQ(ManifestPath(Folder, "P\x7F\xE9"), std::string(Folder) + "P\x7F\xE9.mum");
    for (const char c : std::string("\\/:*?\"<>|\x01\x1F\t", 12))
        EXPECT_EQ(ManifestPath(Folder, std::string("P") + c), "") << int(c);
    EXPECT_EQ(ManifestPath(Folder, std::string("P\0", 2)), "");
}

TEST(Servicing, TheTrueVersionDecides) {
    auto readings = [](bool ok, uint32_t platform, uint32_t major, bool rtl, int32_t status, uint32_t trueMajor) {
        TWinVerReadings r;
        r.Basic.Ok = ok;
        r.Basic.PlatformId = platform;
        r.Basic.MajorVersion = major;
        r.True.Found = rtl;
        r.True.Status = status;
        r.True.MajorVersion = trueMajor;
        return r;
    };
    // Vista without ntdll's answer; 8.1 told 6.2 and the truth; XP in a compatibility
    // mode on 10; 10 whose ntdll failed and told 5; XP; 98 and a record that failed.
    EXPECT_TRUE(KeepsServicingStore(readings(true, PlatformNT, 6, false, -1, 0)));
    EXPECT_TRUE(KeepsServicingStore(readings(true, PlatformNT, 6, true, 0, 10)));
    EXPECT_TRUE(KeepsServicingStore(readings(true, PlatformNT, 5, true, 0, 10)));
    EXPECT_FALSE(KeepsServicingStore(readings(true, PlatformNT, 5, true, 1, 10)));
    EXPECT_FALSE(KeepsServicingStore(readings(true, PlatformNT, 6, true, 0, 5)));
    EXPECT_FALSE(KeepsServicingStore(readings(true, PlatformNT, 5, false, -1, 0)));
    EXPECT_FALSE(KeepsServicingStore(readings(true, PlatformWin9x, 4, true, 0, 10)));
    EXPECT_FALSE(KeepsServicingStore(readings(false, PlatformNT, 10, true, 0, 10)));
}

// A machine's servicing store: package keys with their state and manifests.
struct TStore {
    TFakeRegistry Registry;
    TFakeServicingFiles Files;

    TFakeRegistry::TNode& Package(const std::string& name, uint32_t state) {
        return Registry.Key(std::string(Packages) + "\\" + name).DWord("CurrentState", state);
    }
    void WriteManifest(const std::string& name, const std::string& attributes) {
        Files.Write(std::string(Folder) + name + ".mum", Manifest(attributes, name.substr(0, name.find('~'))));
    }
    TLines Updates() {
        TLines lines;
        for (const THotFixEntry& e : CollectServicingUpdates(Registry, Files))
            lines.push_back(e.Name + "=" + e.Description);
        return lines;
    }
};

const char* const Rollup = "Package_for_RollupFix~31bf3856ad364e35~amd64~~26100.2605.1.7";
const char* const OldRollup = "Package_for_RollupFix~31bf3856ad364e35~amd64~~26100.2314.1.10";
const char* const Stack = "Package_for_ServicingStack_2700~31bf3856ad364e35~amd64~~26100.2700.1.1";
const char* const DotNet = "Package_for_DotNetRollup_481~31bf3856ad364e35~amd64~~10.0.9290.1";
const char* const Plain = "Package_for_KB5034441~31bf3856ad364e35~amd64~~10.0.1.0";
const char* const Language = "Microsoft-Windows-Client-LanguagePack-Package~31bf3856ad364e35~amd64~de-DE~10.0.26100.1";

TEST(Servicing, EachKindOfPackageOfAWindows10Machine) {
    TStore s;
    s.Package(Rollup, PackageInstalled);
    s.WriteManifest(Rollup, "identifier=\"KB5129195\" releaseType=\"Security Update\" restart=\"possible\"");
    s.Package(OldRollup, 0x50);  // superseded
    s.WriteManifest(OldRollup, "identifier=\"KB5048667\" releaseType=\"Security Update\"");
    s.Package(Stack, PackagePermanent);
    s.WriteManifest(Stack, "identifier=\"KB5050575\" releaseType=\"Update\"");
    s.Package(DotNet, PackageInstalled);
    s.WriteManifest(DotNet, "identifier=\"KB5049622\" releaseType=\" Update \"");
    s.Package(Plain, PackageInstalled);
    s.WriteManifest(Plain, "identifier=\"kb5034441\" releaseType=\"Hotfix\"");
    s.Package(Language, PackageInstalled);
    s.WriteManifest(Language, "releaseType=\"Language Pack\"");
    s.Package("Package_for_KB5000010~31bf3856ad364e35~amd64~~1.0", 0x40);  // staged
    s.WriteManifest("Package_for_KB5000010~31bf3856ad364e35~amd64~~1.0", "identifier='KB5000010'");
    // Installed, manifest missing: the name tells the number; without one, nothing.
    s.Package("Package_for_KB5000020~31bf3856ad364e35~amd64~~1.0", PackageInstalled);
    s.Package("Package_for_WinREFix~31bf3856ad364e35~amd64~~1.0", PackageInstalled);
    // A manifest that is refused, one without a package element, one whose package names no KB.
    s.Package("Package_for_KB5000030~31bf3856ad364e35~amd64~~1.0", PackageInstalled);
    s.Files.Refused[std::string(Folder) + "Package_for_KB5000030~31bf3856ad364e35~amd64~~1.0.mum"] =
        TFakeServicingFiles::AccessDenied;
    s.Package("Package_for_KB5000040~31bf3856ad364e35~amd64~~1.0", PackageInstalled);
    s.Files.Write(std::string(Folder) + "Package_for_KB5000040~31bf3856ad364e35~amd64~~1.0.mum", "\x01\x02 binary");
    s.Package("Package_for_KB5000050~31bf3856ad364e35~amd64~~1.0", PackageInstalled);
    s.WriteManifest("Package_for_KB5000050~31bf3856ad364e35~amd64~~1.0", "identifier='Foundation'");
    EXPECT_EQ(s.Updates(), (TLines{"KB5129195=Security Update", "KB5050575=Update", "KB5049622=Update",
                                   "KB5034441=Hotfix", "KB5000020=Update", "KB5000030=Update", "KB5000040=Update"}));
    // Packages not installed have no manifest read.
    for (const std::string& read : s.Files.Reads) {
        EXPECT_EQ(read.find(OldRollup), std::string::npos);
        EXPECT_EQ(read.find("KB5000010"), std::string::npos);
    }
    EXPECT_EQ(s.Files.Reads.size(), 10u);
    EXPECT_EQ(s.Files.FolderReads, 1);
}

TEST(Servicing, OnlyInstalledAndPermanentDWordStatesCount) {
    struct TStateCase {
        const char* Why;
        uint32_t Type;
        std::string Data;
        bool Counts;
    };
    auto dword = [](uint32_t n) {
        return std::string{char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF), char(n >> 24 & 0xFF)};
    };
    const TStateCase cases[] = {
        {"installed", RegTypeDWord, dword(0x70), true},
        {"permanent", RegTypeDWord, dword(0x80), true},
        {"absent", RegTypeDWord, dword(0), false},
        {"staged", RegTypeDWord, dword(0x40), false},
        {"superseded", RegTypeDWord, dword(0x50), false},
        {"install pending", RegTypeDWord, dword(0x65), false},
        {"uninstall pending", RegTypeDWord, dword(0x60), false},
        {"broken, negative", RegTypeDWord, dword(0xFFFFFFF0u), false},
        {"0x70 in the high word", RegTypeDWord, dword(0x700000), false},
        {"text", RegTypeString, std::string("112\0", 4), false},
        {"binary of a DWORD's bytes", RegTypeBinary, dword(0x70), false},
        {"a DWORD of three bytes", RegTypeDWord, dword(0x70).substr(0, 3), false},
        {"a DWORD of eight bytes", RegTypeDWord, dword(0x70) + dword(0), false},
    };
    for (const TStateCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TStore s;
        s.Registry.Key(std::string(Packages) + "\\" + Plain).Raw("CurrentState", c.Type, c.Data);
        s.WriteManifest(Plain, "identifier='KB5034441' releaseType='Update'");
        EXPECT_EQ(s.Updates(), c.Counts ? TLines{"KB5034441=Update"} : TLines{});
    }
    TStore s;
    s.Registry.Key(std::string(Packages) + "\\Package_for_KB1~").Text("Other", "x");  // no state
    s.Package("Package_for_KB2~", PackageInstalled).Denied = true;  // does not open
    s.Package("Package_for_KB3~", PackageInstalled);
    EXPECT_EQ(s.Updates(), (TLines{"KB3=Update"}));
}

// A listing that stops on an error (here the key deleted meanwhile) still gives the
// packages listed before it; one that fails at once gives none.
TEST(Servicing, APackageListingThatStopsKeepsThePackagesListed) {
    const struct {
        size_t Listed;
        TLines Updates;
    } rows[] = {
        {0, {}},
        {1, {"KB1=Update"}},
        {2, {"KB1=Update", "KB2=Update"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Listed);
        TStore s;
        s.Package("Package_for_KB1~", PackageInstalled);
        s.Package("Package_for_KB2~", PackageInstalled);
        s.Package("Package_for_KB3~", PackageInstalled);
        TFakeRegistry::TNode& packages = s.Registry.Key(Packages);
        packages.ListingStopsWith = TFakeRegistry::KeyDeletedStatus;
        packages.ListedBeforeStop = row.Listed;
        EXPECT_EQ(s.Updates(), row.Updates);
    }
}

TEST(Servicing, OneManifestPerUpdateOfAWindows7Machine) {
    TStore s;
    // The first part is superseded, the second's manifest is missing, the third
    // gives the update; the rest are skipped without being opened.
    const std::string stem = "_for_KB4474419~31bf3856ad364e35~amd64~~6.1.3.2";
    s.Package("Package_1" + stem, 0x50);
    s.WriteManifest("Package_1" + stem, "identifier='KB4474419' releaseType='Security Update'");
    s.Package("Package_2" + stem, PackageInstalled);
    s.Package("Package_3" + stem, PackageInstalled);
    s.WriteManifest("Package_3" + stem, "identifier='KB4474419' releaseType='Security Update'");
    for (int i = 4; i <= 980; ++i) {
        s.Package("Package_" + std::to_string(i) + stem, PackageInstalled);
        s.WriteManifest("Package_" + std::to_string(i) + stem, "identifier='KB4474419' releaseType='Other'");
    }
    s.Package("Package" + stem, PackageInstalled);
    // A rollup without a number in its name reads its manifest, as does a second one.
    s.Package(Rollup, PackageInstalled);
    s.WriteManifest(Rollup, "identifier='KB4474419' releaseType='Rollup'");
    s.Package(OldRollup, PackageInstalled);
    s.WriteManifest(OldRollup, "identifier='KB4474419' releaseType='Rollup'");
    const int opensBefore = s.Registry.Opens;
    EXPECT_EQ(s.Updates(),
              (TLines{"KB4474419=Update", "KB4474419=Security Update", "KB4474419=Rollup", "KB4474419=Rollup"}));
    EXPECT_EQ(s.Files.Reads, (TLines{std::string(Folder) + "Package_2" + stem + ".mum",
                                     std::string(Folder) + "Package_3" + stem + ".mum",
                                     std::string(Folder) + Rollup + ".mum", std::string(Folder) + OldRollup + ".mum"}));
    // The root and the first three packages and the two rollups.
    EXPECT_EQ(s.Registry.Opens - opensBefore, 6);
}

TEST(Servicing, ManifestsAreReadUpTo64KB) {
    TStore s;
    const std::string near = "Package_for_KB1~", far = "Package_for_KB2~", rollup = "Package_for_RollupFix~9";
    s.Package(near, PackageInstalled);
    s.Files.Write(std::string(Folder) + near + ".mum",
                  std::string(65536 - 30, ' ') + "<package identifier='KB11'>" + std::string(10 << 20, 'x'));
    s.Package(far, PackageInstalled);
    s.Files.Write(std::string(Folder) + far + ".mum", std::string(65536 - 26, ' ') + "<package identifier='KB22'>");
    s.Package(rollup, PackageInstalled);
    s.Files.Write(std::string(Folder) + rollup + ".mum", std::string(70000, '<'));
    EXPECT_EQ(s.Updates(), (TLines{"KB11=", "KB2=Update"}));
}

TEST(Servicing, NamesThatCannotBeFilesAndAMissingFolder) {
    TStore s;
    const std::string longName = "Package_for_KB7~" + std::string(190, 'x');
    s.Package(longName, PackageInstalled);
    s.Files.Write(std::string(Folder) + longName + ".mum", "<package identifier='KB70'>");
    s.Package("Package_for_KB8~a?b", PackageInstalled);
    s.Files.Write(std::string(Folder) + "Package_for_KB8~a?b.mum", "<package identifier='KB80'>");
    s.Package("Package_for_RollupFix~a|b", PackageInstalled);
    s.Files.Write(std::string(Folder) + "Package_for_RollupFix~a|b.mum", "<package identifier='KB90'>");
    EXPECT_EQ(s.Updates(), (TLines{"KB7=Update", "KB8=Update"}));
    EXPECT_TRUE(s.Files.Reads.empty());

    // Without the system's Windows folder no manifest can be read.
    TStore none;
    none.Package(Rollup, PackageInstalled);
    none.WriteManifest(Rollup, "identifier='KB1'");
    none.Package(Plain, PackageInstalled);
    none.Files.Folder = TWindowsFolderReading{};
    EXPECT_EQ(none.Updates(), (TLines{"KB5034441=Update"}));
    EXPECT_TRUE(none.Files.Reads.empty());
}

TEST(Servicing, MergedWithTheClassicRootsAndSorted) {
    TStore s;
    auto sortKey = [](const std::string& text) { return AsciiUpper(text); };
    s.Registry.Key("SOFTWARE\\Microsoft\\Updates\\Microsoft .NET Framework 4.8\\KB5049622").Text("", "");
    s.Registry.Key("SOFTWARE\\Microsoft\\Updates\\Microsoft .NET Framework 4.8\\KB4486153")
        .Text("Description", "Update for .NET");
    s.Package(DotNet, PackageInstalled);
    s.WriteManifest(DotNet, "identifier='KB5049622' releaseType='Security Update'");
    s.Package("Package_for_KB4486153~31bf3856ad364e35~amd64~~1.0", PackageInstalled);
    s.WriteManifest("Package_for_KB4486153~31bf3856ad364e35~amd64~~1.0", "identifier='KB4486153' releaseType='Hotfix'");
    s.Package(Rollup, PackageInstalled);
    s.WriteManifest(Rollup, "identifier='KB5129195' releaseType='Security Update'");
    const THotFix fixes = GetHotFixes(s.Registry, sortKey, &s.Files);
    EXPECT_EQ(fixes.Count, 3);
    EXPECT_EQ(
        fixes.List,
        "[1]: KB4486153 - Update for .NET\r\n[2]: KB5049622 - Security Update\r\n[3]: KB5129195 - Security Update");
    // Without the store's files the classic roots alone.
    EXPECT_EQ(GetHotFixes(s.Registry, sortKey).List, "[1]: KB4486153 - Update for .NET\r\n[2]: KB5049622 - ");
}

// The sources: the true version decides whether the store is read at all.
struct TSourcesRig : TSysInfoFakes {
    TPlatformSysInfoSources Sources{Parts(), TOSClass::Nt5x};

    TSourcesRig(uint32_t major, uint32_t minor, bool rtl, uint32_t trueMajor) {
        TWinVerReadings& r = Platform.Readings;
        r.Basic.Ok = r.Extended.Ok = true;
        r.Basic.PlatformId = r.Extended.PlatformId = PlatformNT;
        r.Basic.MajorVersion = r.Extended.MajorVersion = major;
        r.Basic.MinorVersion = r.Extended.MinorVersion = minor;
        r.True = TTrueVersionReading{rtl, rtl ? 0 : -1, trueMajor, 0, 19045};
        Registry.Key("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\HotFix\\Q246009").Text("Fix Description", "x");
        Registry.Key(std::string(Packages) + "\\" + Rollup).DWord("CurrentState", PackageInstalled);
        Platform.Servicing.Write(std::string(Folder) + Rollup + ".mum", "<package identifier='KB9'/>");
    }
};

TEST(Servicing, OnlyNtSixAndLaterReadTheStore) {
    const char* const classic = "1|[1]: Q246009 - x";
    const char* const both = "2|[1]: KB9     - \r\n[2]: Q246009 - x";
    TSourcesRig xp(5, 1, true, 5);
    EXPECT_EQ(ExpandSysInfo("#hfc|#hfl", xp.Sources), classic);
    EXPECT_EQ(xp.Platform.Servicing.FolderReads, 0);
    EXPECT_TRUE(xp.Platform.Servicing.Reads.empty());
    TSourcesRig server2003(5, 2, false, 0);
    EXPECT_EQ(ExpandSysInfo("#hfc|#hfl", server2003.Sources), classic);
    // 10 told 6.2 by the version query; Vista where ntdll does not answer.
    TSourcesRig ten(6, 2, true, 10);
    EXPECT_EQ(ExpandSysInfo("#hfc|#hfl", ten.Sources), both);
    TSourcesRig vista(6, 0, false, 0);
    EXPECT_EQ(ExpandSysInfo("#hfc|#hfl", vista.Sources), both);
    // XP's compatibility mode on 10: the true version is 10.
    TSourcesRig shimmed(5, 1, true, 10);
    EXPECT_EQ(ExpandSysInfo("#hfc|#hfl", shimmed.Sources), both);
}

}  // namespace
