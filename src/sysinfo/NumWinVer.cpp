/*
 * Sorts a basic version reading into an OS class: NT platform ids by major and minor version,
 * other platforms by the 4.10 and 4.90 pairs, and a failed reading into Unknown.
 */
#include "sysinfo/NumWinVer.h"

TOSClass OSClassOf(const TVersionReading& basic) {
    if (!basic.Ok) return TOSClass::Unknown;
    const uint32_t major = basic.MajorVersion, minor = basic.MinorVersion;
    if (basic.PlatformId == PlatformNT) {
        if (major > 5) return TOSClass::Nt6AndLater;
        if (major == 5) return minor == 0 ? TOSClass::Nt50 : TOSClass::Nt5x;
        return TOSClass::NtUpTo4;
    }
    if (major == 4 && minor == 10) return TOSClass::Windows98;
    if (major == 4 && minor == 90) return TOSClass::WindowsMe;
    return TOSClass::OtherNonNt;
}

bool IsNTClass(TOSClass osClass) {
    return osClass == TOSClass::NtUpTo4 || osClass == TOSClass::Nt50 || osClass == TOSClass::Nt5x ||
           osClass == TOSClass::Nt6AndLater;
}
