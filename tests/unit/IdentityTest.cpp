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
    EXPECT_EQ(usage,
              "Usage:\r\n"
              "  %Swatch (RFCDateTime) - return current|original time in @Swatch format.\r\n"
              "  %Sysinfo (Patern) - return system information.\r\n"
              "  %PVer (ProgramFullPath,Patern) - return file version.\r\n"
              "  %Fido (%OFromAddr) - return FTN (z:n/a.p) or original e-mail.\r\n"
              "  %City (Address) - return city name for Fido|Mail address.\r\n"
              "  %vekMacroVersion - return version of vek Macro plugin.\r\n"
              "\r\n"
              "More info in readme.txt");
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
    EXPECT_EQ(BuildInfoPage("V"),
              "<html><h2>vekMacro V</h2><hr><h3>Contacts</h3><p>Home page: <strong><a "
              "href=http://vekmacro.example.org/>http://vekmacro.example.org/</a></strong><br>Developer: "
              "<strong><font color=navy>vek</font> &lt;<a "
              "href=mailto:vek@vekmacro.example.org>vek@vekmacro.example.org</a>&gt;</strong></p><hr><h3>Diveri</"
              "h3><p><strong>%SWATCH(RFCDate)</strong><br>Convert \"RFCDate\" to swatch date aka internet "
              "date.</p><p><strong>%SYSINFO(Patern)</strong><br>Return system "
              "information.</p><p><strong>%PVER(ProgramFullPath,Patern)</strong><br>Return file "
              "version.</p><p><strong>%FIDO(%OFromAddr)</strong><br>Return FTN (z:n/a.p) or original "
              "e-mail.</p><p><strong>%CITY(Address)</strong><br>Return city name for Fido|Mail "
              "address.</p><p><strong>%VEKMACROVERSION</strong><br>Return version of vek Macro "
              "plugin.</p><hr><p>More info in readme.txt</p></html>");
}

TEST(Identity, VersionMacroPrefixesTheVersionText) {
    EXPECT_EQ(VersionMacroText("0.6/5.12 (Morvil/QTZ)"), "vek Macro v0.6/5.12 (Morvil/QTZ)");
}

}  // namespace
