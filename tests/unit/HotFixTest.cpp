#include <gtest/gtest.h>

#include <algorithm>

#include "support/FakeRegistry.h"
#include "sysinfo/HotFix.h"

namespace {

const char* const Updates = "SOFTWARE\\Microsoft\\Updates";
const char* const SetupUpdates = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\Updates";
const char* const NtHotFix = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\HotFix";

// Case-blind like the user locale for ASCII; '_' after letters as in most locales' word sort is not modelled.
std::string UpperKey(const std::string& text) {
    std::string key = text;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

std::vector<std::string> Lines(TFakeRegistry& registry) {
    std::vector<std::string> lines;
    for (const THotFixEntry& e : CollectHotFixes(registry, UpperKey)) lines.push_back(e.Name + "=" + e.Description);
    return lines;
}

using TLines = std::vector<std::string>;

TEST(HotFix, DescriptionFromTheFirstNonEmptyValue) {
    TFakeRegistry r;
    r.Key(std::string(Updates) + "\\KB123456").Text("", "").Text("Description", " Security Update ");
    r.Key(std::string(Updates) + "\\KB2").Text("", " ").Text("Description", "ignored");
    r.Key(std::string(Updates) + "\\KB3").Text("Type", "Update").Text("Comments", "note");
    r.Key(std::string(Updates) + "\\KB4").Text("Fix Description", "fix").Text("Comments", "note");
    r.Key(std::string(Updates) + "\\KB5").DWord("", 1).Raw("Description", RegTypeBinary, "bin").Text("Type", "t");
    r.Key(std::string(Updates) + "\\KB6").Text("Description", "exp", RegTypeExpandString);
    r.Key(std::string(Updates) + "\\KB7").Text("Description", std::string("a\0b", 3));
    EXPECT_EQ(Lines(r),
              (TLines{"KB123456=Security Update", "KB2=", "KB3=note", "KB4=fix", "KB5=t", "KB6=exp", "KB7=a"}));
}

// A listing that stops on an error gives the keys listed before it, at every depth;
// a value read that fails counts as a missing one, and the next value is tried.
TEST(HotFix, ListingsThatStopAndValuesThatFail) {
    TFakeRegistry r;
    r.Key(std::string(Updates) + "\\KB1").Text("Description", "one");
    r.Key(std::string(Updates) + "\\SP2\\KB2");
    r.Key(std::string(Updates) + "\\SP2\\KB3");
    r.Key(std::string(Updates) + "\\KB4");
    r.Key(std::string(Updates) + "\\KB5").Text("", "default").Text("Comments", "note");
    TFakeRegistry::TNode& root = r.Key(Updates);
    root.ListingStopsWith = TFakeRegistry::KeyDeletedStatus;
    root.ListedBeforeStop = 2;
    TFakeRegistry::TNode& sp2 = r.Key(std::string(Updates) + "\\SP2");
    sp2.ListingStopsWith = 234;  // ERROR_MORE_DATA: a name longer than any buffer tried
    sp2.ListedBeforeStop = 1;
    // The default value's read fails (its type and bytes notwithstanding).
    r.Key(std::string(NtHotFix) + "\\KB6")
        .Text("", "default")
        .Text("Comments", "note")
        .FailingRead("", TFakeRegistry::KeyDeletedStatus);
    EXPECT_EQ(Lines(r), (TLines{"KB1=one", "KB2=", "KB6=note"}));
}

TEST(HotFix, DepthFirstLeavesSkipWordsAndUnopenedKeys) {
    TFakeRegistry r;
    r.Key(std::string(Updates) + "\\Windows XP\\SP2\\KB1").Text("Description", "one");
    r.Key(std::string(Updates) + "\\Windows XP\\SP2\\KB2");
    r.Key(std::string(Updates) + "\\Uninstall-KB9\\KB10");
    r.Key(std::string(Updates) + "\\File 1");
    r.Key(std::string(Updates) + "\\SpNpInst");
    r.Key(std::string(Updates) + "\\x UpdateExeVolatile");
    r.Key(std::string(Updates) + "\\file lower");  // case-sensitive skip words
    // Children all skipped or refused: the key is a leaf itself.
    r.Key(std::string(Updates) + "\\Leaf\\Filelist");
    r.Key(std::string(Updates) + "\\Closed\\KB11").Denied = true;
    r.Key(std::string(Updates) + "\\Refused").Denied = true;
    r.Key(std::string(SetupUpdates) + "\\  padded\t");
    r.Key(NtHotFix);  // an empty root adds nothing
    EXPECT_EQ(Lines(r), (TLines{"CLOSED=", "FILE LOWER=", "KB1=one", "KB2=", "LEAF=", "PADDED="}));
}

TEST(HotFix, MergesNamesAcrossRootsKeepingTheFirstDescription) {
    TFakeRegistry r;
    r.Key(std::string(Updates) + "\\kb1");
    r.Key(std::string(Updates) + "\\KB2").Text("Description", "first");
    r.Key(std::string(SetupUpdates) + "\\KB1").Text("Description", "later");
    r.Key(std::string(SetupUpdates) + "\\kb2").Text("Description", "second");
    r.Key(std::string(NtHotFix) + "\\KB1").Text("Description", "third");
    r.Key(std::string(NtHotFix) + "\\ Kb3 ");
    r.Key(std::string(NtHotFix) + "\\KB3").Text("Description", "");
    // A name with "=" is kept whole.
    r.Key(std::string(NtHotFix) + "\\A=B").Text("Description", "eq");
    EXPECT_EQ(Lines(r), (TLines{"A=B=eq", "KB1=later", "KB2=first", "KB3="}));
}

TEST(HotFix, NumberedAlignedList) {
    auto entries = [](int n) {
        std::vector<THotFixEntry> list;
        for (int i = 1; i <= n; ++i) list.push_back({"KB" + std::string(i % 3 + 1, 'x'), "d" + std::to_string(i)});
        return list;
    };
    EXPECT_EQ(FormatHotFixes({}).Count, 0);
    EXPECT_EQ(FormatHotFixes({}).List, "");
    EXPECT_EQ(FormatHotFixes({{"Q1", ""}}).List, "[1]: Q1 - ");
    const THotFix nine = FormatHotFixes(entries(9));
    EXPECT_EQ(nine.Count, 9);
    EXPECT_EQ(nine.List.substr(0, 38), "[1]: KBxx  - d1\r\n[2]: KBxxx - d2\r\n[3]:");
    EXPECT_EQ(nine.List.substr(nine.List.size() - 16), "\n[9]: KBx   - d9");
    const THotFix ten = FormatHotFixes(entries(10));
    EXPECT_EQ(ten.List.substr(0, 17), "[01]: KBxx  - d1\r");
    EXPECT_EQ(ten.List.substr(ten.List.size() - 18), "\n[10]: KBxx  - d10");
    const THotFix hundred = FormatHotFixes(entries(100));
    EXPECT_EQ(hundred.List.substr(0, 7), "[001]: ");
    EXPECT_EQ(std::count(hundred.List.begin(), hundred.List.end(), '\n'), 99);
}

TEST(HotFix, ThousandsOfKeysWithTokensAndHighBytes) {
    TFakeRegistry r;
    const char* const roots[3] = {Updates, SetupUpdates, NtHotFix};
    for (int i = 0; i < 6000; ++i)
        r.Key(std::string(roots[i % 3]) + "\\Group" + std::to_string(i % 7) + "\\KB" + std::to_string(i / 2))
            .Text("Description", "Update \xE9 #id " + std::to_string(i));
    const THotFix fixes = GetHotFixes(r, UpperKey);
    EXPECT_EQ(fixes.Count, 3000);
    // "KB1000=" sorts before "KB1=": the whole line is compared. KB1000 is found
    // first under the first root (i = 2001).
    EXPECT_EQ(fixes.List.substr(0, 75),
              "[0001]: KB0    - Update \xE9 #id 0\r\n[0002]: KB1000 - Update \xE9 #id 2001\r\n[0003]");
    EXPECT_EQ(std::count(fixes.List.begin(), fixes.List.end(), '\n'), 2999);
}

TEST(HotFix, DeepTreesAreCutAtTheRegistryDepth) {
    TFakeRegistry r;
    std::string path = Updates;
    for (int i = 0; i < 2000; ++i) path += "\\d";
    r.Key(path);
    const std::vector<THotFixEntry> entries = CollectHotFixes(r, UpperKey);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "D");
}

}  // namespace
