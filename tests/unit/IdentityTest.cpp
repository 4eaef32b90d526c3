#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/Identity.h"

namespace {

size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Identity, FixedTextsHaveTheirExactShape) {
    EXPECT_EQ(std::string(PluginName), "vek Diveri");
    const std::string list = MacroList;
    EXPECT_EQ(list.size(), 50u);
    EXPECT_EQ(CountOf(list, "\r\n"), 5u);
    EXPECT_EQ(list, "swatch\r\nsysinfo\r\npver\r\nfido\r\ncity\r\nvekmacroversion");

    const std::string usage = UsageText;
    EXPECT_EQ(usage.size(), 399u);
    EXPECT_EQ(CountOf(usage, "\r\n"), 8u);
    EXPECT_NE(usage.find("\r\n\r\nMore info in readme.txt"), std::string::npos);
    EXPECT_EQ(usage.substr(0, 8), "Usage:\r\n");
    EXPECT_EQ(std::string(UsageCaption), "vek %Diveri collection.");
}

TEST(Identity, InfoPageCarriesTheVersionTextWithoutLineBreaks) {
    const std::string page = BuildInfoPage("0.6/5.12 (Morvil/QTZ)");
    const std::string head = "<html><h2>vekMacro 0.6/5.12 (Morvil/QTZ)</h2><hr><h3>Contacts</h3>";
    const std::string tail = "<hr><p>More info in readme.txt</p></html>";
    EXPECT_EQ(page.substr(0, head.size()), head);
    ASSERT_GE(page.size(), tail.size());
    EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
    EXPECT_EQ(page.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(page.find("Convert \"RFCDate\" to swatch date aka internet date.</p>"), std::string::npos);
    EXPECT_NE(page.find("<p><strong>%FIDO(%OFromAddr)</strong><br>Return FTN (z:n/a.p) or original e-mail.</p>"),
              std::string::npos);
    EXPECT_EQ(BuildInfoPage("<dll not found>").substr(0, 35), "<html><h2>vekMacro <dll not found><");
}

TEST(Identity, VersionMacroPrefixesTheVersionText) {
    EXPECT_EQ(VersionMacroText("0.6/5.12 (Morvil/QTZ)"), "vek Macro v0.6/5.12 (Morvil/QTZ)");
}

}  // namespace
