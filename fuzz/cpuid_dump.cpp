// CPUID dumps as people publish them, and anything else handed to cpuident: the reader
// answers a snapshot or a reason, and any snapshot names some processor, for any clock.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "cpu/BrandName.h"
#include "cpu/Cpu.h"
#include "cpu/CpuidDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TCpuidDumpResult dump = ReadCpuidDump(text);
    if (!dump.Ok) {
        FUZZ_CHECK(!dump.Error.empty());
        return 0;
    }
    // Any text may stand where a brand string does: its name is words of it, single-spaced.
    const std::string name = NameFromBrand(text.substr(0, 48));
    FUZZ_CHECK(name.size() <= 48);
    FUZZ_CHECK(name.empty() || (name.front() != ' ' && name.back() != ' '));
    FUZZ_CHECK(name.find("  ") == std::string::npos);

    const TCPUIdentity identity = GetCPUInfo(dump.Snapshot, size % 2 == 1);
    FUZZ_CHECK(!identity.Info.VendorId.empty());
    FUZZ_CHECK(identity.Info.BrandString.size() <= 48);

    // The whole record with a clock taken from the input's size, as cpuident --mhz does.
    TCpuReadings platform;
    platform.System.NumberOfProcessors = static_cast<uint32_t>(size);
    platform.Cpuid = dump.Snapshot;
    platform.Clock.Frequency = static_cast<int64_t>(size % 7);
    platform.Clock.Counter1 = static_cast<int64_t>(size);
    platform.Clock.Tsc1 = static_cast<uint64_t>(size) * 1000003u;
    const TCPU cpu = GetCPU(platform);
    FUZZ_CHECK(cpu.ProcessorCount == static_cast<uint8_t>(size));
    return 0;
}
