#include "cpu/Cpu.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/Tools.h"
#include "cpu/CPUNum.h"
#include "cpu/CpuNaming.h"

namespace {

constexpr uint32_t HyperThreadingBit = 1u << 28, SerialNumberBit = 1u << 18;

// Where a feature tag's bit lives, and which vendors show it.
enum class TFeatureSource { Leaf1Edx, Leaf1Ecx, ExtEdx, HyperThreading };
enum class TFeatureVendor { All, Intel, Amd, Other };

struct TFeatureTag {
    const char* Tag;
    TFeatureSource Source;
    int Bit;
    TFeatureVendor Vendor;
};

const TFeatureTag FeatureTags[] = {
    {"MMX", TFeatureSource::Leaf1Edx, 23, TFeatureVendor::All},
    {",SSE", TFeatureSource::Leaf1Edx, 25, TFeatureVendor::All},
    {",SSE2", TFeatureSource::Leaf1Edx, 26, TFeatureVendor::All},
    {",SSE3", TFeatureSource::Leaf1Ecx, 0, TFeatureVendor::All},
    {",TM1", TFeatureSource::Leaf1Edx, 29, TFeatureVendor::Intel},
    {",TM2", TFeatureSource::Leaf1Ecx, 8, TFeatureVendor::Intel},
    {",HT", TFeatureSource::HyperThreading, 0, TFeatureVendor::Intel},
    {",VMX", TFeatureSource::Leaf1Ecx, 5, TFeatureVendor::Intel},
    {",EIST", TFeatureSource::Leaf1Ecx, 7, TFeatureVendor::Intel},
    // ",XDbit" kept on purpose: stored signatures may rely on it.
    {",XDbit", TFeatureSource::ExtEdx, 20, TFeatureVendor::Intel},
    {",EM64T", TFeatureSource::ExtEdx, 29, TFeatureVendor::Intel},
    {",MMX+", TFeatureSource::ExtEdx, 22, TFeatureVendor::Amd},
    {",3DNow!", TFeatureSource::ExtEdx, 31, TFeatureVendor::Amd},
    {",3DNow!+", TFeatureSource::ExtEdx, 30, TFeatureVendor::Amd},
    {",DC", TFeatureSource::HyperThreading, 0, TFeatureVendor::Amd},
    {",NX", TFeatureSource::ExtEdx, 20, TFeatureVendor::Amd},
    {",AMD64", TFeatureSource::ExtEdx, 29, TFeatureVendor::Amd},
    {",3DNow!", TFeatureSource::ExtEdx, 31, TFeatureVendor::Other},
};

std::string FeatureText(const TCPUInfo& info, uint32_t extEdx) {
    const TFeatureVendor vendor = info.VendorId == IntelVendor ? TFeatureVendor::Intel
                                  : info.VendorId == AmdVendor ? TFeatureVendor::Amd
                                                               : TFeatureVendor::Other;
    std::string text;
    for (const TFeatureTag& f : FeatureTags) {
        if (f.Vendor != TFeatureVendor::All && f.Vendor != vendor) continue;
        bool set = false;
        switch (f.Source) {
        case TFeatureSource::Leaf1Edx:
            set = (info.Leaf1Edx >> f.Bit) & 1;
            break;
        case TFeatureSource::Leaf1Ecx:
            set = (info.Leaf1Ecx >> f.Bit) & 1;
            break;
        case TFeatureSource::ExtEdx:
            set = (extEdx >> f.Bit) & 1;
            break;
        case TFeatureSource::HyperThreading:
            set = info.HyperThreading;
            break;
        }
        if (set) text += f.Tag;
    }
    return text;
}

// Intel cache descriptors of leaf 2: level 1 sizes add up, later level 2 and 3 sizes
// replace earlier ones.
enum class TCacheLevel { L1Add, L2Set, L3Set, NoFurtherLevel };

struct TCacheDescriptor {
    uint8_t Byte;
    TCacheLevel Level;
    uint16_t KB;
};

// Leaf-2 descriptor bytes as data: rows alike in shape by design.
const TCacheDescriptor CacheDescriptors[] = {
    {0x06, TCacheLevel::L1Add, 8},    {0x0A, TCacheLevel::L1Add, 8},          {0x66, TCacheLevel::L1Add, 8},
    {0x08, TCacheLevel::L1Add, 16},   {0x0C, TCacheLevel::L1Add, 16},         {0x60, TCacheLevel::L1Add, 16},
    {0x67, TCacheLevel::L1Add, 16},   {0x71, TCacheLevel::L1Add, 16},         {0x70, TCacheLevel::L1Add, 12},
    {0x2C, TCacheLevel::L1Add, 32},   {0x30, TCacheLevel::L1Add, 32},         {0x68, TCacheLevel::L1Add, 32},
    {0x72, TCacheLevel::L1Add, 32},   {0x39, TCacheLevel::L2Set, 128},        {0x3B, TCacheLevel::L2Set, 128},
    {0x41, TCacheLevel::L2Set, 128},  {0x79, TCacheLevel::L2Set, 128},        {0x3C, TCacheLevel::L2Set, 256},
    {0x42, TCacheLevel::L2Set, 256},  {0x7A, TCacheLevel::L2Set, 256},        {0x82, TCacheLevel::L2Set, 256},
    {0x43, TCacheLevel::L2Set, 512},  {0x7B, TCacheLevel::L2Set, 512},        {0x7F, TCacheLevel::L2Set, 512},
    {0x83, TCacheLevel::L2Set, 512},  {0x86, TCacheLevel::L2Set, 512},        {0x44, TCacheLevel::L2Set, 1024},
    {0x78, TCacheLevel::L2Set, 1024}, {0x7C, TCacheLevel::L2Set, 1024},       {0x84, TCacheLevel::L2Set, 1024},
    {0x87, TCacheLevel::L2Set, 1024}, {0x45, TCacheLevel::L2Set, 2048},       {0x7D, TCacheLevel::L2Set, 2048},
    {0x85, TCacheLevel::L2Set, 2048}, {0x22, TCacheLevel::L3Set, 512},        {0x23, TCacheLevel::L3Set, 1024},
    {0x25, TCacheLevel::L3Set, 2048}, {0x29, TCacheLevel::L3Set, 4096},       {0x46, TCacheLevel::L3Set, 4096},
    {0x47, TCacheLevel::L3Set, 4096}, {0x40, TCacheLevel::NoFurtherLevel, 0},
};

void IntelCacheSizes(TCPUInfo& info, const TCpuidRegs& leaf2) {
    bool noFurtherLevel = false;
    const uint32_t regs[4] = {leaf2.Eax, leaf2.Ebx, leaf2.Ecx, leaf2.Edx};
    for (uint32_t reg : regs) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            const uint8_t byte = static_cast<uint8_t>(reg >> shift);
            for (const TCacheDescriptor& d : CacheDescriptors) {
                if (d.Byte != byte) continue;
                switch (d.Level) {
                case TCacheLevel::L1Add:
                    info.L1CacheKB = static_cast<uint16_t>(info.L1CacheKB + d.KB);
                    break;
                case TCacheLevel::L2Set:
                    info.L2CacheKB = d.KB;
                    break;
                case TCacheLevel::L3Set:
                    info.L3CacheKB = d.KB;
                    break;
                case TCacheLevel::NoFurtherLevel:
                    noFurtherLevel = true;
                    break;
                }
            }
        }
    }
    if (noFurtherLevel && info.L2CacheKB != 0) info.L3CacheKB = 0;
}

void OtherCacheSizes(TCPUInfo& info, const TCpuidRegs& leaf80000005, uint32_t leaf80000006Ecx) {
    info.L1CacheKB = static_cast<uint16_t>((leaf80000005.Edx >> 24) + (leaf80000005.Ecx >> 24));
    info.L2CacheKB = static_cast<uint16_t>(leaf80000006Ecx >> 16);
    info.L3CacheKB = 0;
}

std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

TCPU NonX86(const TSystemInfoReading& system) {
    TCPU cpu;
    TCPUInfo& info = cpu.Info;
    const unsigned level = system.ProcessorLevel;
    const unsigned revisionHigh = system.ProcessorRevision >> 8, revisionLow = system.ProcessorRevision & 0xFF;
    switch (system.ProcessorArchitecture) {
    case ArchitectureMips:
        info.Name = level == 4 ? "MIPS R4000" : "MIPS";
        info.CodeName = "Revision " + std::to_string(revisionLow);
        break;
    case ArchitectureAlpha: {
        struct {
            unsigned Level;
            const char *Suffix, *Code;
        } static const alphas[] = {
            {21064, " 21064", "EV4"}, {21066, " 21066", "LCA4"}, {21164, " 21164", "EV5"}, {21264, " 21264", "EV6"}};
        info.Name = "Alpha";
        info.CodeName = "Model A" + std::to_string(revisionHigh);
        for (const auto& alpha : alphas) {
            if (alpha.Level != level) continue;
            info.Name += alpha.Suffix;
            info.CodeName = alpha.Code;
        }
        break;
    }
    case ArchitecturePowerPc: {
        struct {
            unsigned Level;
            const char* Suffix;
        } static const powerPcs[] = {{1, " 601"}, {3, " 603"}, {4, " 604"}, {6, " 603+"}, {9, " 604+"}, {20, " 620"}};
        info.Name = "PowerPC";
        for (const auto& p : powerPcs)
            if (p.Level == level) info.Name += p.Suffix;
        info.CodeName = std::to_string(revisionHigh) + "." + std::to_string(revisionLow);
        break;
    }
    default:
        info.Manufacturer = "[Unknown]";
        info.Name =
            "Architecture " + std::to_string(system.ProcessorArchitecture) + " / Level " + std::to_string(level);
        // The guess with its full stop kept on purpose: stored signatures may rely on it.
        info.CodeName = "Apple may be.";
    }
    return cpu;
}

}  // namespace

bool HasFdivBug() {
    // Operands the compiler cannot fold: the flawed divider must do the work.
    volatile double dividend = 4195835.0, divisor = 3145727.0;
    volatile double quotient = dividend / divisor;
    volatile double product = quotient * divisor;
    volatile double residue = product - dividend;
    return residue != 0.0;
}

bool IsMobileAMD(const TCpuidSnapshot& cpuid) {
    const uint32_t edx = CpuidLeaf(cpuid, 0x80000007u).Edx;
    return (edx & 0x6) == 0x6;
}

TCPUIdentity GetCPUInfo(const TCpuidSnapshot& cpuid, bool fdivBug) {
    TCPUIdentity result;
    TCPUInfo& info = result.Info;
    char brand[49] = {};
    info.Family = 4;
    // Twelve zero bytes without CPUID, as the registers were cleared.
    const std::string vendor = cpuid.HasCpuid ? CpuidVendor(cpuid) : std::string(12, '\0');
    uint32_t rawCores = 0, l2FromExtended = 0, signature = 0, extEdx = 0;
    TCpuidRegs leaf2, leaf3, leaf80000005;

    if (cpuid.HasCpuid) {
        const TCpuidRegs leaf1 = CpuidLeaf(cpuid, 1);
        info.Leaf1Ebx = leaf1.Ebx;
        info.Leaf1Edx = leaf1.Edx;
        info.Leaf1Ecx = leaf1.Ecx;
        info.CpuType = static_cast<uint8_t>((leaf1.Eax >> 12) & 0x3);
        info.Family = static_cast<uint8_t>((leaf1.Eax >> 8) & 0xF);
        info.Model = static_cast<uint8_t>((leaf1.Eax >> 4) & 0xF);
        info.ExtFamily = static_cast<uint8_t>((leaf1.Eax >> 20) & 0xFF);
        info.ExtModel = static_cast<uint8_t>((leaf1.Eax >> 16) & 0xF);
        info.Stepping = static_cast<uint8_t>(leaf1.Eax & 0xF);
        leaf2 = CpuidLeaf(cpuid, 2);
        rawCores = CpuidLeaf(cpuid, 4).Eax >> 26;
        leaf80000005 = CpuidLeaf(cpuid, 0x80000005u);
        l2FromExtended = CpuidLeaf(cpuid, 0x80000006u).Ecx;
        signature = CpuidLeaf(cpuid, 1).Eax;
        leaf3 = CpuidLeaf(cpuid, 3);
        const TCpuidRegs leaf80000001 = CpuidLeaf(cpuid, 0x80000001u);
        info.ExtBrandId = static_cast<uint16_t>(leaf80000001.Ebx & 0xFFFF);
        extEdx = leaf80000001.Edx;
        if (CpuidLeaf(cpuid, 0x80000000u).Eax >= 0x80000004u) {
            for (uint32_t i = 0; i < 3; ++i) {
                const TCpuidRegs part = CpuidLeaf(cpuid, 0x80000002u + i);
                const uint32_t words[4] = {part.Eax, part.Ebx, part.Ecx, part.Edx};
                for (int w = 0; w < 4; ++w)
                    for (int b = 0; b < 4; ++b)
                        brand[i * 16 + w * 4 + b] = static_cast<char>((words[w] >> (8 * b)) & 0xFF);
            }
        }
    }

    info.FdivBug = fdivBug;
    info.BrandString = TrimBlanks(std::string(brand, std::strlen(brand)));
    info.ModelNumber = "000";
    result.ModelNumberRule = NoModelNumberRule;
    // An old Pentium 4 answers leaf 4 with its leaf-2 data, whose top bits read 25.
    info.CoreCount = static_cast<uint8_t>(rawCores == 25 ? 1 : rawCores + 1);

    if (vendor == std::string(12, '\0') && info.Family == 4) {
        info.VendorId = "UnknownVendor";
        info.Manufacturer = "UnknownManufacturer";
        info.Name = "Generic 486";
        return result;
    }

    info.VendorId = vendor;

    TNamingFacts facts;
    facts.Family =
        static_cast<uint8_t>(info.Family == 15 ? info.Family + info.ExtFamily
                                               : (info.Family > info.ExtFamily ? info.Family : info.ExtFamily));
    facts.Model = static_cast<uint8_t>(info.ExtModel * 16 + info.Model);
    facts.ExtEdx = extEdx;
    facts.MobileAMD = IsMobileAMD(cpuid);

    info.BrandIndex = static_cast<uint16_t>(info.Leaf1Ebx & 0xFF);
    info.ApicId = static_cast<uint8_t>(info.Leaf1Ebx >> 24);
    info.LogicalCount = static_cast<uint8_t>((info.Leaf1Ebx >> 16) & 0xFF);
    info.HyperThreading = (info.Leaf1Edx & HyperThreadingBit) != 0 && info.LogicalCount >= 2;

    info.FeatureText = FeatureText(info, extEdx);
    if (info.VendorId == IntelVendor)
        IntelCacheSizes(info, leaf2);
    else
        OtherCacheSizes(info, leaf80000005, l2FromExtended);

    char name[48];
    std::snprintf(name, sizeof name, "Family: %d Model: %d", info.Family, info.Model);
    info.Name = name;

    if (info.Leaf1Edx & SerialNumberBit) info.SerialNumber = Hex8(signature) + Hex8(leaf3.Edx) + Hex8(leaf3.Ecx);

    NameProcessor(info, result.ModelNumberRule, facts);
    return result;
}

TCpuReadings ReadCpuPlatform(TCpuPlatformReader& reader) {
    TCpuReadings platform;
    platform.System = reader.ReadSystemInfo();
    if (!IsX86Architecture(platform.System.ProcessorArchitecture)) return platform;
    platform.Cpuid = reader.ReadCpuid();
    platform.FdivBug = HasFdivBug();
    platform.Power = reader.ReadPower(PowerRecordCount(platform.System.NumberOfProcessors));
    platform.Clock = reader.ReadClock();
    platform.DecimalSeparator = reader.ReadDecimalSeparator();
    return platform;
}

TCPU GetCPU(TCpuPlatformReader& reader) { return GetCPU(ReadCpuPlatform(reader)); }

bool IsX86Architecture(uint16_t architecture) {
    return architecture == ArchitectureX86 || architecture == ArchitectureItanium || architecture == ArchitectureX64;
}

TCPU GetCPU(const TCpuReadings& platform) {
    const TSystemInfoReading& system = platform.System;
    const bool x86 = IsX86Architecture(system.ProcessorArchitecture);
    TCPU cpu = x86 ? TCPU{} : NonX86(system);
    cpu.ProcessorCount = static_cast<uint8_t>(system.NumberOfProcessors & 0xFF);
    cpu.ActiveMask = system.ActiveProcessorMask;
    if (!x86) return cpu;

    const TCPUIdentity identity = GetCPUInfo(platform.Cpuid, platform.FdivBug);
    cpu.Info = identity.Info;
    cpu.Speed = GetCPUSpeed(platform.Clock, platform.Power, ShownDecimalSeparator(platform.DecimalSeparator));
    if (identity.ModelNumberRule >= 0)
        cpu.Info.ModelNumber = RefineModelNumber(cpu.Info.ModelNumber, cpu.Speed, identity.ModelNumberRule);
    return cpu;
}
