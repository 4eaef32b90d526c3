// The real processor: GetSystemInfo, CPUID, the counters around a 100 ms sleep,
// the power information and the user's decimal separator, read into plain records.
#pragma once
#include "cpu/Cpu.h"

// Every leaf the identification reads, as this processor answers it.
TCpuidSnapshot ReadCpuidSnapshot();

// Time-stamp and performance counters around a 100 ms sleep.
TClockReadings ReadClock();

// One processor power record from the power-management library, looked up at run
// time so that its absence is only a failed reading. Once loaded, the library stays.
TPowerReading ReadPowerInformation();

// The processor readings for the processors that system describes.
TCPUPlatform ReadCpuPlatform(const TSystemInfoReading& system);
// The same with this machine's system information read on the spot.
TCPUPlatform ReadCpuPlatform();

// The processor record of this machine: a fresh identification and clock measurement.
TCPU Win32GetCPU();
