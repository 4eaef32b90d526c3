#include "fido/IniSection.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/FakeProfile.h"

namespace {

// A section file as the profile functions of a single-byte code page see it; the
// platform's own answers can be overridden to disagree with the derivation.
class TScriptedProfile : public TFakeProfile<TProfileReader> {
public:
    std::vector<std::string> SectionLines;
    TFileProbe Probe{true, 0, false, true};
    std::optional<std::vector<std::string>> KeyListAnswer;
    std::map<std::string, std::string> ValueAnswers;
    // Bytes the code page cannot carry back: they come back as "?".
    std::string Lossy;
    std::vector<std::string> ValueReads;

    std::vector<std::string> Lines(const std::string&, const std::string&) override { return SectionLines; }
    TFileProbe ProbeFile(const std::string&) override { return Probe; }
    std::vector<std::string> KeyList(const std::string& path, const std::string& section) override {
        return KeyListAnswer ? *KeyListAnswer : TFakeProfile::KeyList(path, section);
    }
    std::string Value(const std::string& path, const std::string& section, const std::string& key) override {
        ValueReads.push_back(key);
        if (const auto found = ValueAnswers.find(key); found != ValueAnswers.end()) return found->second;
        return TFakeProfile::Value(path, section, key);
    }
    std::string ToAnsi(std::u16string_view text) override {
        std::string ansi;
        for (char16_t c : text) ansi += Lossy.find(char(c)) == std::string::npos ? char(c) : '?';
        return ansi;
    }
    // Latin-1 letters fold by bit 5 too, as in the Western code pages.
    std::u16string MapCase(std::u16string_view text, TLetterCase letterCase) override {
        const bool upper = letterCase == TLetterCase::Upper;
        std::u16string folded(text);
        for (char16_t& c : folded) {
            const bool lower = (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE);
            const bool capital = (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE);
            if (upper && lower) c = char16_t(c & ~0x20);
            if (!upper && capital) c = char16_t(c | 0x20);
        }
        return folded;
    }
};

TSectionLines Read(TScriptedProfile& profile) { return ReadIniSection(profile, "C:\\c.ini", "City"); }

TEST(IniSection, DerivesWhatAReadByKeyGives) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Lines;
        std::vector<std::string> Expected;
    };
    const std::vector<TCase> cases = {
        {"plain lines", {"2:5020=Moscow", "2:5030=St. Petersburg"}, {"2:5020=Moscow", "2:5030=St. Petersburg"}},
        {"one pair of quotes goes",
         {"a=\"Quoted\"", "b='Single'", "c=\"Mixed'", "d=\"\""},
         {"a=Quoted", "b=Single", "c=\"Mixed'", "d="}},
        {"a name met again gives its first value", {"a=1", "A=2", "b=3"}, {"a=1", "A=1", "b=3"}},
        {"lines without = are no keys", {"2:5020", "2=Europe"}, {"2=Europe"}},
        {"bytes above 127", {"\xC4rger=\xE4", "\xE4rger=x"}, {"\xC4rger=\xE4", "\xE4rger=\xE4"}},
        {"empty value", {"a=", "b=;comment"}, {"a=", "b=;comment"}},
        {"empty section", {}, {}},
    };
    for (const TCase& c : cases) {
        TScriptedProfile profile;
        profile.SectionLines = c.Lines;
        const TSectionLines read = Read(profile);
        EXPECT_EQ(read.Lines, c.Expected) << c.Name;
        EXPECT_TRUE(read.Complete) << c.Name;
        // The platform agreed: each value was asked for once, as a probe, and the lines
        // equal the plain reading.
        EXPECT_EQ(profile.ValueReads.size(), read.Lines.size()) << c.Name;
        EXPECT_EQ(read.Lines, ReadKeyByKey(profile, "C:\\c.ini", "City")) << c.Name;
    }
}

TEST(IniSection, AsksThePlatformOnlyForAFewProbesOfALargeSection) {
    TScriptedProfile profile;
    for (int i = 0; i < 1000; ++i)
        profile.SectionLines.push_back("2:" + std::to_string(i) + "=City " + std::to_string(i));
    const TSectionLines read = Read(profile);
    EXPECT_EQ(read.Lines.size(), 1000u);
    EXPECT_EQ(profile.ValueReads.size(), 8u);
    // The probes are spread from the first key to the last.
    EXPECT_EQ(profile.ValueReads.front(), "2:0");
    EXPECT_EQ(profile.ValueReads.back(), "2:999");
}

TEST(IniSection, ReadsByKeyWhatCannotBeDerivedForCertain) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Lines;
        std::string Lossy;
        // The keys read singly, in order, then the derived ones probed.
        std::vector<std::string> ValueReads;
    };
    const std::vector<TCase> cases = {
        // Folding buckets with letters above 127 follow the platform's own matching.
        {"non-ASCII names folding together", {"\xC4=1", "\xE4=2", "a=3"}, "", {"\xC4", "\xE4", "a"}},
        // A name that does not survive the code page reaches the platform changed.
        {"lossy name", {"\xE9t\xE9=1", "b=2"}, "\xE9", {"?t?", "b"}},
        // The read by key trims the key it is given.
        {"blank at the end of a name", {"a =1", " b=2", "c=3"}, "", {"a ", " b", "c"}},
    };
    for (const TCase& c : cases) {
        TScriptedProfile profile;
        profile.SectionLines = c.Lines;
        profile.Lossy = c.Lossy;
        const TSectionLines read = Read(profile);
        EXPECT_EQ(profile.ValueReads, c.ValueReads) << c.Name;
        EXPECT_EQ(read.Lines, ReadKeyByKey(profile, "C:\\c.ini", "City")) << c.Name;
    }
}

TEST(IniSection, FallsBackToThePlainReadingWhenThePlatformDisagrees) {
    {
        // The platform lists other keys than the section holds: its list decides.
        TScriptedProfile profile;
        profile.SectionLines = {"a=1", "b=2", "c=3"};
        profile.KeyListAnswer = std::vector<std::string>{"a", "c"};
        const TSectionLines read = Read(profile);
        EXPECT_EQ(profile.ValueReads, (std::vector<std::string>{"a", "c"}));
        EXPECT_EQ(read.Lines, (std::vector<std::string>{"a=1", "c=3"}));
    }
    {
        // A probed value differs from the derived one: every value is read by key.
        TScriptedProfile profile;
        profile.SectionLines = {"a=1", "b=2", "c=3"};
        profile.ValueAnswers["b"] = "two";
        const TSectionLines read = Read(profile);
        // Probes up to the first disagreement, then every key again.
        EXPECT_EQ(profile.ValueReads, (std::vector<std::string>{"a", "b", "a", "b", "c"}));
        EXPECT_EQ(read.Lines, (std::vector<std::string>{"a=1", "b=two", "c=3"}));
    }
}

TEST(IniSection, AnEmptyFirstNameDoesNotLoseTheKeysAfterIt) {
    TScriptedProfile profile;
    profile.SectionLines = {"=nameless", "2:5020=Moscow", "2=Europe"};
    const TSectionLines read = Read(profile);
    EXPECT_EQ(read.Lines, (std::vector<std::string>{"2:5020=Moscow", "2=Europe"}));
    // Taken as agreeing with the platform's list, which stops at the empty name: only probes.
    EXPECT_EQ(profile.ValueReads, (std::vector<std::string>{"2:5020", "2"}));
}

TEST(IniSection, MissingAndUnreadableFiles) {
    TScriptedProfile profile;
    profile.SectionLines = {"a=1"};
    profile.Probe = TFileProbe{false, 2, false, false};
    TSectionLines read = Read(profile);
    EXPECT_TRUE(read.Lines.empty());
    EXPECT_TRUE(read.Complete);

    profile.Probe = TFileProbe{true, 0, false, false};
    read = Read(profile);
    EXPECT_TRUE(read.Lines.empty());
    EXPECT_FALSE(read.Complete);

    profile.Probe = TFileProbe{true, 0, false, true};
    read = ReadIniSection(profile, "", "City");
    EXPECT_TRUE(read.Lines.empty());
    EXPECT_TRUE(profile.ValueReads.empty());
}

TEST(IniSection, SortsWhatThePlatformTellsOfAFile) {
    const TFileAccess missing = TFileAccess::Missing, unreadable = TFileAccess::Unreadable;
    const struct {
        TFileProbe Probe;
        TFileAccess Access;
    } rows[] = {
        {{true, 0, false, true}, TFileAccess::Readable},
        {{true, 0, false, false}, unreadable},  // there, but locked
        {{true, 0, true, false}, missing},  // a directory holds no section
        {{true, 0, true, true}, missing},
        {{false, 2, false, false}, missing},  // no such file
        {{false, 3, false, false}, missing},  // no such path
        {{false, 15, false, false}, missing},  // no such drive
        {{false, 53, false, false}, missing},  // no such network path
        {{false, 123, false, false}, missing},  // a name that names nothing
        {{false, 161, false, false}, missing},  // a bad path name
        {{false, 5, false, false}, unreadable},  // access denied
        {{false, 32, false, false}, unreadable},  // in use by another process
        {{false, 21, false, false}, unreadable},  // the device is not ready
        {{false, 0, false, false}, unreadable},  // a failure without a reason
    };
    for (const auto& row : rows)
        EXPECT_EQ(FileAccessOf(row.Probe), row.Access)
            << row.Probe.Found << " " << row.Probe.Error << " " << row.Probe.Directory << " " << row.Probe.Opens;
}

TEST(IniSection, ABareNameIsLookedForInTheWindowsDirectory) {
    const struct {
        const char* Path;
        const char* WindowsDirectory;
        const char* File;
    } rows[] = {
        {"city.ini", "C:\\WINDOWS", "C:\\WINDOWS\\city.ini"},
        {"city", "C:\\WINDOWS", "C:\\WINDOWS\\city"},
        {".\\city.ini", "C:\\WINDOWS", ".\\city.ini"},
        {"lists/city.ini", "C:\\WINDOWS", "lists/city.ini"},
        {"C:\\Mail\\city.ini", "C:\\WINDOWS", "C:\\Mail\\city.ini"},
        {"C:city.ini", "C:\\WINDOWS", "C:city.ini"},
        {"\\\\server\\share\\city.ini", "C:\\WINDOWS", "\\\\server\\share\\city.ini"},
        // Without a Windows directory the name is left to the platform.
        {"city.ini", "", "city.ini"},
    };
    for (const auto& row : rows) EXPECT_EQ(ProfileFilePath(row.Path, row.WindowsDirectory), row.File) << row.Path;
}

TEST(IniSection, TheWindowsDirectoryIsReadOnlyForABareName) {
    const struct {
        const char* Path;
        int Reads;
        const char* File;
    } rows[] = {
        {"city.ini", 1, "C:\\WINDOWS\\city.ini"},        {".\\city.ini", 0, ".\\city.ini"},
        {"lists/city.ini", 0, "lists/city.ini"},         {"C:city.ini", 0, "C:city.ini"},
        {"C:\\Mail\\city.ini", 0, "C:\\Mail\\city.ini"},
    };
    for (const auto& row : rows) {
        int reads = 0;
        const std::string file = ResolveProfilePath(row.Path, [&reads] {
            ++reads;
            return std::string("C:\\WINDOWS");
        });
        EXPECT_EQ(file, row.File) << row.Path;
        EXPECT_EQ(reads, row.Reads) << row.Path;
    }
}

}  // namespace
