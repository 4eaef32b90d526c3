#include "version/DllVer.h"

const char* const DllNotFoundText = "<dll not found>";

std::string OwnVersionText(TVersionSource& source, const std::string& modulePath, const std::string& pattern) {
    if (modulePath.empty()) return DllNotFoundText;
    return ExpandVersionPattern(source, modulePath, pattern);
}
