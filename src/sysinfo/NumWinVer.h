// The OS class: a small number fixed at load that tells the install-date code
// which family's registry key to read.
#pragma once
#include <cstdint>

#include "sysinfo/WinVer.h"

// The basic version query failed.
constexpr uint8_t OSClassUnknown = 255;

// 0 other non-NT, 1 Windows 98, 2 NT up to 4, 3 Windows Me, 4 NT 5.0, 5 NT 5.x, 6 NT 6 and later.
uint8_t OSClassOf(const TVersionReading& basic);

// Classes whose install date lives under the NT key.
bool IsNTClass(uint8_t osClass);
