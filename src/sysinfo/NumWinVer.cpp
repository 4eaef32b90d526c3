#include "sysinfo/NumWinVer.h"

uint8_t OSClassOf(const TVersionReading& basic) {
    if (!basic.Ok) return OSClassUnknown;
    const uint32_t major = basic.MajorVersion, minor = basic.MinorVersion;
    if (basic.PlatformId == PlatformNT) {
        if (major > 5) return 6;
        if (major == 5) return minor == 0 ? 4 : 5;
        return 2;
    }
    if (major == 4 && minor == 10) return 1;
    if (major == 4 && minor == 90) return 3;
    return 0;
}

bool IsNTClass(uint8_t osClass) { return osClass == 2 || osClass == 4 || osClass == 5 || osClass == 6; }
