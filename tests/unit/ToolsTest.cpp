/*
 * Checks the text helpers TrimBlanks, ExtractFtnAddress, SortKeyOrFallback and AsciiUpper against
 * tables of inputs and expected outputs, each table run through one loop that quotes the input on
 * failure. Two of the address tests also read real header lines from VEK_DATA_DIR/mail/fidonet.txt
 * with ReadLines and guard the read with REQUIRE_DATA_LINES. With those lines they compare the
 * parser against an independent regular expression and against hand-checked cases.
 */
#include "common/Tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>
#include "support/DataLines.h"
#include "fido/FidoAddress.h"

// Only space and tab count as blanks. CR, LF, vertical tab, form feed and the 0xA0 byte stay in
// place, and a zero byte is ordinary text, so "\0 " loses only its trailing space.
TEST(TrimBlanks, OnlySpacesAndTabs) {
    struct {
        std::string Text, Want;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {" \t\t ", ""},
        {"abc", "abc"},
        {" \t a b \t ", "a b"},
        {"a \t b", "a \t b"},
        {"\r\na\r\n", "\r\na\r\n"},
        {"\va\f", "\va\f"},
        {"\xA0x\xA0", "\xA0x\xA0"},
        {std::string("\0 ", 2), std::string("\0", 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Want, TrimBlanks(c.Text)) << '"' << c.Text << '"';
}

// Pins the suffix the parser looks for: lowercase, led by a dot, 12 characters. The Texts cases
// below build their inputs from the same literal.
TEST(FtnAddress, GatewaySuffix) {
    const std::string suffix = FidoGatewaySuffix;
    EXPECT_EQ(".fidonet.org", suffix);
    EXPECT_EQ(12u, suffix.size());
    EXPECT_EQ('.', suffix[0]);
    for (char c : suffix) EXPECT_FALSE(c >= 'A' && c <= 'Z');
}

// A full gateway host yields zone:net/node.point taken from the z, n, f and p labels after the
// first "@". Text whose suffix differs only in case, or that has no suffix, comes back unchanged.
// Uppercase labels on a lowercase suffix give an empty result. The partial and malformed forms
// further down pin the parser's output as it stands rather than following one rule.
TEST(FtnAddress, Texts) {
    const std::string S = ".fidonet.org";
    struct {
        std::string Text, Want;
    } cases[] = {
        {"Some.User@p4.f123.n5020.z2" + S, "2:5020/123.4"},
        {"Some.User@f123.n5020.z2" + S, "2:5020/123"},
        {"p0.f123.n5020.z2" + S, "2:5020/123.0"},
        {"Some User <Some.User@f123.n5020.z2" + S + ">", "2:5020/123"},
        {"Some.User@p4.f123.n5020.z2" + S + " (Some User)", "2:5020/123.4"},
        {"f123.n5020" + S, ":/123"},
        {"Some.User@P4.F123.N5020.Z2" + S, ""},
        {"Some.User@p4.f123.n5020.z2.FIDONET.ORG", "Some.User@p4.f123.n5020.z2.FIDONET.ORG"},
        {"Some.User@p4.f123.n5020.z2.FidoNet.Org", "Some.User@p4.f123.n5020.z2.FidoNet.Org"},
        {"user@example.org", "user@example.org"},
        {"2:5020/123.4", "2:5020/123.4"},
        {"", ""},
        // Leading zeros and odd characters are copied as they stand.
        {"a@p007.f0123.n05020.z02" + S, "02:05020/0123.007"},
        {"a@p1.f2.n3.z2x" + S, "2x:3/2.1"},
        {"a@p1" + S, "."},
        {"a@x" + S, ""},
        {"a@ofa123" + S, "/"},
        // Real forms: trailing dot, empty local part, route and percent-hack addresses.
        {"X <Y@f293.n5020.z2" + S + ".>", "2:5020/293"},
        {"<@f609.n257.z2" + S + ">", "2:257/609"},
        {"<@a,@b,@c:user@p0.f643.n5020.z2" + S + ">", "2:5020/643.0"},
        {"fa%uven.ru@f128.n50.z2" + S, "2:50/128"},
        {"Itrack+_1.1/G9@p0.f207.n5020.z2" + S, "2:5020/207.0"},
        {"Yakov_Livshits.f5.n5023.z2" + S, "2:/"},
        // Only the first suffix and the first "@" count.
        {"a@f1.n2.z3" + S + S, "3:2/1"},
        {"f1.n2.z2" + S + "@host", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Want, ExtractFtnAddress(c.Text)) << '"' << c.Text << '"';
}

// Every well-formed gateway address in real headers, read with a pattern.
TEST(FtnAddress, RealGatewayAddresses) {
    const std::string path = std::string(VEK_DATA_DIR) + "/mail/fidonet.txt";
    const std::vector<std::string> lines = ReadLines(path);
    REQUIRE_DATA_LINES(lines, path);
    // The reference reads the labels right after the first "@", so a line whose gateway host comes
    // later, or in another shape, finds no match.
    const std::regex gateway("^[^@]*@(?:p([0-9]+)\\.)?f([0-9]+)\\.n([0-9]+)\\.z([0-9]+)\\.fidonet\\.org");
    const std::regex ftn("^[0-9]+:[0-9]+/[0-9]+(\\.[0-9]+)?$");
    int checked = 0;
    for (const std::string& line : lines) {
        const std::string result = ExtractFtnAddress(line);
        // Lines without the lowercase suffix are not gateway addresses and must pass through
        // untouched.
        if (line.find(".fidonet.org") == std::string::npos) {
            EXPECT_EQ(line, result);
            continue;
        }
        std::smatch m;
        // Suffix lines that do not fit the pattern have no reference answer and are skipped rather
        // than counted.
        if (!std::regex_search(line, m, gateway)) continue;
        // Rebuilt as zone:net/node from groups 4, 3 and 2, with the optional point group 1
        // appended after a dot.
        std::string want = m[4].str() + ":" + m[3].str() + "/" + m[2].str();
        if (m[1].matched) want += "." + m[1].str();
        EXPECT_EQ(want, result) << line;
        // Equality with the rebuilt text is not enough; the output must also be a well-formed
        // address on its own.
        EXPECT_TRUE(std::regex_match(result, ftn)) << line;
        ++checked;
    }
    // More than 120 compared lines are required, so a shrunken data file or a pattern that stops
    // matching fails the test instead of passing with nothing checked.
    EXPECT_GT(checked, 120);
}

// Each case must also occur verbatim in the data file, which ties the table to real headers. The
// last two pin the output for hosts that carry no f, n or z labels.
TEST(FtnAddress, RealHandCheckedLines) {
    const std::string path = std::string(VEK_DATA_DIR) + "/mail/fidonet.txt";
    const std::vector<std::string> lines = ReadLines(path);
    REQUIRE_DATA_LINES(lines, path);
    struct {
        const char* Line;
        const char* Want;
    } cases[] = {
        {"Mknwu Gcqenyn <Qknjq.Darancn@p0.f310.n50.z2.fidonet.org>", "2:50/310.0"},
        {"Olgaq.W..Srxsjhacnd@f347.n109.z1.fidonet.org (Rrjlk J. Eqraeothnl)", "1:109/347"},
        {"Xstv.Iren@p57.f714.n7102.z5.fidonet.org (Jvst Cwen)", "5:7102/714.57"},
        {"\"Wgc K. Veawngff\" <Ovy.H.Cmqdnaff@f293.n5020.z2.fidonet.org.>", "2:5020/293"},
        {"<@f609.n257.z2.fidonet.org>", "2:257/609"},
        {"Vla.Xgtidmna@fgsjui.FidoNet.Org (Vly Wcyqymni)", "Vla.Xgtidmna@fgsjui.FidoNet.Org (Vly Wcyqymni)"},
        {"dcklhr@ohwblg.FIDONET.ORG (Ctkgj Obvrcv)", "dcklhr@ohwblg.FIDONET.ORG (Ctkgj Obvrcv)"},
        {"Xkgvv.Anjlrkjn@jfd123.fidonet.org", "/"},
        {"ghjmode@bkieoa.fidonet.org", ""},
    };
    for (const auto& c : cases) {
        bool present = false;
        for (const std::string& line : lines) present = present || line == c.Line;
        EXPECT_TRUE(present) << c.Line;
        EXPECT_EQ(c.Want, ExtractFtnAddress(c.Line)) << c.Line;
    }
}

// A successful reading passes its key through unchanged, even when empty. A failed one yields two
// 0xFF bytes followed by the original text, so failed keys stay distinct from one another and sort
// after real keys.
TEST(SortKeyOrFallback, AFailedKeySortsLastAndEqualsOnlyItsOwnText) {
    const TSortKeyReading failed;
    const struct {
        TSortKeyReading Reading;
        std::string Text, Key;
    } rows[] = {
        {{true, "\x0E\x02\x01\x01"}, "a", "\x0E\x02\x01\x01"},
        {{true, ""}, "", ""},
        {failed, "a",
         "\xFF\xFF"
         "a"},
        {failed, "", "\xFF\xFF"},
        {failed, "A",
         "\xFF\xFF"
         "A"},
        // The text the platform could not map is kept, even past a zero byte.
        {failed, std::string("a\0b", 3),
         std::string("\xFF\xFF"
                     "a\0b",
                     5)},
    };
    for (const auto& row : rows) EXPECT_EQ(SortKeyOrFallback(row.Reading, row.Text), row.Key) << row.Text;
    // After every real key, which never starts with two 0xFF bytes.
    EXPECT_LT(std::string("\xFE\xFF\xFF\xFF"), SortKeyOrFallback(failed, ""));
    // Case is kept in the fallback, so "a" and "A" do not collapse into one key.
    EXPECT_NE(SortKeyOrFallback(failed, "a"), SortKeyOrFallback(failed, "A"));
}

// Only 'a' to 'z' change. Bytes above 0x7F and the punctuation next to the letter ranges ('{',
// '`', '@') pass through, and the string form keeps embedded zero bytes.
TEST(AsciiUpper, FoldsOnlyTheAsciiLetters) {
    EXPECT_EQ(AsciiUpper("swatch"), "SWATCH");
    EXPECT_EQ(AsciiUpper("Pver-1_z{`@"), "PVER-1_Z{`@");
    EXPECT_EQ(AsciiUpper("\xE4\xF6\xFC\xE9"), "\xE4\xF6\xFC\xE9");
    EXPECT_EQ(AsciiUpper(std::string("a\0b", 3)), std::string("A\0B", 3));
    EXPECT_EQ(AsciiUpper('a'), 'A');
    EXPECT_EQ(AsciiUpper('z'), 'Z');
    EXPECT_EQ(AsciiUpper('{'), '{');
    EXPECT_EQ(AsciiUpper('\xE1'), '\xE1');
}
