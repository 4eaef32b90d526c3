// The texts by which the plug-in shows itself to the host and the user.
#pragma once
#include <string>

extern const char* const PluginName;
extern const char* const MacroList;
extern const char* const UsageText;
extern const char* const UsageCaption;
// Expanded against the library's own version resource at load.
extern const char* const VersionTextPattern;

std::string BuildInfoPage(const std::string& versionText);
std::string VersionMacroText(const std::string& versionText);
