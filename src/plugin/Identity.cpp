#include "plugin/Identity.h"

const char* const PluginName = "vek Diveri";

const char* const MacroList = "swatch\r\nsysinfo\r\npver\r\nfido\r\ncity\r\nvekmacroversion";

const char* const UsageText =
    "Usage:\r\n"
    "  %Swatch (RFCDateTime) - return current|original time in @Swatch format.\r\n"
    "  %Sysinfo (Patern) - return system information.\r\n"
    "  %PVer (ProgramFullPath,Patern) - return file version.\r\n"
    "  %Fido (%OFromAddr) - return FTN (z:n/a.p) or original e-mail.\r\n"
    "  %City (Address) - return city name for Fido|Mail address.\r\n"
    "  %vekMacroVersion - return version of vek Macro plugin.\r\n"
    "\r\n"
    "More info in readme.txt";

const char* const UsageCaption = "vek %Diveri collection.";

const char* const VersionTextPattern = "#vma.#vmi/#vad.#vbd (Morvil/QTZ)";

namespace {
const char* const HomePage = "http://vekmacro.example.org/";
const char* const DeveloperName = "vek";
const char* const DeveloperMail = "vek@vekmacro.example.org";
}  // namespace

std::string BuildInfoPage(const std::string& versionText) {
    std::string page;
    page += "<html><h2>vekMacro ";
    page += versionText;
    page += "</h2>";
    page += "<hr>";
    page += "<h3>Contacts</h3>";
    page += std::string("<p>Home page: <strong><a href=") + HomePage + ">" + HomePage + "</a></strong><br>";
    page += std::string("Developer: <strong><font color=navy>") + DeveloperName +
            "</font> &lt;<a href=mailto:" + DeveloperMail + ">" + DeveloperMail + "</a>&gt;</strong></p>";
    page += "<hr>";
    page += "<h3>Diveri</h3>";
    page += "<p><strong>%SWATCH(RFCDate)</strong><br>";
    page += "Convert \"RFCDate\" to swatch date aka internet date.";
    page += "</p>";
    page += "<p><strong>%SYSINFO(Patern)</strong><br>";
    page += "Return system information.";
    page += "</p>";
    page += "<p><strong>%PVER(ProgramFullPath,Patern)</strong><br>";
    page += "Return file version.";
    page += "</p>";
    page += "<p><strong>%FIDO(%OFromAddr)</strong><br>";
    page += "Return FTN (z:n/a.p) or original e-mail.";
    page += "</p>";
    page += "<p><strong>%CITY(Address)</strong><br>";
    page += "Return city name for Fido|Mail address.";
    page += "</p>";
    page += "<p><strong>%VEKMACROVERSION</strong><br>";
    page += "Return version of vek Macro plugin.";
    page += "</p>";
    page += "<hr>";
    page += "<p>More info in readme.txt</p>";
    page += "</html>";
    return page;
}

std::string VersionMacroText(const std::string& versionText) { return "vek Macro v" + versionText; }
