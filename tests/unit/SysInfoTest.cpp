#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sysinfo/SysInfo.h"

namespace {

// Counts every call, so each test can prove which sources ran and how often.
class TCountingSources : public TSysInfoSources {
public:
    TWinVer Windows;
    TUptime Uptime;
    TCPU Cpu;
    THotFix Fixes;
    int WinVerCalls = 0, UptimeCalls = 0, CpuCalls = 0, HotFixCalls = 0, DateCalls = 0, AgeCalls = 0, VersionCalls = 0;
    bool UptimeAskedForNT = false;
    std::string Selectors;

    TCountingSources() {
        Windows.IsNT = true;
        Windows.Name = "XP";
        Windows.Edition = "Professional";
        Windows.EditionAbbr = "Pro";
        Windows.MajorVersion = 5;
        Windows.MinorVersion = 1;
        Windows.BuildNumber = 2600;
        Windows.ServicePack = "Service Pack 2";
        Windows.CodeName = "Springboard";
        Uptime = {3, 4, 5, 6};
        Cpu.ProcessorCount = 1;
        Cpu.Info.Manufacturer = "Maker";
        Cpu.Info.Name = "Chip";
        Cpu.Info.CodeName = "Core";
        Cpu.Speed.SpeedText = "1000 MHz";
        Cpu.Info.BrandString = "Brand";
        Cpu.Info.ModelNumber = "X1";
        Fixes = {2, "[1]: KB1 - a\r\n[2]: KB2 - b"};
    }

    TWinVer GetWinVer() override { return ++WinVerCalls, Windows; }
    TUptime GetUptime(bool isNT) override {
        UptimeAskedForNT = isNT;
        return ++UptimeCalls, Uptime;
    }
    TCPU GetCPU() override { return ++CpuCalls, Cpu; }
    THotFix GetHotFixes() override { return ++HotFixCalls, Fixes; }
    std::string InstallDateText(char selector) override {
        ++DateCalls;
        Selectors += selector;
        return std::string("<") + selector + ">";
    }
    std::string InstallAgeText() override { return ++AgeCalls, "AGE"; }
    std::string OwnVersionText(const std::string& pattern) override {
        ++VersionCalls;
        return pattern == "#vma.#vmi.#vad.#vbd (Morvil/QTZ)" ? "0.6.5.12 (Morvil/QTZ)" : "wrong pattern";
    }

    TMemory Memory{"16 GB", "9.5 GB", "41"};
    TGraphics Graphics{"Adapter", "2560x1440", "144", "2"};
    TDisks Disks{"1.8 TB", "512 GB"};
    int MemoryCalls = 0, GraphicsCalls = 0, DiskCalls = 0;
    TMemory GetMemory() override { return ++MemoryCalls, Memory; }
    TGraphics GetGraphics() override { return ++GraphicsCalls, Graphics; }
    TDisks GetDisks() override { return ++DiskCalls, Disks; }
    // Calls of the memory, graphics and disk sources, in this order.
    std::string HardwareCalls() const {
        return std::to_string(MemoryCalls) + std::to_string(GraphicsCalls) + std::to_string(DiskCalls);
    }

    // Calls per source in the order win, up, cpu, hf, id, lt, siv.
    std::string Calls() const {
        return std::to_string(WinVerCalls) + std::to_string(UptimeCalls) + std::to_string(CpuCalls) +
               std::to_string(HotFixCalls) + std::to_string(DateCalls) + std::to_string(AgeCalls) +
               std::to_string(VersionCalls);
    }
};

TEST(SysInfo, DefaultPatternOnDesktopWindows) {
    TCountingSources sources;
    const std::string expected =
        "Windows XP Professional/5.1 build 2600 Service Pack 2 (3 days 4:5:6) on Solo Maker Chip";
    EXPECT_EQ(ExpandSysInfo("", sources), expected);
    EXPECT_EQ(sources.Calls(), "1110000");
    EXPECT_TRUE(sources.UptimeAskedForNT);
    TCountingSources explicitSources;
    EXPECT_EQ(ExpandSysInfo(DefaultSysInfoPattern, explicitSources), expected);
}

TEST(SysInfo, EveryTokenInTableOrder) {
    TCountingSources sources;
    const std::string pattern =
        "#wn|#wai|#wma|#wmi|#wbd|#was|#wcn|#ud|#uh|#um|#us|#cn|#cjn|#cpm|#cpn|#ccd|#cs|#cin|#hfc|#hfl|#id|#wsi|#cfs|"
        "#siv|#lt";
    EXPECT_EQ(ExpandSysInfo(pattern, sources),
              "XP|Professional|5|1|2600|Service Pack 2|Springboard|3|4|5|6|1|Solo|Maker|Chip|Core|1000 MHz|Brand|2|"
              "[1]: KB1 - a\r\n[2]: KB2 - b|<|>Pro|X1|0.6.5.12 (Morvil/QTZ)|AGE");
    EXPECT_EQ(sources.Calls(), "1111111");
    EXPECT_EQ(sources.Selectors, "|");
}

TEST(SysInfo, EveryOccurrenceIsReplacedAndNothingElse) {
    struct Row {
        std::string Pattern, Expected;
    } rows[] = {
        {"#wn #wn", "XP XP"},
        {"#WN #Wn", "#WN #Wn"},
        {"#wnx#wn#wn", "XPxXPXP"},
        {"##wn#", "#XP#"},
        {"#w #u #c #h #i #l #s #", "#w #u #c #h #i #l #s #"},
        {"no tokens at all", "no tokens at all"},
        {"#wma.#wmi.#wbd", "5.1.2600"},
        {std::string("a\0#wn\0b", 7), std::string("a\0XP\0b", 6)},
    };
    for (const Row& row : rows) {
        TCountingSources sources;
        EXPECT_EQ(ExpandSysInfo(row.Pattern, sources), row.Expected) << row.Pattern;
    }
}

TEST(SysInfo, EachSourceRunsOnlyForItsTriggerAndAtMostOnce) {
    struct Row {
        std::string Pattern, Calls;
    } rows[] = {
        {"plain text", "0000000"},
        {"#w", "1000000"},
        {"#wn #wn #wai #wcn", "1000000"},
        {"#u", "1100000"},
        {"#ud #uh #us #um #ud", "1100000"},
        {"#c", "0010000"},
        {"#cx", "0010000"},
        {"#cn #cjn #cs #cfs", "0010000"},
        {"#h #hx", "0000000"},
        {"#hf", "0001000"},
        {"#hfc #hfl #hfc", "0001000"},
        {"#i #ix", "0000000"},
        {"#id #id #id", "0000100"},
        {"#l #lx", "0000000"},
        {"#lt #lt", "0000010"},
        {"#si #s", "0000000"},
        {"#siv #siv", "0000001"},
        {"#WN #U #C #HF #ID #LT #SIV", "0000000"},
    };
    for (const Row& row : rows) {
        TCountingSources sources;
        ExpandSysInfo(row.Pattern, sources);
        EXPECT_EQ(sources.Calls(), row.Calls) << row.Pattern;
    }
}

TEST(SysInfo, NoDesktopWindowsLosesVersionNumbers) {
    auto ce = [] {
        TCountingSources s;
        s.Windows = TWinVer();
        s.Windows.IsDesktopWindows = false;
        s.Windows.Name = "CE";
        s.Windows.MajorVersion = 4;
        s.Windows.MinorVersion = 2;
        s.Windows.BuildNumber = 7;
        s.Windows.ServicePack = "sp";
        return s;
    };
    struct Row {
        std::string Pattern, Expected;
    } rows[] = {
        {"", "Windows CE  (3 days 4:5:6) on Solo Maker Chip"},
        {"#wma.#wmi #wn", ". CE"},
        {"#wma #wma|#wmi#wmi|#wbd #wbd|#was #was", " 4|2| 7| sp"},
        {"#wmai", "i"},
        {DefaultSysInfoPattern, "Windows CE /. build   (3 days 4:5:6) on Solo Maker Chip"},
    };
    for (const Row& row : rows) {
        TCountingSources sources = ce();
        EXPECT_EQ(ExpandSysInfo(row.Pattern, sources), row.Expected) << row.Pattern;
    }
    TCountingSources sources = ce();
    ExpandSysInfo("#uh", sources);
    EXPECT_FALSE(sources.UptimeAskedForNT);
}

TEST(SysInfo, InstallDateSelector) {
    struct Row {
        std::string Pattern, Expected, Selectors;
        int AgeCalls;
    } rows[] = {
        {"#ido", "<o>", "o", 0},
        {"#idl", "<l>", "l", 0},
        {"#ids!", "<s>!", "s", 0},
        {"#id.", "<.>", ".", 0},
        {"#id", "<f>", "f", 0},
        {"x #id", "x <f>", "f", 0},
        {"#id x", "<f> x", "f", 0},
        {"#idl and #ido", "<l> and <l>o", "l", 0},
        // The "#" of "#lt" is taken as the selector: no age.
        {"#id#lt", "<#>lt", "#", 0},
        {"#id #lt", "<f> AGE", "f", 1},
        {"#idid", "<i>d", "i", 0},
        {std::string("#id\xE9", 4), std::string("<\xE9>", 3), std::string("\xE9", 1), 0},
    };
    for (const Row& row : rows) {
        TCountingSources sources;
        EXPECT_EQ(ExpandSysInfo(row.Pattern, sources), row.Expected) << row.Pattern;
        EXPECT_EQ(sources.Selectors, row.Selectors) << row.Pattern;
        EXPECT_EQ(sources.AgeCalls, row.AgeCalls) << row.Pattern;
    }
}

TEST(SysInfo, InsertedTextIsSearchedByLaterTokensOnly) {
    TCountingSources sources;
    sources.Windows.Name = "#wn #wai";  // #wn is done; #wai comes later
    // Later tokens, but the pattern asked for neither: they become empty.
    sources.Fixes.List = "[1]: KB1 - #id #siv #wn";
    EXPECT_EQ(ExpandSysInfo("#wn|#hfl", sources), "#wn Professional|[1]: KB1 -   #wn");
    EXPECT_EQ(sources.Calls(), "1001000");
    TCountingSources withDate;
    withDate.Fixes.List = "#id";
    EXPECT_EQ(ExpandSysInfo("#hfl #ido", withDate), "<o> <o>");
}

TEST(SysInfo, CountWords) {
    const std::pair<int, const char*> rows[] = {{0, "Multi"}, {1, "Solo"},  {2, "Dual"},  {3, "Trio"},  {4, "Quadro"},
                                                {5, "Penta"}, {6, "Sexta"}, {7, "Multi"}, {8, "Multi"}, {255, "Multi"}};
    for (const auto& row : rows) {
        TCountingSources sources;
        sources.Cpu.ProcessorCount = static_cast<uint8_t>(row.first);
        EXPECT_EQ(ExpandSysInfo("#cn #cjn", sources), std::to_string(row.first) + " " + row.second);
    }
}

TEST(SysInfo, LargePatternsExpandWhole) {
    TCountingSources sources;
    std::string pattern, expected;
    for (int i = 0; i < 100000; ++i) {
        pattern += i % 2 ? "#wn..." : "#us:";
        expected += i % 2 ? "XP..." : "6:";
    }
    pattern += std::string((1 << 20) - pattern.size(), 'z');
    expected += std::string(pattern.size() - 500000, 'z');
    EXPECT_EQ(ExpandSysInfo(pattern, sources), expected);
    EXPECT_EQ(sources.Calls(), "1100000");
}

TEST(SysInfo, AnyBytesAnyLength) {
    std::mt19937 random(7);
    const std::string alphabet = "#wnaimbdscuhjpfylotv \x00\xFF\x80";
    for (int round = 0; round < 3000; ++round) {
        std::string pattern(random() % 64, ' ');
        for (char& c : pattern) c = round % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
        TCountingSources sources;
        ExpandSysInfo(pattern, sources);
        const std::string calls = sources.Calls();
        EXPECT_EQ(calls.find_first_not_of("01"), std::string::npos) << pattern;
    }
}

// The 25 tokens as they always were, then the nine of memory, graphics and disks.
TEST(SysInfoTokens, OldTokensKeepTheirPlacesAndNoTokenBeginsAnother) {
    const std::vector<std::string> expected = {"#wn",  "#wai", "#wma", "#wmi", "#wbd", "#was", "#wcn", "#ud", "#uh",
                                               "#um",  "#us",  "#cn",  "#cjn", "#cpm", "#cpn", "#ccd", "#cs", "#cin",
                                               "#hfc", "#hfl", "#id",  "#wsi", "#cfs", "#siv", "#lt",  "#mt", "#ma",
                                               "#ml",  "#gn",  "#gr",  "#gf",  "#gc",  "#dt",  "#df"};
    ASSERT_EQ(SysInfoTokenCount, 34);
    for (int i = 0; i < SysInfoTokenCount; ++i) EXPECT_EQ(SysInfoTokens[i], expected[i]) << i;
    for (int i = 0; i < SysInfoTokenCount; ++i)
        for (int j = 0; j < SysInfoTokenCount; ++j)
            if (i != j) {
                EXPECT_NE(std::string(SysInfoTokens[j]).rfind(SysInfoTokens[i], 0), 0u)
                    << SysInfoTokens[i] << " begins " << SysInfoTokens[j];
            }
    // No trigger of one group stands inside a token of another.
    const std::vector<std::pair<std::string, std::string>> triggers = {
        {"#w", "w"},   {"#u", "u"},  {"#c", "c"}, {"#hf", "h"}, {"#id", "i"},
        {"#siv", "s"}, {"#lt", "l"}, {"#m", "m"}, {"#g", "g"},  {"#d", "d"}};
    for (const char* token : SysInfoTokens)
        for (const auto& [trigger, group] : triggers)
            if (token[1] != group[0]) {
                EXPECT_EQ(std::string(token).find(trigger), std::string::npos) << trigger << " in " << token;
            }
}

TEST(SysInfo, EveryTokenOfTheThirtyFour) {
    TCountingSources sources;
    const std::string pattern =
        "#wn|#wai|#wma|#wmi|#wbd|#was|#wcn|#ud|#uh|#um|#us|#cn|#cjn|#cpm|#cpn|#ccd|#cs|#cin|#hfc|#hfl|#id #wsi|#cfs|"
        "#siv|#lt|#mt|#ma|#ml|#gn|#gr|#gf|#gc|#dt|#df";
    EXPECT_EQ(ExpandSysInfo(pattern, sources),
              "XP|Professional|5|1|2600|Service Pack 2|Springboard|3|4|5|6|1|Solo|Maker|Chip|Core|1000 MHz|Brand|2|"
              "[1]: KB1 - a\r\n[2]: KB2 - b|<f> Pro|X1|0.6.5.12 (Morvil/QTZ)|AGE|16 GB|9.5 GB|41|Adapter|2560x1440|"
              "144|2|1.8 TB|512 GB");
    EXPECT_EQ(sources.Calls(), "1111111");
    EXPECT_EQ(sources.HardwareCalls(), "111");
}

TEST(SysInfo, MemoryGraphicsAndDisksRunOnlyForTheirTriggersAndAtMostOnce) {
    struct Row {
        std::string Pattern, Expected, Calls, HardwareCalls;
    } rows[] = {
        {"plain text", "plain text", "0000000", "000"},
        {"#mt #ma #ml #mt", "16 GB 9.5 GB 41 16 GB", "0000000", "100"},
        {"#m", "#m", "0000000", "100"},
        {"#mx #M", "#mx #M", "0000000", "100"},
        {"#gn at #gr #gfHz on #gc", "Adapter at 2560x1440 144Hz on 2", "0000000", "010"},
        {"#g", "#g", "0000000", "010"},
        {"#df free of #dt", "512 GB free of 1.8 TB", "0000000", "001"},
        {"#d", "#d", "0000000", "001"},
        {"#MT #GN #DT # m # g # d", "#MT #GN #DT # m # g # d", "0000000", "000"},
        // Old patterns read none of the new sources.
        {"#wn #wai #wma #wmi #wbd #was #wcn #wsi", "XP Professional 5 1 2600 Service Pack 2 Springboard Pro", "1000000",
         "000"},
        {"#ud #uh #um #us #cn #cjn #cpm #cpn #ccd #cs #cin #cfs", "3 4 5 6 1 Solo Maker Chip Core 1000 MHz Brand X1",
         "1110000", "000"},
        {"#hfc #siv #lt", "2 0.6.5.12 (Morvil/QTZ) AGE", "0001011", "000"},
        {"#ido", "<o>", "0000100", "000"},
        {"", "Windows XP Professional/5.1 build 2600 Service Pack 2 (3 days 4:5:6) on Solo Maker Chip", "1110000",
         "000"},
        // The install date's selector takes the "#": "mt" is left, and memory is not read.
        {"#id#mt", "<#>mt", "0000100", "000"},
        {"#id #mt", "<f> 16 GB", "0000100", "100"},
        {"#mt#gr#df", "16 GB2560x1440512 GB", "0000000", "111"},
    };
    for (const Row& row : rows) {
        TCountingSources sources;
        EXPECT_EQ(ExpandSysInfo(row.Pattern, sources), row.Expected) << row.Pattern;
        EXPECT_EQ(sources.Calls(), row.Calls) << row.Pattern;
        EXPECT_EQ(sources.HardwareCalls(), row.HardwareCalls) << row.Pattern;
    }
}

TEST(SysInfo, EmptyHardwareValuesAndTextTheyBringIn) {
    TCountingSources sources;
    sources.Memory = TMemory();
    sources.Graphics = TGraphics{"", "1024x768", "", ""};
    sources.Disks = TDisks();
    EXPECT_EQ(ExpandSysInfo("[#mt|#ma|#ml][#gn|#gr|#gf|#gc][#dt|#df]", sources), "[||][|1024x768||][|]");

    // A value is searched by the tokens after its own: "#wn" and "#mt" come before the
    // adapter and stay; "#gr" and "#dt" come after it and are replaced, "#dt" by nothing
    // when the pattern did not ask for disks.
    TCountingSources later;
    later.Graphics.Adapter = "#wn #mt #gr #dt";
    EXPECT_EQ(ExpandSysInfo("#gn|#df", later), "#wn #mt 2560x1440 1.8 TB|512 GB");
    EXPECT_EQ(later.HardwareCalls(), "011");
    TCountingSources unasked;
    unasked.Graphics.Adapter = "#wn #mt #gr #dt";
    EXPECT_EQ(ExpandSysInfo("#gn", unasked), "#wn #mt 2560x1440 ");
    EXPECT_EQ(unasked.HardwareCalls(), "010");
    // A hotfix description that names memory: the memory token is replaced, by nothing.
    TCountingSources fixes;
    fixes.Fixes.List = "[#mt]";
    EXPECT_EQ(ExpandSysInfo("#hfl", fixes), "[]");
    EXPECT_EQ(fixes.HardwareCalls(), "000");
}

}  // namespace

namespace {

// The one-pass replacement against the token-after-token passes it stands for,
// on patterns dense with tokens and token fragments, and values that bring
// tokens or "#" in.
TEST(SysInfoReplace, OnePassEqualsTheOrderedPasses) {
    std::mt19937 random(11);
    const std::vector<std::string> pieces = {"#", "w", "n", "ai", "#w", "#u", "#c", "x", " ", "#id", "#lt", "\xE9"};
    int onePass = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string values[SysInfoTokenCount];
        const bool hashes = round % 4 == 0;
        for (std::string& value : values) {
            const int kind = static_cast<int>(random() % 6);
            if (kind == 0)
                value = "";
            else if (kind == 1 && hashes)
                value = SysInfoTokens[random() % SysInfoTokenCount];
            else if (kind == 2 && hashes)
                value = "#";
            else
                value = std::string(1 + random() % 3, static_cast<char>('a' + random() % 26));
        }
        std::string pattern;
        for (int n = static_cast<int>(random() % 12); n > 0; --n)
            pattern += random() % 2 ? SysInfoTokens[random() % SysInfoTokenCount] : pieces[random() % pieces.size()];
        std::string fast = pattern, reference = pattern;
        ReplaceTokens(fast, values);
        ReplaceTokensInOrder(reference, values);
        ASSERT_EQ(fast, reference) << pattern;
        onePass += pattern.find('#') != std::string::npos && !hashes;
    }
    EXPECT_GT(onePass, 1000);
}

TEST(SysInfoReplace, TokensFormedAcrossAReplacementAreFoundByLaterPasses) {
    std::string values[SysInfoTokenCount];
    values[0] = "";  // "#wn"
    values[1] = "E";  // "#wai"
    std::string text = "#w#wnai #wn";
    ReplaceTokens(text, values);
    EXPECT_EQ(text, "E ");
}

}  // namespace
