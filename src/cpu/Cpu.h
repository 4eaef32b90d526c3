// The processor records that SYSINFO reads: plain values, filled by the
// processor identification and its clock measurement.
#pragma once
#include <cstdint>
#include <string>

struct TCPUSpeed {
    uint32_t MeasuredMHz = 0;
    std::string SpeedText;
    uint32_t CurrentMHz = 0;
    uint32_t MaxMHz = 0;
};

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
