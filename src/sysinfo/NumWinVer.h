// The OS class: a small number fixed at load that tells the install-date code
// which family's registry key to read.
#pragma once
#include <cstdint>

#include "sysinfo/WinVer.h"

// The values are those the class has always had.
enum class TOSClass : uint8_t {
    OtherNonNt = 0,  // Windows 95, Win32s, CE and anything else not NT
    Windows98 = 1,
    NtUpTo4 = 2,
    WindowsMe = 3,
    Nt50 = 4,  // Windows 2000
    Nt5x = 5,  // XP and Server 2003
    Nt6AndLater = 6,
    Unknown = 255,  // the basic version query failed
};

TOSClass OSClassOf(const TVersionReading& basic);

// Classes whose install date lives under the NT key.
bool IsNTClass(TOSClass osClass);
