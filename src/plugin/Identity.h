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

// In the order of the macro list; its length is the number of macros.
inline constexpr TMacroInfo Macros[] = {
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

extern const char* const PluginName;
extern const char* const MacroList;
extern const char* const UsageText;
extern const char* const UsageCaption;
// Expanded against the library's own version resource at load.
extern const std::string VersionTextPattern;

std::string BuildInfoPage(const std::string& versionText);
std::string VersionMacroText(const std::string& versionText);
