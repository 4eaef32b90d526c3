// The processor record of this machine, read through the platform layer, against
// what the test reads from the processor and the platform by itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

#include "cpu/BrandName.h"
#include "support/ThisCpu.h"
#include "win32/Win32Cpu.h"

TEST(Win32GetCPU, ThisMachine) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const TCPU cpu = Win32GetCPU();
    EXPECT_EQ(system.dwNumberOfProcessors & 0xFF, cpu.ProcessorCount);
    EXPECT_EQ(static_cast<uint32_t>(system.dwActiveProcessorMask), cpu.ActiveMask);

    const TRegs leaf1 = Leaf(1);
    EXPECT_EQ(Vendor(), cpu.Info.VendorId);
    EXPECT_EQ(Brand(), cpu.Info.BrandString);
    EXPECT_EQ((leaf1.A >> 8) & 0xF, cpu.Info.Family);
    EXPECT_EQ((leaf1.A >> 4) & 0xF, cpu.Info.Model);
    EXPECT_EQ(leaf1.A & 0xF, cpu.Info.Stepping);
    EXPECT_EQ(leaf1.D, cpu.Info.Leaf1Edx);
    EXPECT_EQ(leaf1.C, cpu.Info.Leaf1Ecx);
    EXPECT_FALSE(cpu.Info.FdivBug);
    EXPECT_NE(std::string::npos, cpu.Info.FeatureText.find("MMX,SSE,SSE2"));

    // A plausible clock, shown with the user's decimal separator.
    EXPECT_GT(cpu.Speed.MeasuredMHz, 200u);
    EXPECT_LT(cpu.Speed.MeasuredMHz, 10000u);
    EXPECT_TRUE(std::regex_match(cpu.Speed.SpeedText, GhzText()) ||
                std::regex_match(cpu.Speed.SpeedText, std::regex("[0-9]+ MHz")))
        << cpu.Speed.SpeedText;
    std::printf("processor: %s / %s / %s / %s / %s / \"%s\" (%u MHz measured, %u/%u MHz reported)\n",
                cpu.Info.VendorId.c_str(), cpu.Info.Manufacturer.c_str(), cpu.Info.Name.c_str(),
                cpu.Info.CodeName.c_str(), cpu.Speed.SpeedText.c_str(), cpu.Info.ModelNumber.c_str(),
                cpu.Speed.MeasuredMHz, cpu.Speed.CurrentMHz, cpu.Speed.MaxMHz);
}

// The record names this processor as the core decodes the test's own CPUID reading:
// a processor after the tree by its brand string and its die, not by the fallback texts.
TEST(Win32GetCPU, NamedAsTheCoreDecodesThisProcessor) {
    const TCPUInfo expected = GetCPUInfo(ThisCpuid(), false).Info;
    const TCPU cpu = Win32GetCPU();
    EXPECT_EQ(expected.Manufacturer, cpu.Info.Manufacturer);
    EXPECT_EQ(expected.Name, cpu.Info.Name);
    EXPECT_EQ(expected.CodeName, cpu.Info.CodeName);
    const std::string named = NameFromBrand(Brand());
    if (!named.empty() && (Vendor() == "GenuineIntel" || Vendor() == "AuthenticAMD")) {
        EXPECT_EQ(std::string::npos, cpu.Info.Name.find("(Model ")) << cpu.Info.Name;
        EXPECT_EQ(std::string::npos, cpu.Info.Name.find("Family: ")) << cpu.Info.Name;
    }
    std::printf("this processor: %s / %s / %s (brand \"%s\")\n", cpu.Info.Manufacturer.c_str(), cpu.Info.Name.c_str(),
                cpu.Info.CodeName.c_str(), Brand().c_str());
}

// The two tests above and SysInfoCpuTest compare with the core's own decoding of this
// machine, so a fault in the core passes them; here the core as this build compiled it
// names a processor the test spells out, against literals.
TEST(Win32GetCPU, TheCoreOfThisBuildNamesAKnownProcessor) {
    TCpuidSnapshot snapshot;
    snapshot.HasCpuid = true;
    snapshot.Leaves[0] = {1, 0x756E6547, 0x6C65746E, 0x49656E69};  // "GenuineIntel", up to leaf 1
    snapshot.Leaves[1] = {0x633, 0, 0, 0};  // family 6, model 3, stepping 3
    const TCPUInfo info = GetCPUInfo(snapshot, false).Info;
    EXPECT_EQ("Intel", info.Manufacturer);
    EXPECT_EQ("Pentium II", info.Name);
    EXPECT_EQ("Klamath", info.CodeName);
    EXPECT_EQ("C0", info.SteppingCode);
}

TEST(Win32GetCPU, PlatformReadings) {
    const TCpuidSnapshot snapshot = ReadCpuidSnapshot();
    ASSERT_TRUE(snapshot.HasCpuid);
    for (uint32_t leaf : {0u, 1u, 2u, 3u, 4u, 0x80000000u, 0x80000001u, 0x80000002u, 0x80000003u, 0x80000004u,
                          0x80000005u, 0x80000006u, 0x80000007u})
        EXPECT_EQ(1u, snapshot.Leaves.count(leaf)) << std::hex << leaf;

    const TClockReadings clock = ReadClock();
    EXPECT_GT(clock.Frequency, 0);
    EXPECT_GT(clock.Tsc1, clock.Tsc0);
    // The sleep lasts at least most of its 100 ms.
    EXPECT_GE((clock.Counter1 - clock.Counter0) * 1000 / clock.Frequency, 90);

    // Present or not, the power library answers with a status; a failure is no error.
    // With a record for every processor the platform has room to answer.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const TPowerReading power = ReadPowerInformation(PowerRecordCount(system.dwNumberOfProcessors));
    if (power.Status == 0) {
        EXPECT_GT(power.Record.MaxMhz, 0u);
        EXPECT_EQ(power.Record.MaxMhz, Win32GetCPU().Speed.MaxMHz);
    }
    std::printf("power information for %lu processors: status 0x%lx, max %u MHz, current %u MHz\n",
                static_cast<unsigned long>(system.dwNumberOfProcessors), static_cast<unsigned long>(power.Status),
                power.Record.MaxMhz, power.Record.CurrentMhz);
    // Room for one record is refused where there are more processors: what the
    // clock missed before the query made room for all.
    if (system.dwNumberOfProcessors > 1 && power.Status == 0) {
        const TPowerReading one = ReadPowerInformation(1);
        EXPECT_NE(0, one.Status);
        std::printf("  with room for one record only: status 0x%lx\n", static_cast<unsigned long>(one.Status));
    }
}
