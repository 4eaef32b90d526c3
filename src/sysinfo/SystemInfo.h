// The platform's system information as one SYSINFO expansion reads it once:
// the process's own view, the machine's view where Windows has it, and the
// count of every logical processor. The Windows name and the processor record
// both take what they need from it.
#pragma once
#include <cstdint>

#include "cpu/Cpu.h"

struct TSystemInfoReadings {
    // GetSystemInfo: a 32-bit process on 64-bit Windows is told "x86" and at most 32 processors.
    TSystemInfoReading Process;
    // GetNativeSystemInfo, where kernel32 has it.
    bool HasNative = false;
    TSystemInfoReading Native;
    // GetActiveProcessorCount over all processor groups, where kernel32 has it; 0 when it failed.
    bool HasActiveCount = false;
    uint32_t ActiveProcessorCount = 0;
};

// The machine's own processor architecture: the native answer where there is one.
uint16_t MachineArchitecture(const TSystemInfoReadings& readings);

// Every logical processor of the machine: the all-groups count, else the native
// answer, else the process's.
uint32_t LogicalProcessorCount(const TSystemInfoReadings& readings);

// What the processor identification reads: the process's own answer (its
// architecture decides how the processor is identified) with every logical
// processor counted.
TSystemInfoReading ProcessorSystemInfo(const TSystemInfoReadings& readings);
