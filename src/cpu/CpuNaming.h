// The naming tree: manufacturer, marketing name, core code name and processor-number
// stem of a processor from its decoded CPUID facts.
#pragma once
#include <cstdint>
#include <string>

#include "cpu/Cpu.h"

// Decoded values the tree tests, beside those already in the record.
struct TNamingFacts {
    uint8_t Family = 0;  // EffectiveFamily
    uint8_t Model = 0;  // EffectiveModel
    uint32_t ExtEdx = 0;  // leaf 0x80000001 EDX
    bool MobileAMD = false;
};

// Runs the branch of the vendor in info.VendorId, or names an unknown vendor; a
// processor that no branch names gets the name of its brand string and the code name
// of its die.
// rule enters as -1 and leaves as the processor-number rule.
void NameProcessor(TCPUInfo& info, TModelNumberRule& rule, const TNamingFacts& facts);
