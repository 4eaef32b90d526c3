// The sort keys of the city lines' keys: asked at load only for a few lines when the
// platform's keys show that a line's sort key begins with the first section of its key's,
// else for every line as before; a lookup asks for the rest as it needs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fido/City.h"
#include "support/FakeCityPlatform.h"

namespace {

const char* const Module = "C:\\Mail\\TBPvekMacro.tbp";
const char* const MainIni = "C:\\Mail\\TBPvekMacro.ini";

// The fake's comparison under other key layouts; records every text asked and fails the
// texts in FailOnce once each.
class TKeyedPlatform : public TFakeCityPlatform {
public:
    enum class TLayout {
        Plain,  // the fake's own: the folded text
        Reversed,  // the folded text backwards: equal as Plain, other order, no common head
        Sectioned,  // folded text without '-', then 0x01 and the places of the '-'s
    };
    explicit TKeyedPlatform(TLayout layout) : Layout(layout) {}

    TSortKeyReading ReadSortKey(const std::string& text) override {
        Asked.push_back(text);
        if (FailOnce.erase(text)) return {};
        TSortKeyReading reading = TFakeCityPlatform::ReadSortKey(text);
        if (Layout == TLayout::Reversed) std::reverse(reading.Key.begin(), reading.Key.end());
        if (Layout == TLayout::Sectioned) {
            std::string first, places;
            for (const char c : reading.Key) {
                if (c == '-')
                    places += char('0' + first.size());
                else
                    first += c;
            }
            reading.Key = first + '\x01' + places;
        }
        return reading;
    }

    // The keys asked for (texts of more than one byte without "=") since the last call.
    size_t KeysAsked() {
        size_t keys = 0;
        for (size_t i = Counted; i < Asked.size(); ++i)
            keys += Asked[i].size() > 1 && Asked[i].find('=') == std::string::npos;
        Counted = Asked.size();
        return keys;
    }

    TLayout Layout;
    std::vector<std::string> Asked;
    std::set<std::string> FailOnce;

private:
    size_t Counted = 0;
};

using TLayout = TKeyedPlatform::TLayout;

// "1:1=City 1" to "1:count=City count".
std::vector<std::string> NumberedCities(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("1:" + std::to_string(i) + "=City " + std::to_string(i));
    return lines;
}

}  // namespace

TEST(FirstSortKeySection, EndsBeforeTheFirstOneByte) {
    EXPECT_EQ(FirstSortKeySection(std::string{'a', 'b', '\x01', 'c', '\x01'}), "ab");
    EXPECT_EQ(FirstSortKeySection("abc"), "abc");
    EXPECT_EQ(FirstSortKeySection(std::string("\x01\x01", 2)), "");
}

TEST(CityKeys, AHundredLinesAskEightKeysAtLoadAndTheLookupOneMore) {
    TKeyedPlatform platform(TLayout::Plain);
    platform.Write(MainIni, "Files", {"a=C:\\a.ini"});
    platform.Write("C:\\a.ini", "City", NumberedCities(100));
    TCityLookup lookup(platform, Module);
    lookup.EnsureCityIndex();
    EXPECT_EQ(platform.KeysAsked(), 8u);
    EXPECT_EQ(lookup.LookupCity("1:57"), "City 57");
    // "1:57" itself, and the key of the one line that begins so.
    EXPECT_EQ(platform.KeysAsked(), 2u);
    EXPECT_EQ(lookup.LookupCity("1:57.1"), "City 57");
    EXPECT_EQ(lookup.LookupCity("1:101"), "");
    EXPECT_EQ(lookup.LookupCity("1:5"), "City 5");
}

TEST(CityKeys, KeysWhoseLinesBeginOtherwiseAreAllAskedAtLoad) {
    TKeyedPlatform platform(TLayout::Reversed);
    platform.Write(MainIni, "Files", {"a=C:\\a.ini", "b=C:\\b.ini"});
    platform.Write("C:\\a.ini", "City", NumberedCities(100));
    // Keys equal in the comparison (byte 1 weighs nothing), other names to the profile reading.
    platform.Write("C:\\b.ini", "City", {"kk=ab", "k\x01k=ba"});
    TCityLookup lookup(platform, Module);
    lookup.EnsureCityIndex();
    EXPECT_EQ(platform.KeysAsked(), 102u);  // every key of both files
    EXPECT_EQ(lookup.LookupCity("1:57"), "City 57");
    EXPECT_EQ(lookup.LookupCity("1:100/3"), "City 100");
    // Backwards "ab=kk" (of "k\x01k=ba") sorts first: the platform's order decides.
    EXPECT_EQ(lookup.LookupCity("KK"), "ba");
}

TEST(CityKeys, ALookupPassesTheLinesThatBeginAlikeButHaveAnotherKey) {
    TKeyedPlatform platform(TLayout::Sectioned);
    platform.Write(MainIni, "Files", {"a=C:\\a.ini"});
    platform.Write("C:\\a.ini", "City", {"abc=Two", "ab-c=One", "x=Three"});
    TCityLookup lookup(platform, Module);
    // "ab-c=One" sorts first ("abc=one" before "abc=two"), and its key is not "abc".
    EXPECT_EQ(lookup.LookupCity("abc"), "Two");
    EXPECT_EQ(lookup.LookupCity("AB-C"), "One");
    EXPECT_EQ(lookup.LookupCity("a-bc"), "");
    EXPECT_EQ(lookup.LookupCity("y@X"), "Three");
}

TEST(CityKeys, ALineWithoutItsSortKeyHasEveryKeyAskedAndIsStillFound) {
    TKeyedPlatform platform(TLayout::Plain);
    platform.Write(MainIni, "Files", {"a=C:\\a.ini"});
    std::vector<std::string> lines = NumberedCities(20);
    lines.push_back("2:5020=Moscow");
    platform.Write("C:\\a.ini", "City", lines);
    platform.FailOnce = {"2:5020=Moscow"};
    TCityLookup lookup(platform, Module);
    lookup.EnsureCityIndex();
    // A stand-in line key begins with no key's: every key is asked at load.
    EXPECT_EQ(platform.KeysAsked(), 21u);
    EXPECT_EQ(lookup.LookupCity("2:5020/1"), "Moscow");
    EXPECT_EQ(lookup.LookupCity("1:7"), "City 7");
}

TEST(CityKeys, AKeyThatCouldNotBeHadIsAskedAgainNextTime) {
    TKeyedPlatform platform(TLayout::Plain);
    platform.Write(MainIni, "Files", {"a=C:\\a.ini"});
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i) lines.push_back("n" + std::to_string(i) + "=City " + std::to_string(i));
    platform.Write("C:\\a.ini", "City", lines);
    TCityLookup lookup(platform, Module);
    lookup.EnsureCityIndex();
    // A key that the load did not ask for, looked up in capitals: the text asked for the
    // lookup is another than the line's key.
    int waiting = 0;
    for (int i = 1; i <= 20 && !waiting; ++i)
        if (std::find(platform.Asked.begin(), platform.Asked.end(), "n" + std::to_string(i)) == platform.Asked.end())
            waiting = i;
    ASSERT_NE(waiting, 0);
    platform.FailOnce = {"n" + std::to_string(waiting)};
    EXPECT_EQ(lookup.LookupCity("N" + std::to_string(waiting)), "");
    EXPECT_EQ(lookup.LookupCity("N" + std::to_string(waiting)), "City " + std::to_string(waiting));
}
