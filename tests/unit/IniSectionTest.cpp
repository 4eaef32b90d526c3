#include "fido/IniSection.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A section file as the profile functions of a single-byte code page see it; the
// platform's own answers can be overridden to disagree with the derivation.
class TFakeProfile : public TProfileReader {
public:
    std::vector<std::string> Lines;
    TFileAccess FileAccess = TFileAccess::Readable;
    std::optional<std::vector<std::string>> KeyListAnswer;
    std::map<std::string, std::string> ValueAnswers;
    // Bytes the code page cannot carry back: they come back as "?".
    std::string Lossy;
    std::vector<std::string> ValueReads;

    TFileAccess Access(const std::string&) override { return FileAccess; }
    std::u16string SectionText(const std::string&, const std::string&) override {
        std::u16string text;
        for (const std::string& line : Lines) text += Widen(line) + u'\0';
        return text;
    }
    std::vector<std::string> KeyList(const std::string&, const std::string&) override {
        if (KeyListAnswer) return *KeyListAnswer;
        std::vector<std::string> keys;
        for (const std::string& line : Lines) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            // A list that starts with an empty name reads as no keys, as on the platform.
            if (equals == 0 && keys.empty()) return keys;
            if (equals > 0) keys.push_back(ToAnsi(Widen(line.substr(0, equals))));
        }
        return keys;
    }
    std::string Value(const std::string&, const std::string&, const std::string& key) override {
        ValueReads.push_back(key);
        if (const auto found = ValueAnswers.find(key); found != ValueAnswers.end()) return found->second;
        for (const std::string& line : Lines) {
            const size_t equals = line.find('=');
            // A bare name without "=" is a key too, and answers with nothing.
            if (Lower(line.substr(0, equals)) != Lower(key)) continue;
            if (equals == std::string::npos) return {};
            std::string value = line.substr(equals + 1);
            if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
                value = value.substr(1, value.size() - 2);
            return value;
        }
        return {};
    }
    std::string ToAnsi(std::u16string_view text) override {
        std::string ansi;
        for (char16_t c : text) ansi += Lossy.find(char(c)) == std::string::npos ? char(c) : '?';
        return ansi;
    }
    std::u16string ToWide(std::string_view text) override { return Widen(text); }
    std::u16string Fold(std::u16string_view text, bool upper) override {
        return Widen(upper ? Upper(ToAnsi(text)) : Lower(ToAnsi(text)));
    }

    // Latin-1 letters fold by bit 5 too, as in the Western code pages.
    static std::string Lower(std::string text) {
        for (char& c : text)
            if ((c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) >= 0xC0 && static_cast<unsigned char>(c) <= 0xDE))
                c = char(c | 0x20);
        return text;
    }
    static std::string Upper(std::string text) {
        for (char& c : text)
            if ((c >= 'a' && c <= 'z') || (static_cast<unsigned char>(c) >= 0xE0 && static_cast<unsigned char>(c) <= 0xFE))
                c = char(c & ~0x20);
        return text;
    }
    static std::u16string Widen(std::string_view text) {
        std::u16string wide;
        for (char c : text) wide += char16_t(static_cast<unsigned char>(c));
        return wide;
    }
};

TSectionLines Read(TFakeProfile& profile) { return ReadIniSection(profile, "C:\\c.ini", "City"); }

TEST(IniSection, DerivesWhatAReadByKeyGives) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Lines;
        std::vector<std::string> Expected;
    };
    const std::vector<TCase> cases = {
        {"plain lines", {"2:5020=Moscow", "2:5030=St. Petersburg"}, {"2:5020=Moscow", "2:5030=St. Petersburg"}},
        {"one pair of quotes goes", {"a=\"Quoted\"", "b='Single'", "c=\"Mixed'", "d=\"\""}, {"a=Quoted", "b=Single", "c=\"Mixed'", "d="}},
        {"a name met again gives its first value", {"a=1", "A=2", "b=3"}, {"a=1", "A=1", "b=3"}},
        {"lines without = are no keys", {"2:5020", "2=Europe"}, {"2=Europe"}},
        {"bytes above 127", {"\xC4rger=\xE4", "\xE4rger=x"}, {"\xC4rger=\xE4", "\xE4rger=\xE4"}},
        {"empty value", {"a=", "b=;comment"}, {"a=", "b=;comment"}},
        {"empty section", {}, {}},
    };
    for (const TCase& c : cases) {
        TFakeProfile profile;
        profile.Lines = c.Lines;
        const TSectionLines read = Read(profile);
        EXPECT_EQ(read.Lines, c.Expected) << c.Name;
        EXPECT_TRUE(read.Complete) << c.Name;
        EXPECT_FALSE(read.Rejected) << c.Name;
        // The platform agreed: the lines equal the plain reading.
        EXPECT_EQ(read.Lines, ReadIniSectionKeyByKey(profile, "C:\\c.ini", "City")) << c.Name;
    }
}

TEST(IniSection, AsksThePlatformOnlyForAFewProbesOfALargeSection) {
    TFakeProfile profile;
    for (int i = 0; i < 1000; ++i) profile.Lines.push_back("2:" + std::to_string(i) + "=City " + std::to_string(i));
    const TSectionLines read = Read(profile);
    EXPECT_EQ(read.Lines.size(), 1000u);
    EXPECT_EQ(read.KeysReadSingly, 0u);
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
        std::vector<std::string> SinglyRead;
    };
    const std::vector<TCase> cases = {
        // Folding buckets with letters above 127 follow the platform's own matching.
        {"non-ASCII names folding together", {"\xC4=1", "\xE4=2", "a=3"}, "", {"\xC4", "\xE4"}},
        // A name that does not survive the code page reaches the platform changed.
        {"lossy name", {"\xE9t\xE9=1", "b=2"}, "\xE9", {"?t?"}},
        // The read by key trims the key it is given.
        {"blank at the end of a name", {"a =1", " b=2", "c=3"}, "", {"a ", " b"}},
    };
    for (const TCase& c : cases) {
        TFakeProfile profile;
        profile.Lines = c.Lines;
        profile.Lossy = c.Lossy;
        const TSectionLines read = Read(profile);
        EXPECT_EQ(read.KeysReadSingly, c.SinglyRead.size()) << c.Name;
        for (const std::string& key : c.SinglyRead)
            EXPECT_NE(std::find(profile.ValueReads.begin(), profile.ValueReads.end(), key), profile.ValueReads.end())
                << c.Name << ": " << key;
    }
}

TEST(IniSection, FallsBackToThePlainReadingWhenThePlatformDisagrees) {
    {
        // The platform lists other keys than the section holds: its list decides.
        TFakeProfile profile;
        profile.Lines = {"a=1", "b=2", "c=3"};
        profile.KeyListAnswer = std::vector<std::string>{"a", "c"};
        const TSectionLines read = Read(profile);
        EXPECT_TRUE(read.Rejected);
        EXPECT_EQ(read.KeysReadSingly, 2u);
        EXPECT_EQ(read.Lines, (std::vector<std::string>{"a=1", "c=3"}));
    }
    {
        // A probed value differs from the derived one: every value is read by key.
        TFakeProfile profile;
        profile.Lines = {"a=1", "b=2", "c=3"};
        profile.ValueAnswers["b"] = "two";
        const TSectionLines read = Read(profile);
        EXPECT_TRUE(read.Rejected);
        EXPECT_EQ(read.Lines, (std::vector<std::string>{"a=1", "b=two", "c=3"}));
    }
}

TEST(IniSection, AnEmptyFirstNameDoesNotLoseTheKeysAfterIt) {
    TFakeProfile profile;
    profile.Lines = {"=nameless", "2:5020=Moscow", "2=Europe"};
    const TSectionLines read = Read(profile);
    EXPECT_FALSE(read.Rejected);
    EXPECT_EQ(read.Lines, (std::vector<std::string>{"2:5020=Moscow", "2=Europe"}));
    // The platform's own list stops at the empty name.
    EXPECT_TRUE(ReadIniSectionKeyByKey(profile, "C:\\c.ini", "City").empty());
}

TEST(IniSection, MissingAndUnreadableFiles) {
    TFakeProfile profile;
    profile.Lines = {"a=1"};
    profile.FileAccess = TFileAccess::Missing;
    TSectionLines read = Read(profile);
    EXPECT_TRUE(read.Lines.empty());
    EXPECT_TRUE(read.Complete);

    profile.FileAccess = TFileAccess::Unreadable;
    read = Read(profile);
    EXPECT_TRUE(read.Lines.empty());
    EXPECT_FALSE(read.Complete);

    profile.FileAccess = TFileAccess::Readable;
    read = ReadIniSection(profile, "", "City");
    EXPECT_TRUE(read.Lines.empty());
    EXPECT_TRUE(profile.ValueReads.empty());
}

}  // namespace
