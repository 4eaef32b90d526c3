#include <gtest/gtest.h>

#include <map>

#include "version/DllVer.h"
#include "version/PVer.h"

namespace {

TVersionInfo Sample() {
    TVersionInfo info;
    info.ProductVersionMS = (1u << 16) | 2u;
    info.ProductVersionLS = (3u << 16) | 65535u;
    info.TranslationKey = "041904E3";
    const char* values[VersionValueCount] = {"Maker #vepn", "Desc",     "9.9",  "int", "(c)",
                                             "tm",          "orig.exe", "Prod", "1.2", "note"};
    for (int i = 0; i < VersionValueCount; ++i) info.StringValues[i] = values[i];
    return info;
}

TEST(VersionPattern, SubstitutesTheFirstOccurrenceOfEachToken) {
    const TVersionInfo info = Sample();
    struct Row {
        std::string Pattern, Expected;
    } rows[] = {
        {"#vma.#vmi.#vad.#vbd", "1.2.3.65535"},
        {"#vma #vma", "1 #vma"},
        {"#VMA", "#VMA"},
        {"#vmax", "1x"},
        {"no tokens", "no tokens"},
        {"#vefd|#vefv|#vein|#velc|#velt|#veof|#vepv|#vecm", "Desc|9.9|int|(c)|tm|orig.exe|1.2|note"},
        // The company name brings its own #vepn, which comes first and is the one replaced.
        {"#vecn / #vepn", "Maker Prod / #vepn"},
        // Inserted text that forms a later token is searched too.
        {"#vecn", "Maker Prod"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(SubstituteVersionTokens(row.Pattern, info), row.Expected) << row.Pattern;
}

TEST(VersionPattern, FindsTokensBeyondTheFirst255Bytes) {
    const std::string pad(400, '-');
    EXPECT_EQ(SubstituteVersionTokens(pad + "#vbd" + pad, Sample()), pad + "65535" + pad);
}

TEST(VersionRecord, TranslationKeyAndValueCut) {
    EXPECT_EQ(FormatTranslationKey(0x04E40409u), "040904E4");
    EXPECT_EQ(FormatTranslationKey(0x04E30419u), "041904E3");
    EXPECT_EQ(FormatTranslationKey(0x00000000u), "00000000");
    EXPECT_EQ(FormatTranslationKey(0xFFFFABCDu), "ABCDFFFF");
    EXPECT_EQ(VersionStringPath("041904E3", "CompanyName"), "\\StringFileInfo\\041904E3\\CompanyName");
    const std::string longValue(300, 'v');
    EXPECT_EQ(CutVersionValue(longValue.c_str()), std::string(255, 'v'));
    EXPECT_EQ(CutVersionValue("short"), "short");
    EXPECT_EQ(CutVersionValue(nullptr), "");
}

class TFakeVersions : public TVersionSource {
public:
    std::string Module = "C:\\Mail\\TBPvekMacro.tbp";
    std::map<std::string, TVersionInfo> Files;
    std::vector<std::string> Reads;

    bool ReadVersionInfo(const std::string& path, TVersionInfo& info) override {
        Reads.push_back(path);
        auto it = Files.find(path);
        if (it == Files.end()) return false;
        info = it->second;
        return true;
    }
};

TEST(VersionPattern, ExpandReadsTheFileEvenWithoutTokens) {
    TFakeVersions source;
    source.Files["a.exe"] = Sample();
    EXPECT_EQ(ExpandVersionPattern(source, "a.exe", ""), "1.2.3.65535");
    EXPECT_EQ(ExpandVersionPattern(source, "a.exe", "plain"), "plain");
    EXPECT_EQ(source.Reads.size(), 2u);
}

TEST(VersionPattern, AnUnreadableFileGivesZeroNumbersAndEmptyValues) {
    TFakeVersions source;
    EXPECT_EQ(ExpandVersionPattern(source, "missing.exe", ""), "0.0.0.0");
    EXPECT_EQ(ExpandVersionPattern(source, "missing.exe", "[#vecn][#vepv]"), "[][]");
}

TEST(OwnVersion, ExpandsAgainstTheLibraryOrSaysItIsNotFound) {
    TFakeVersions source;
    TVersionInfo own;
    own.ProductVersionMS = 6;
    own.ProductVersionLS = (5u << 16) | 12u;
    source.Files[source.Module] = own;
    EXPECT_EQ(OwnVersionText(source, source.Module, "#vma.#vmi/#vad.#vbd (Morvil/QTZ)"), "0.6/5.12 (Morvil/QTZ)");
    source.Reads.clear();
    EXPECT_EQ(OwnVersionText(source, "", "#vma"), "<dll not found>");
    EXPECT_TRUE(source.Reads.empty());
}

}  // namespace
