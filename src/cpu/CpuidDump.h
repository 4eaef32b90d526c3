// Reads the raw CPUID dumps that people publish into a snapshot of the first
// logical processor: 'basic_cpuid[1]=000006f6 00020800 0000e3bd bfebfbff' /
// 'ext_cpuid[N]=...' lines, and 'CPUID 00000001: 000006F6-00020800-0000E3BD-BFEBFBFF'
// lines with their variants (blank- or tab-separated, trailing notes).
#pragma once
#include <string>

#include "cpu/Cpuid.h"

struct TCpuidDumpResult {
    bool Ok = false;
    std::string Error;  // why the text is no dump, when not Ok
    TCpuidSnapshot Snapshot;
};

TCpuidDumpResult ReadCpuidDump(const std::string& text);
