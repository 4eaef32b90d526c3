// The stand-in host's template and JSON readers on broken and very long input:
// broken argument lists read as text exactly as before the readers stopped rereading
// them level after level, and long hostile input is read, not refused.
#include <gtest/gtest.h>

#include <string>

#include "../../tools/tbphost/Json.h"
#include "../../tools/tbphost/Template.h"

namespace {

tmpl::NameKind Classify(const std::string& name) {
    if (name == "P") return tmpl::NameKind::Plugin;
    if (name == "H") return tmpl::NameKind::Host;
    return tmpl::NameKind::None;
}

std::string Picture(const std::string& text) { return tmpl::Describe(tmpl::Parse(text, Classify)); }

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(TemplateReader, BrokenListsNestedInOthersReadAsText) {
    struct Row {
        std::string Text, Picture;
    } rows[] = {
        {"%P(a,%P(b", "'%P(a,%P(b'"},
        {"%P(%P(a", "'%P(%P(a'"},
        {R"t(%P(a, "b" x, c) d)t", R"t('%P(a, "b" x, c) d')t"},
        // A quoted first argument hides its ")" from the list around it.
        {R"t(%P("a)",%P(x)t", R"t('%P("a)",%P(x')t"},
        {R"t(%P(%P("a)b", c))t", R"t('%P('{P("a)b"|'c')})t"},
        {R"t(%P(x,%P("a,b",%P(c)t", R"t('%P(x,%P("a,b",%P(c')t"},
        {"%P(a,%P(b,c)", "'%P(a,'{P('b'|'c')}"},
        {R"t(%P("a",%P("b",%P("c",)t", R"t('%P("a",%P("b",%P("c",')t"},
        {"%P(%P(a,b),%P(c", "'%P('{P('a'|'b')}',%P(c'"},
        {R"t(x%P( "a" , %H, %P(b)) y)t", R"t('x'{P("a"|<H>|{P('b')})}' y')t"},
        // Only 64 levels are lists; the 64th holds the rest as text.
        {Repeat("%P(", 70) + "x)", "'" + Repeat("%P(", 63) + "'{P('" + Repeat("%P(", 6) + "x')}"},
    };
    for (const Row& row : rows) EXPECT_EQ(Picture(row.Text), row.Picture) << row.Text.substr(0, 60);
}

TEST(TemplateReader, LongUnclosedListsAreOneText) {
    for (const char* piece : {"%P(", "%P(a,", "%P(\"", "%P(\"a\","}) {
        const std::string text = Repeat(piece, 100000);
        const tmpl::Nodes nodes = tmpl::Parse(text, Classify);
        ASSERT_EQ(nodes.size(), 1u) << piece;
        EXPECT_EQ(nodes[0].kind, tmpl::Node::Kind::Literal) << piece;
        EXPECT_EQ(nodes[0].text, text) << piece;
    }
}

TEST(JsonReader, ManyMembersAreReadAndADuplicateIsFound) {
    std::string text = "{";
    for (int i = 0; i < 100000; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i);
    const json::Value value = json::Parse(text + "}");
    ASSERT_EQ(value.kind, json::Value::Kind::Object);
    EXPECT_EQ(value.object->size(), 100000u);
    EXPECT_EQ(value.object->back().first, "99999");

    const std::string duplicated = text + ",\"5\":0}";
    try {
        json::Parse(duplicated);
        ADD_FAILURE() << "a duplicate member was accepted";
    } catch (const json::ParseError& e) {
        EXPECT_EQ(e.offset, text.size() + 1);
        EXPECT_NE(std::string(e.what()).find("duplicate member \"5\""), std::string::npos) << e.what();
    }
}

}  // namespace
