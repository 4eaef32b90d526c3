// The processor records that SYSINFO reads: plain values, filled by the
// processor identification and its clock measurement, and the pure functions
// that fill them from what the platform reported.
#pragma once
#include <cstdint>
#include <string>

#include "cpu/Architecture.h"
#include "cpu/CPI.h"
#include "cpu/CPUNum.h"
#include "cpu/CPUSpeed.h"
#include "cpu/Cpuid.h"

// The identification as plain fields in the order they are printed; its likeness to the
// Windows record is one of shape only, they share no logic.
struct TCPUInfo {
    std::string VendorId;
    std::string Manufacturer;
    std::string Name;
    std::string BrandString;
    uint8_t CpuType = 0;
    uint8_t Family = 0;
    uint8_t Model = 0;
    uint8_t ExtFamily = 0;
    uint8_t ExtModel = 0;
    uint8_t Stepping = 0;
    uint16_t BrandIndex = 0;
    uint16_t ExtBrandId = 0;
    uint8_t ApicId = 0;
    uint8_t LogicalCount = 0;
    uint8_t CoreCount = 0;
    uint32_t Leaf1Ebx = 0;
    uint32_t Leaf1Edx = 0;
    uint32_t Leaf1Ecx = 0;
    std::string CodeName;
    uint16_t L1CacheKB = 0;
    uint16_t L2CacheKB = 0;
    uint16_t L3CacheKB = 0;
    bool FdivBug = false;
    bool HyperThreading = false;
    std::string SerialNumber;
    std::string ModelNumber;
    std::string FeatureText;
    std::string Platform;
    std::string SteppingCode;
};

struct TCPU {
    uint8_t ProcessorCount = 0;
    uint32_t ActiveMask = 0;
    TCPUSpeed Speed;
    TCPUInfo Info;
};

// What GetSystemInfo reports about the processors.
struct TSystemInfoReading {
    uint32_t NumberOfProcessors = 0;
    uint32_t ActiveProcessorMask = 0;
    uint16_t ProcessorArchitecture = 0;
    uint16_t ProcessorLevel = 0;
    uint16_t ProcessorRevision = 0;
};

// Everything the platform tells about its processor for one identification.
struct TCpuReadings {
    TSystemInfoReading System;
    TCpuidSnapshot Cpuid;
    // The outcome of HasFdivBug on this machine's floating-point unit.
    bool FdivBug = false;
    TClockReadings Clock;
    TPowerReading Power;
    // The user's regional decimal separator.
    TDecimalSeparatorReading DecimalSeparator;
};

// The identification record and the processor-number rule the naming chose.
struct TCPUIdentity {
    TCPUInfo Info;
    TModelNumberRule ModelNumberRule = NoModelNumberRule;
};

// The platform's readings, each taken afresh when asked for.
class TCpuPlatformReader {
public:
    virtual ~TCpuPlatformReader() = default;
    virtual TSystemInfoReading ReadSystemInfo() = 0;
    virtual TCpuidSnapshot ReadCpuid() = 0;
    // One power query with room for this many records.
    virtual TPowerReading ReadPower(uint32_t records) = 0;
    // The counters around the 100 ms measuring sleep.
    virtual TClockReadings ReadClock() = 0;
    virtual TDecimalSeparatorReading ReadDecimalSeparator() = 0;
};

// What one identification needs: on other architectures neither CPUID nor the clock
// is read.
TCpuReadings ReadCpuPlatform(TCpuPlatformReader& reader);

// Names the processor of a CPUID snapshot; fdivBug is the division check's outcome.
TCPUIdentity GetCPUInfo(const TCpuidSnapshot& cpuid, bool fdivBug);

// x86, IA-64 and x64 machines are identified by CPUID and clocked;
// the platform reads neither on other architectures.
bool IsX86Architecture(uint16_t architecture);

// The whole processor record: count and mask, identification, clock and the
// clock-refined processor number (x86), or the name from level and revision.
TCPU GetCPU(const TCpuReadings& platform);

// A fresh identification and clock measurement from the platform's readings.
TCPU GetCPU(TCpuPlatformReader& reader);

// True when this machine's floating-point unit has the division flaw; computed at
// run time on operands the compiler cannot see through.
bool HasFdivBug();

// Frequency-ID and voltage-ID control both reported (leaf 0x80000007 EDX bits 1, 2).
bool IsMobileAMD(const TCpuidSnapshot& cpuid);
