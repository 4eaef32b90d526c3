/*
 * Treats the key as absent when it won't open or its value isn't text.
 */
#include "sysinfo/Citrix.h"

bool IsCitrixPresent(TRegistryView& registry) {
    std::string version;
    return ReadRegText(registry, "System\\CurrentControlSet\\Control\\Citrix", "ProductVersion", version) &&
           !version.empty();
}
