// readme.txt, the manual that ships beside the plug-in, keeps up with the code.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/Identity.h"
#include "sysinfo/SysInfo.h"
#include "version/PVer.h"

namespace {

std::string ReadSource(const std::string& name) {
    std::ifstream in(std::string(VEK_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string& Manual() {
    static const std::string text = ReadSource("doc/readme.txt");
    return text;
}

// The pattern macros with their token tables and default patterns, one row each.
struct TPatternMacro {
    std::string Macro;
    std::vector<std::string> Tokens, DefaultPatterns;
};

std::vector<TPatternMacro> PatternMacros() {
    return {
        {"PVER", {std::begin(VersionTokens), std::end(VersionTokens)}, {DefaultVersionPattern}},
        {"SYSINFO", {std::begin(SysInfoTokens), std::end(SysInfoTokens)}, {DefaultSysInfoPattern, ShortSysInfoPattern}},
    };
}

// The token itself, not the start of a longer word: "#vma" in "#vmax" does not count.
bool MentionsToken(const std::string& text, const std::string& token) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) {
        const size_t end = at + token.size();
        if (end == text.size() || !(text[end] >= 'a' && text[end] <= 'z')) return true;
    }
    return false;
}

TEST(Readme, IsPlainAsciiWithCrLfLineEnds) {
    const std::string& text = Manual();
    ASSERT_GT(text.size(), 1000u) << "doc/readme.txt missing";
    size_t line = 1, column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "lone CR in line " << line;
            continue;
        }
        if (c == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "LF without CR in line " << line;
            ++line;
            column = 0;
            continue;
        }
        ASSERT_TRUE(c >= 32 && c < 127) << "byte " << int(c) << " in line " << line;
        // Notepad without word wrap: no line wider than the longest pattern it shows.
        ASSERT_LE(++column, 90u) << "line " << line;
    }
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(Readme, NamesEveryMacroTokenAndDefaultPattern) {
    const std::string& text = Manual();
    std::istringstream macros(MacroList);
    size_t count = 0;
    for (std::string name; std::getline(macros, name);) {
        if (!name.empty() && name.back() == '\r') name.pop_back();
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(text.find("%" + upper), std::string::npos) << name;
        ++count;
    }
    EXPECT_EQ(count, 6u);
    for (const TPatternMacro& macro : PatternMacros()) {
        EXPECT_FALSE(macro.Tokens.empty()) << macro.Macro;
        for (const std::string& token : macro.Tokens)
            EXPECT_TRUE(MentionsToken(text, token)) << macro.Macro << " " << token;
        for (const std::string& pattern : macro.DefaultPatterns)
            EXPECT_NE(text.find(pattern), std::string::npos) << macro.Macro << " " << pattern;
    }
}

TEST(Readme, TellsTheVersionOfTheResourceAndTheTextsTheUserSees) {
    std::smatch version;
    const std::string rc = ReadSource("src/plugin/TBPvekMacro.rc");
    ASSERT_TRUE(std::regex_search(rc, version, std::regex("FILEVERSION (\\d+),(\\d+),(\\d+),(\\d+)")));
    const std::string dotted =
        version[1].str() + "." + version[2].str() + "." + version[3].str() + "." + version[4].str();
    const std::string& text = Manual();
    EXPECT_NE(text.find("version " + dotted), std::string::npos) << dotted;
    // The usage box and the info page send the user here, and name these.
    for (const char* shown : {PluginName, "<none>", "TBPvekMacro.ini", "[Files]", "[City]", "citylist"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

}  // namespace
