#include "plugin/Identity.h"

const TMacroInfo Macros[6] = {
    {TMacro::Swatch, "swatch", "  %Swatch (RFCDateTime) - return current|original time in @Swatch format.",
     "%SWATCH(RFCDate)", "Convert \"RFCDate\" to swatch date aka internet date."},
    // "Patern" (here and below) kept on purpose: the macro list has always shown it so.
    {TMacro::SysInfo, "sysinfo", "  %Sysinfo (Patern) - return system information.", "%SYSINFO(Patern)",
     "Return system information."},
    {TMacro::PVer, "pver", "  %PVer (ProgramFullPath,Patern) - return file version.", "%PVER(ProgramFullPath,Patern)",
     "Return file version."},
    {TMacro::Fido, "fido", "  %Fido (%OFromAddr) - return FTN (z:n/a.p) or original e-mail.", "%FIDO(%OFromAddr)",
     "Return FTN (z:n/a.p) or original e-mail."},
    {TMacro::City, "city", "  %City (Address) - return city name for Fido|Mail address.", "%CITY(Address)",
     "Return city name for Fido|Mail address."},
    {TMacro::VekMacroVersion, "vekmacroversion", "  %vekMacroVersion - return version of vek Macro plugin.",
     "%VEKMACROVERSION", "Return version of vek Macro plugin."},
};

namespace {

const char* const MoreInfo = "More info in readme.txt";

std::string JoinedNames() {
    std::string list;
    for (const TMacroInfo& macro : Macros) list += (list.empty() ? "" : "\r\n") + std::string(macro.Name);
    return list;
}

std::string JoinedUsage() {
    std::string text = "Usage:";
    for (const TMacroInfo& macro : Macros) text += std::string("\r\n") + macro.Usage;
    return text + "\r\n\r\n" + MoreInfo;
}

// Built once, before the pointers below that the exports hand out.
const std::string MacroListText = JoinedNames();
const std::string UsageTextText = JoinedUsage();

const char* const HomePage = "http://vekmacro.example.org/";
const char* const DeveloperName = "vek";
const char* const DeveloperMail = "vek@vekmacro.example.org";

}  // namespace

const char* const PluginName = "vek Diveri";
const char* const MacroList = MacroListText.c_str();
const char* const UsageText = UsageTextText.c_str();
const char* const UsageCaption = "vek %Diveri collection.";
const char* const VersionTextPattern = "#vma.#vmi/#vad.#vbd (Morvil/QTZ)";

std::string BuildInfoPage(const std::string& versionText) {
    std::string page = "<html><h2>vekMacro " + versionText + "</h2><hr><h3>Contacts</h3>";
    page += std::string("<p>Home page: <strong><a href=") + HomePage + ">" + HomePage + "</a></strong><br>";
    page += std::string("Developer: <strong><font color=navy>") + DeveloperName +
            "</font> &lt;<a href=mailto:" + DeveloperMail + ">" + DeveloperMail + "</a>&gt;</strong></p>";
    page += "<hr><h3>Diveri</h3>";
    for (const TMacroInfo& macro : Macros)
        page += std::string("<p><strong>") + macro.InfoTitle + "</strong><br>" + macro.InfoText + "</p>";
    return page + "<hr><p>" + MoreInfo + "</p></html>";
}

std::string VersionMacroText(const std::string& versionText) { return "vek Macro v" + versionText; }
