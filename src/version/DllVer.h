// The library's own version text, read from its own version resource.
#pragma once
#include <string>

#include "version/PVer.h"

extern const char* const DllNotFoundText;

// What follows the numbers wherever the library names its own version.
inline constexpr char OwnVersionMark[] = "(Morvil/QTZ)";

// The pattern expanded against the library's own file, or "<dll not found>" when its
// path is not known.
std::string OwnVersionText(TVersionSource& source, const std::string& modulePath, const std::string& pattern);
