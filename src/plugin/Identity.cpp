#include "plugin/Identity.h"

#include "version/DllVer.h"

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
const std::string VersionTextPattern = std::string("#vma.#vmi/#vad.#vbd ") + OwnVersionMark;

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
