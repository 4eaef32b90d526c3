#include "fido/City.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <vector>

#include "support/FakeCityPlatform.h"

namespace {

const std::string MainIni = "C:\\Mail\\Plugins\\TBPvekMacro.ini";

class CityTest : public ::testing::Test {
protected:
    void SetCityFiles(std::vector<std::string> lines) { Platform.Write(MainIni, "Files", std::move(lines)); }
    void SetCities(const std::string& path, std::vector<std::string> lines) {
        Platform.Write(path, "City", std::move(lines));
    }

    TFakeCityPlatform Platform;
    TCityLookup Lookup{Platform, "C:\\Mail\\Plugins\\TBPvekMacro.tbp"};
};

TEST(MainIniPathTest, ReplacesTheFileNamesExtension) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Mail\\Plugins\\TBPvekMacro.tbp", "C:\\Mail\\Plugins\\TBPvekMacro.ini"},
        {"C:\\Mail\\TBPvekMacro.TBP", "C:\\Mail\\TBPvekMacro.ini"},
        {"C:\\Mail\\vek.macro.dll", "C:\\Mail\\vek.macro.ini"},
        {"C:\\Mail.d\\Plugin", "C:\\Mail.d\\Plugin.ini"},
        {"C:\\Mail\\Plugin.", "C:\\Mail\\Plugin.ini"},
        {"C:\\Mail\\.tbp", "C:\\Mail\\.ini"},
        {"/work/x.dir/plugin", "/work/x.dir/plugin.ini"},
        {"C:plugin", "C:plugin.ini"},
        {"plugin.tbp", "plugin.ini"},
        {"", ""},
    };
    for (const auto& [module, ini] : cases) EXPECT_EQ(MainIniPath(module), ini) << module;
}

TEST(FileStampTest, PacksTheDosDateAndTimeOfAFileThatIsThere) {
    const struct {
        TFileTimeReading Reading;
        int32_t Stamp;
    } rows[] = {
        {{true, false, true, 0x5271, 0x79CD}, 0x527179CD},
        {{true, false, true, 0, 1}, 1},
        // A date past 2043 sets the sign bit: still a stamp, compared only for equality.
        {{true, false, true, 0xFF9F, 0xBF7D}, static_cast<int32_t>(0xFF9FBF7Du)},
        {{false, false, false, 0, 0}, MissingFileStamp},
        {{true, true, true, 0x5271, 0x79CD}, MissingFileStamp},
        // Found, but its time would not convert.
        {{true, false, false, 0x5271, 0x79CD}, MissingFileStamp},
    };
    for (const auto& row : rows) EXPECT_EQ(FileStampOf(row.Reading), row.Stamp) << std::hex << row.Stamp;
}

TEST(MakeSortedEntriesTest, SortsIgnoringCaseAndKeepsTheFirstOfEqualLines) {
    TFakeCityPlatform platform;
    const std::vector<TCityEntry> entries =
        MakeSortedEntries(platform, {"b=Two", "A=One", "B=TWO", "a=one", "c", "=x"});
    std::vector<std::string> lines;
    for (const TCityEntry& entry : entries) lines.push_back(entry.Line);
    EXPECT_EQ(lines, (std::vector<std::string>{"=x", "A=One", "b=Two", "c"}));
    EXPECT_EQ(entries[1].Key(), "A");
    EXPECT_EQ(entries[1].Value(), "One");
    EXPECT_FALSE(entries[3].HasKey);
    EXPECT_EQ(entries[3].Value(), "");
}

TEST_F(CityTest, WithoutMainIniEveryLookupIsEmpty) {
    EXPECT_EQ(Lookup.LookupCity("2:5020/123"), "");
    EXPECT_EQ(Lookup.LookupCity("x@h.d.t"), "");
}

TEST_F(CityTest, WithoutModulePathNothingIsRead) {
    TCityLookup lookup(Platform, "");
    SetCityFiles({"a=C:\\c.ini"});
    SetCities("C:\\c.ini", {"2=Earth"});
    EXPECT_EQ(lookup.LookupCity("2:5020"), "");
    EXPECT_TRUE(Platform.Reads.empty());
}

TEST_F(CityTest, FtnAddressesShortenFromTheEnd) {
    SetCityFiles({"net=C:\\city.ini"});
    SetCities("C:\\city.ini", {"2:5020=Moscow", "2:5030=St. Petersburg", "1:234/5.6=Point"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2:5020/123.4", "Moscow"},   {"2:5020/1", "Moscow"},
        {"2:5020", "Moscow"},         {"2:50", ""},
        {"2:5020.7", "Moscow"},       {"2:5030/1", "St. Petersburg"},
        {"1:234/5.6", "Point"},       {"1:234/5.7", ""},
        {"1:234/5.6.7", "Point"},     {"3:5020/1", ""},
        {"2:5020/123.4@fidonet", ""},
    };
    for (const auto& [address, city] : cases) EXPECT_EQ(Lookup.LookupCity(address), city) << address;
}

TEST_F(CityTest, ANetEntryFallsBackToTheZoneEntry) {
    SetCityFiles({"net=C:\\city.ini"});
    SetCities("C:\\city.ini", {"2=Europe", "2:5020=Moscow"});
    EXPECT_EQ(Lookup.LookupCity("2:50"), "Europe");
    EXPECT_EQ(Lookup.LookupCity("2:5021/1"), "Europe");
    EXPECT_EQ(Lookup.LookupCity("2:5020/1"), "Moscow");
}

TEST_F(CityTest, MailAddressesShortenFromTheFront) {
    SetCityFiles({"mail=C:\\mail.ini"});
    SetCities("C:\\mail.ini", {"d.t=Somewhere ; main office", "y@h.d.t=Exactly", "fidonet=Gateway", "t=Top"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x.y@h.d.t", "Exactly"},
        {"z.y@h.d.t", "Exactly"},
        {"x.z@h.d.t", "Somewhere"},
        {"a@H.D.T", "Somewhere"},
        // Without "@" it is an FTN address, shortened from the end: H.D.T, H.D, H.
        {"H.D.T", ""},
        {"someone@e.t", "Top"},
        {"Some User <x.y@h.d.t>", ""},
        {"2:5020/123@fidonet", "Gateway"},
        {"x@h.d.q", ""},
    };
    for (const auto& [address, city] : cases) EXPECT_EQ(Lookup.LookupCity(address), city) << address;
}

// Each form is cut at one separator of . / : @, the last for an FTN address, the first
// for a mail address, down to a form without one.
TEST_F(CityTest, EveryFormIsCutAtOneSeparator) {
    SetCityFiles({"a=C:\\a.ini"});
    SetCities("C:\\a.ini", {"2:5020=Net", "..=Dots", "5020/1@fidonet=Gate", "1@fidonet=Node", "5020=Bare"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2:5020/", "Net"},  // an empty node goes with its slash
        {"...", "Dots"},  // "..." then ".."
        {"2:5020/1@fidonet", "Gate"},  // the zone goes first
        {"9:5020/1@fidonet", "Gate"},
        {"x:1@fidonet", "Node"},  // then the net
        {"@", ""},  // nothing after the separator: no further form
        {":5020", ""},  // nothing before it
        {"5020:", "Bare"},  // a separator at the end goes first
        {"5020", "Bare"},
    };
    for (const auto& [address, city] : cases) EXPECT_EQ(Lookup.LookupCity(address), city) << address;
}

TEST_F(CityTest, ValuesLoseTheirCommentAndBlanks) {
    SetCityFiles({"c=C:\\c.ini"});
    SetCities("C:\\c.ini", {"1= \tTrimmed \t", "2=Cut;here;twice", "3= Spaced out ;note", "4=;only a note", "4:1=a=b",
                            "5=Keep\xA0"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1:1", "Trimmed"}, {"2:1", "Cut"}, {"3:1", "Spaced out"}, {"4:1", "a=b"}, {"4:2", ""}, {"5", "Keep\xA0"},
    };
    for (const auto& [address, city] : cases) EXPECT_EQ(Lookup.LookupCity(address), city) << address;
}

TEST_F(CityTest, AValueOfOnlyACommentEndsTheSearch) {
    SetCityFiles({"c=C:\\c.ini"});
    SetCities("C:\\c.ini", {"2:5020=; unknown", "2=Europe"});
    EXPECT_EQ(Lookup.LookupCity("2:5020/1"), "");
    EXPECT_EQ(Lookup.LookupCity("2:5021/1"), "Europe");
}

TEST_F(CityTest, EmptyValuesCountAsNotFound) {
    SetCityFiles({"c=C:\\c.ini"});
    SetCities("C:\\c.ini", {"2:5020/1=", "2:5020=Moscow", "2:5030=", "2:5030/1=   "});
    EXPECT_EQ(Lookup.LookupCity("2:5020/1"), "Moscow");
    EXPECT_EQ(Lookup.LookupCity("2:5030/1"), "");
    EXPECT_EQ(Lookup.LookupCity("2:5030/2"), "");
}

TEST_F(CityTest, TheFirstSortedLineOfAKeyDecidesEvenWhenEmpty) {
    SetCityFiles({"a=C:\\a.ini", "b=C:\\b.ini"});
    SetCities("C:\\a.ini", {"2:5020=Moscow", "2=Europe"});
    SetCities("C:\\b.ini", {"2:5020="});
    // "2:5020=" sorts before "2:5020=Moscow", so the key counts as not found.
    EXPECT_EQ(Lookup.LookupCity("2:5020/1"), "Europe");
}

TEST_F(CityTest, KeysMatchIgnoringCase) {
    SetCityFiles({"c=C:\\c.ini"});
    SetCities("C:\\c.ini", {"h.d.t=Lower", "MAIL@X.ORG=Upper"});
    EXPECT_EQ(Lookup.LookupCity("H.D.T"), "Lower");
    EXPECT_EQ(Lookup.LookupCity("a@H.d.T"), "Lower");
    EXPECT_EQ(Lookup.LookupCity("mail@x.org"), "Upper");
}

TEST_F(CityTest, TheAlphabeticallyFirstValueWinsWhateverTheFileOrder) {
    for (const bool berlinFirst : {true, false}) {
        TFakeCityPlatform platform;
        platform.Write(MainIni, "Files",
                       berlinFirst ? std::vector<std::string>{"a=C:\\berlin.ini", "b=C:\\moscow.ini"}
                                   : std::vector<std::string>{"a=C:\\moscow.ini", "b=C:\\berlin.ini"});
        platform.Write("C:\\berlin.ini", "City", {"2:5020=Berlin"});
        platform.Write("C:\\moscow.ini", "City", {"2:5020=Moscow"});
        TCityLookup lookup(platform, "C:\\Mail\\Plugins\\TBPvekMacro.tbp");
        EXPECT_EQ(lookup.LookupCity("2:5020/1"), "Berlin") << berlinFirst;
    }
}

TEST_F(CityTest, EqualLinesAreKeptOnceFromTheFirstFile) {
    // "a=C:\\upper.ini" sorts before "b=C:\\lower.ini": its line is the one kept.
    SetCityFiles({"b=C:\\lower.ini", "a=C:\\upper.ini"});
    SetCities("C:\\lower.ini", {"2:5020=moscow", "2:5020=Moscow"});
    SetCities("C:\\upper.ini", {"2:5020=MOSCOW"});
    EXPECT_EQ(Lookup.LookupCity("2:5020"), "MOSCOW");
    EXPECT_EQ(Platform.ReadOrder, (std::vector<std::string>{MainIni, "C:\\upper.ini", "C:\\lower.ini"}));
}

TEST_F(CityTest, FilesAreTakenInSortedOrderAndANameTakesItsFirstPath) {
    SetCityFiles({"z=C:\\z.ini", "b=C:\\one.ini", "B=C:\\two.ini", "Z=C:\\Z.INI", "m=C:\\m.ini"});
    Lookup.EnsureCityIndex();
    // A read by key gives "B" the path of the first "b" line, as it gives "Z" that of "z";
    // the lines are then equal ignoring case and taken once.
    EXPECT_EQ(Platform.ReadOrder, (std::vector<std::string>{MainIni, "C:\\one.ini", "C:\\m.ini", "C:\\z.ini"}));
}

TEST_F(CityTest, LaterCallsReadOnlyWhatChanged) {
    SetCityFiles({"a=C:\\a.ini", "b=C:\\b.ini"});
    SetCities("C:\\a.ini", {"1=One"});
    SetCities("C:\\b.ini", {"2=Two"});
    EXPECT_EQ(Lookup.LookupCity("1:1"), "One");
    EXPECT_EQ(Platform.Reads[MainIni], 1);
    EXPECT_EQ(Platform.Reads["C:\\a.ini"], 1);
    EXPECT_EQ(Platform.Reads["C:\\b.ini"], 1);

    EXPECT_EQ(Lookup.LookupCity("2:1"), "Two");
    EXPECT_EQ(Platform.Reads["C:\\a.ini"], 1);
    EXPECT_EQ(Platform.Reads["C:\\b.ini"], 1);

    SetCities("C:\\b.ini", {"2=Deux", "3=Trois"});
    EXPECT_EQ(Lookup.LookupCity("2:1"), "Deux");
    EXPECT_EQ(Lookup.LookupCity("3:1"), "Trois");
    EXPECT_EQ(Lookup.LookupCity("1:1"), "One");
    EXPECT_EQ(Platform.Reads[MainIni], 1);
    EXPECT_EQ(Platform.Reads["C:\\a.ini"], 1);
    EXPECT_EQ(Platform.Reads["C:\\b.ini"], 2);
    // The new stamp is kept: nothing is read again.
    EXPECT_EQ(Lookup.LookupCity("2:1"), "Deux");
    EXPECT_EQ(Platform.Reads["C:\\b.ini"], 2);
}

TEST_F(CityTest, EveryChangedFileIsReadAgain) {
    SetCityFiles({"a=C:\\a.ini", "b=C:\\b.ini"});
    SetCities("C:\\a.ini", {"1=One"});
    SetCities("C:\\b.ini", {"2=Two"});
    Lookup.EnsureCityIndex();
    SetCities("C:\\a.ini", {"1=Uno"});
    SetCities("C:\\b.ini", {"2=Due"});
    EXPECT_EQ(Lookup.LookupCity("1"), "Uno");
    EXPECT_EQ(Lookup.LookupCity("2"), "Due");
    EXPECT_EQ(Platform.Reads["C:\\a.ini"], 2);
    EXPECT_EQ(Platform.Reads["C:\\b.ini"], 2);
}

TEST_F(CityTest, AChangeWithinTheSameStampIsNotNoticed) {
    SetCityFiles({"a=C:\\a.ini"});
    SetCities("C:\\a.ini", {"1=One"});
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
    Platform.Files["C:\\a.ini"].Sections["City"] = {"1=Changed"};
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
    ++Platform.Files["C:\\a.ini"].Stamp;
    EXPECT_EQ(Lookup.LookupCity("1"), "Changed");
}

TEST_F(CityTest, ChangingTheMainIniRebuildsEverything) {
    SetCityFiles({"a=C:\\a.ini"});
    SetCities("C:\\a.ini", {"1=One"});
    SetCities("C:\\b.ini", {"2=Two"});
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
    EXPECT_EQ(Lookup.LookupCity("2"), "");

    SetCityFiles({"b=C:\\b.ini"});
    EXPECT_EQ(Lookup.LookupCity("1"), "");
    EXPECT_EQ(Lookup.LookupCity("2"), "Two");
    EXPECT_EQ(Platform.Reads[MainIni], 2);
    // a.ini is no longer listed: a change to it reads nothing.
    SetCities("C:\\a.ini", {"1=Uno"});
    EXPECT_EQ(Lookup.LookupCity("1"), "");
    EXPECT_EQ(Platform.Reads["C:\\a.ini"], 1);
}

TEST_F(CityTest, DeletingTheMainIniEmptiesTheIndexUntilItReturns) {
    SetCityFiles({"a=C:\\a.ini"});
    SetCities("C:\\a.ini", {"1=One"});
    EXPECT_EQ(Lookup.LookupCity("1"), "One");

    const TFakeCityPlatform::TFile saved = Platform.Files[MainIni];
    Platform.Files.erase(MainIni);
    EXPECT_EQ(Lookup.LookupCity("1"), "");
    EXPECT_EQ(Lookup.LookupCity("1"), "");

    Platform.Files[MainIni] = saved;
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
}

TEST_F(CityTest, AMainIniListingItselfServesAsACityFile) {
    Platform.Write(MainIni, "Files", {"self=" + MainIni, "other=C:\\a.ini"});
    Platform.Write(MainIni, "City", {"2:5020=From main"});
    SetCities("C:\\a.ini", {"2=Europe"});
    EXPECT_EQ(Lookup.LookupCity("2:5020/1"), "From main");
    EXPECT_EQ(Lookup.LookupCity("2:5030/1"), "Europe");
    Platform.Write(MainIni, "City", {"2:5020=Changed"});
    EXPECT_EQ(Lookup.LookupCity("2:5020/1"), "Changed");
}

TEST_F(CityTest, MissingAndDirectoryCityFilesReadAsEmptyUntilTheyAppear) {
    SetCityFiles({"a=C:\\missing.ini", "b=C:\\folder", "c=C:\\c.ini", "d="});
    Platform.Files["C:\\folder"].Directory = true;
    SetCities("C:\\c.ini", {"3=Three"});
    EXPECT_EQ(Lookup.LookupCity("3"), "Three");
    EXPECT_EQ(Lookup.LookupCity("1"), "");
    EXPECT_EQ(Platform.Reads["C:\\missing.ini"], 1);

    SetCities("C:\\missing.ini", {"1=One"});
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
    EXPECT_EQ(Lookup.LookupCity("3"), "Three");
}

TEST_F(CityTest, AnUnreadableCityFileIsTriedAgainUntilItReads) {
    SetCityFiles({"a=C:\\a.ini", "b=C:\\b.ini"});
    SetCities("C:\\a.ini", {"1=One"});
    SetCities("C:\\b.ini", {"2=Two"});
    Platform.Files["C:\\a.ini"].Locked = true;
    EXPECT_EQ(Lookup.LookupCity("1"), "");
    EXPECT_EQ(Lookup.LookupCity("2"), "Two");
    const int readsWhileLocked = Platform.Reads["C:\\a.ini"];
    EXPECT_EQ(readsWhileLocked, 2);

    // Readable again with the very same stamp: the lines come in all the same.
    Platform.Files["C:\\a.ini"].Locked = false;
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
    EXPECT_EQ(Platform.Reads["C:\\a.ini"], readsWhileLocked + 1);
    EXPECT_EQ(Platform.Reads["C:\\b.ini"], 1);
}

TEST_F(CityTest, AnUnreadableMainIniIsTriedAgainUntilItReads) {
    SetCityFiles({"a=C:\\a.ini"});
    SetCities("C:\\a.ini", {"1=One"});
    Platform.Files[MainIni].Locked = true;
    EXPECT_EQ(Lookup.LookupCity("1"), "");
    EXPECT_EQ(Lookup.LookupCity("1"), "");
    EXPECT_EQ(Platform.Reads[MainIni], 2);
    Platform.Files[MainIni].Locked = false;
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
    // Read at last: its stamp is kept and it is not read again.
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
    EXPECT_EQ(Platform.Reads[MainIni], 3);
}

// A save without changes still reloads the file, and the index must follow the new
// entries rather than keep pointing into the old ones.
TEST_F(CityTest, SavingAFileAgainUnchangedKeepsEveryAnswer) {
    SetCityFiles({"a=C:\\a.ini", "b=C:\\b.ini"});
    SetCities("C:\\a.ini", {"1=One", "2=Two", "2:5020=Moscow ; net"});
    SetCities("C:\\b.ini", {"3=Three"});
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"1:1/1", "One"}, {"2:5020/9", "Moscow"}, {"2:5030", "Two"}, {"3:3", "Three"}, {"4:4", ""}};
    auto expectAnswers = [&](const char* when) {
        for (const auto& [address, city] : answers) EXPECT_EQ(Lookup.LookupCity(address), city) << when;
    };
    expectAnswers("first load");
    for (int save = 0; save < 3; ++save) {
        ++Platform.Files["C:\\a.ini"].Stamp;
        expectAnswers("a saved again");
        ++Platform.Files["C:\\b.ini"].Stamp;
        expectAnswers("b saved again");
    }
    EXPECT_EQ(Platform.Reads["C:\\a.ini"], 4);
    SetCities("C:\\a.ini", {"1=Uno", "2=Two"});
    EXPECT_EQ(Lookup.LookupCity("1"), "Uno");
    EXPECT_EQ(Lookup.LookupCity("2:5020"), "Two");
}

TEST_F(CityTest, AFailureHalfwayLeavesNothingStale) {
    SetCityFiles({"a=C:\\a.ini", "b=C:\\b.ini"});
    SetCities("C:\\a.ini", {"1=One"});
    SetCities("C:\\b.ini", {"2=Two"});
    EXPECT_EQ(Lookup.LookupCity("1"), "One");
    SetCities("C:\\a.ini", {"1=Uno"});
    SetCities("C:\\b.ini", {"2=Due"});
    Platform.Failing = true;
    Platform.FailingPath = "C:\\b.ini";
    EXPECT_THROW(Lookup.LookupCity("1"), std::bad_alloc);
    Platform.Failing = false;
    EXPECT_EQ(Lookup.LookupCity("1"), "Uno");
    EXPECT_EQ(Lookup.LookupCity("2"), "Due");
    // The next lookup after the failure loaded everything afresh, the main ini too.
    EXPECT_EQ(Platform.Reads[MainIni], 2);
}

TEST_F(CityTest, AMissingCitySectionReadsAsEmpty) {
    SetCityFiles({"a=C:\\a.ini"});
    Platform.Write("C:\\a.ini", "Other", {"1=One"});
    EXPECT_EQ(Lookup.LookupCity("1"), "");
    EXPECT_EQ(Lookup.LookupCity("1:1/1"), "");
}

TEST_F(CityTest, AHugeAddressOfSeparatorsIsCheapAndFindsNothing) {
    SetCityFiles({"a=C:\\a.ini"});
    SetCities("C:\\a.ini", {"2:5020=Moscow", "t=Top"});
    Lookup.EnsureCityIndex();
    const std::vector<std::string> addresses = {std::string(1 << 20, '.'), std::string(1 << 20, '/'),
                                                std::string(1 << 20, '@'), std::string(1 << 20, ':')};
    for (const std::string& address : addresses) {
        Platform.SortKeyBytes = 0;
        EXPECT_EQ(Lookup.LookupCity(address), "") << address[0];
        // Only the short forms reach the comparison.
        EXPECT_LT(Platform.SortKeyBytes, 1000u) << address[0];
    }
}

TEST_F(CityTest, AHugeAddressStillFindsItsShortForm) {
    SetCityFiles({"a=C:\\a.ini"});
    SetCities("C:\\a.ini", {"2:5020=Moscow", "t=Top"});
    Lookup.EnsureCityIndex();
    std::string ftn = "2:5020/1";
    while (ftn.size() < (1u << 20)) ftn += ".1";
    Platform.SortKeyBytes = 0;
    EXPECT_EQ(Lookup.LookupCity(ftn), "Moscow");
    EXPECT_LT(Platform.SortKeyBytes, 1000u);

    std::string mail;
    while (mail.size() < (1u << 20)) mail += "x.";
    mail += "y@h.t";
    Platform.SortKeyBytes = 0;
    EXPECT_EQ(Lookup.LookupCity(mail), "Top");
    EXPECT_LT(Platform.SortKeyBytes, 1000u);

    EXPECT_EQ(Lookup.LookupCity(std::string(1 << 20, 'x')), "");
}

TEST_F(CityTest, WeightlessBytesDoNotHideAnEqualKey) {
    SetCityFiles({"a=C:\\a.ini"});
    SetCities("C:\\a.ini", {"2:5020=Moscow", "\xE6=Ligature", "oe=Letters"});
    // Equal under the comparison however long: the padding weighs nothing.
    EXPECT_EQ(Lookup.LookupCity(std::string(1 << 20, '\x01') + "2:5020/1"), "Moscow");
    EXPECT_EQ(Lookup.LookupCity("ae"), "Ligature");
    EXPECT_EQ(Lookup.LookupCity("AE"), "Ligature");
    EXPECT_EQ(Lookup.LookupCity("\xE6"), "Ligature");
    EXPECT_EQ(Lookup.LookupCity("x@y.OE"), "Letters");
}

TEST_F(CityTest, LinesWithoutEqualsOrWithAnEmptyKeyAreNeverFound) {
    SetCityFiles({"a=C:\\a.ini"});
    SetCities("C:\\a.ini", {"2:5020", "=Nowhere", "2=Europe"});
    EXPECT_EQ(Lookup.LookupCity("2:5020"), "Europe");
    EXPECT_EQ(Lookup.LookupCity(""), "");
    EXPECT_EQ(Lookup.LookupCity("x@Nowhere"), "");
}

TEST(TIniTest, LoadSortsAndRefreshFollowsTheStamp) {
    TFakeCityPlatform platform;
    platform.Write("C:\\c.ini", "City", {"b=2", "a=1", "A=1"});
    TIni ini(platform, "C:\\c.ini");
    EXPECT_EQ(ini.Stamp, 0);
    EXPECT_TRUE(ini.Entries().empty());
    EXPECT_EQ(platform.Reads["C:\\c.ini"], 0);

    EXPECT_FALSE(ini.Refresh());
    ASSERT_EQ(ini.Entries().size(), 2u);
    EXPECT_EQ(ini.Entries()[0].Line, "a=1");
    EXPECT_EQ(ini.Stamp, platform.FileStamp("C:\\c.ini"));
    EXPECT_TRUE(ini.Refresh());
    EXPECT_EQ(platform.Reads["C:\\c.ini"], 1);

    platform.Files.erase("C:\\c.ini");
    EXPECT_FALSE(ini.Refresh());
    EXPECT_TRUE(ini.Entries().empty());
    EXPECT_EQ(ini.Stamp, MissingFileStamp);
    EXPECT_TRUE(ini.Refresh());
}

TEST(TIniListTest, ClearFreesEveryIni) {
    TFakeCityPlatform platform;
    TIniList list;
    list.Add(std::make_unique<TIni>(platform, "a"));
    list.Add(std::make_unique<TIni>(platform, "b"));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[1].FileName, "b");
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
