// The texts by which the plug-in shows itself to the host and the user, and the one
// table of its macros from which the dispatch, the macro list, the usage text and the
// information page are made.
#pragma once
#include <string>

enum class TMacro { Swatch, SysInfo, PVer, Fido, City, VekMacroVersion };

struct TMacroInfo {
    TMacro Macro;
    // As the macro list gives it; the host's name is compared with its ASCII upper case.
    const char* Name;
    // Its line of the usage text, and its paragraph of the information page.
    const char* Usage;
    const char* InfoTitle;
    const char* InfoText;
};

// In the order of the macro list.
extern const TMacroInfo Macros[6];

extern const char* const PluginName;
extern const char* const MacroList;
extern const char* const UsageText;
extern const char* const UsageCaption;
// Expanded against the library's own version resource at load.
extern const char* const VersionTextPattern;

std::string BuildInfoPage(const std::string& versionText);
std::string VersionMacroText(const std::string& versionText);
