// The real processor: GetSystemInfo, CPUID, the counters around a 100 ms sleep,
// the power information and the user's decimal separator, read into plain records.
#pragma once
#include <optional>

#include "cpu/Cpu.h"

// Every leaf the identification reads, as this processor answers it.
TCpuidSnapshot ReadCpuidSnapshot();

// Time-stamp and performance counters around a 100 ms sleep.
TClockReadings ReadClock();

// The power query with room for this many processor records, and the first of them;
// the library is looked up at run time so that its absence is only a failed reading.
// Once loaded, the library stays.
TPowerReading ReadPowerInformation(uint32_t records);

// This machine's readings, as the core asks for them. Given the system information
// that a SYSINFO expansion has already read, it answers with that instead of
// reading it again.
class TWin32CpuReader : public TCpuPlatformReader {
public:
    TWin32CpuReader() = default;
    explicit TWin32CpuReader(const TSystemInfoReading& system);
    TSystemInfoReading ReadSystemInfo() override;
    TCpuidSnapshot ReadCpuid() override;
    TPowerReading ReadPower(uint32_t records) override;
    TClockReadings ReadClock() override;
    TDecimalSeparatorReading ReadDecimalSeparator() override;

private:
    std::optional<TSystemInfoReading> System;
};

// The processor readings for the processors that system describes.
TCpuReadings ReadCpuPlatform(const TSystemInfoReading& system);
// The same with this machine's system information read on the spot.
TCpuReadings ReadCpuPlatform();

// The processor record of this machine: a fresh identification and clock measurement.
TCPU Win32GetCPU();
