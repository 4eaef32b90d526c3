#include "version/DllVer.h"

const char* const DllNotFoundText = "<dll not found>";

std::string OwnVersionText(TVersionSource& source, const std::string& pattern) {
    const std::string path = source.OwnModulePath();
    if (path.empty()) return DllNotFoundText;
    return ExpandVersionPattern(source, path, pattern);
}
