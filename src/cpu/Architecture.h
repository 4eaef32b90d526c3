// Processor architecture codes as the system information reports them.
#pragma once
#include <cstdint>

constexpr uint16_t ArchitectureX86 = 0, ArchitectureMips = 1, ArchitectureAlpha = 2, ArchitecturePowerPc = 3,
                   ArchitectureItanium = 6, ArchitectureX64 = 9;
