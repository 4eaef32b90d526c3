#include "cpu/CpuidDump.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/Cpu.h"

namespace {

const std::string CpuidData = VEK_DATA_DIR "/cpuid";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One manifest entry: the dump and the facts its source states.
struct TManifestEntry {
    std::string File, Vendor;
    int Family = -1, Model = -1, Stepping = -1;
};

std::vector<TManifestEntry> ReadManifest() {
    const std::string text = ReadFile(CpuidData + "/manifest.json");
    std::vector<TManifestEntry> entries;
    const std::regex file("\"file\": \"([^\"]+)\"");
    const auto number = [](const std::string& block, const char* key) {
        std::smatch m;
        if (std::regex_search(block, m, std::regex(std::string("\"") + key + "\": (-?[0-9]+)"))) return std::stoi(m[1]);
        return -1;
    };
    for (auto it = std::sregex_iterator(text.begin(), text.end(), file); it != std::sregex_iterator(); ++it) {
        const size_t start = static_cast<size_t>(it->position());
        const size_t next = text.find("\"file\": ", start + 1);
        const std::string block = text.substr(start, next == std::string::npos ? std::string::npos : next - start);
        TManifestEntry e;
        e.File = (*it)[1];
        std::smatch v;
        if (std::regex_search(block, v, std::regex("\"vendor_string\": \"([^\"]*)\""))) e.Vendor = v[1];
        e.Family = number(block, "family");
        e.Model = number(block, "model");
        e.Stepping = number(block, "stepping");
        entries.push_back(e);
    }
    return entries;
}

}  // namespace

TEST(ReadCpuidDump, LineShapes) {
    const TCpuidRegs leaf1 = TCpuidRegs{0x000006F6, 0x00020800, 0x0000E3BD, 0xBFEBFBFF};
    const char* texts[] = {
        "basic_cpuid[0]=0000000a 756e6547 6c65746e 49656e69\nbasic_cpuid[1]=000006f6 00020800 0000e3bd bfebfbff\n",
        "CPUID 00000000: 0000000A-756E6547-6C65746E-49656E69\r\nCPUID 00000001: "
        "000006F6-00020800-0000E3BD-BFEBFBFF\r\n",
        "CPUID 00000000  \t0000000A-756E6547-6C65746E-49656E69\nCPUID 00000001  \t000006F6-00020800-0000E3BD-BFEBFBFF",
        "CPUID 00000000 0000000A-756E6547-6C65746E-49656E69\nCPUID 00000001 000006F6-00020800-0000E3BD-BFEBFBFF  \n",
        "CPUID 00000000: 0000000A 756E6547 6C65746E 49656E69\nCPUID 00000001 : 000006F6 00020800 0000E3BD BFEBFBFF\n",
        "CPUID 00000000: 0000000A-756E6547-6C65746E-49656E69 [GenuineIntel]\n"
        "CPUID 00000001: 000006F6-00020800-0000E3BD-BFEBFBFF [SL 00] [x87]\n",
        // Report headers and other registers around the CPUID lines.
        "------[ Versions ]------\nProgram Version : X\nCPU Type : Y, 2400 MHz\n\n------[ Logical CPU #0 ]------\n"
        "CPUID 00000000: 0000000A-756E6547-6C65746E-49656E69\nMSR 00000017: 0010-0000-C107-0480\n"
        "CPUID 00000001: 000006F6-00020800-0000E3BD-BFEBFBFF\n",
    };
    for (const char* text : texts) {
        const TCpuidDumpResult dump = ReadCpuidDump(text);
        ASSERT_TRUE(dump.Ok) << text;
        EXPECT_TRUE(dump.Snapshot.HasCpuid);
        EXPECT_EQ("GenuineIntel", CpuidVendor(dump.Snapshot)) << text;
        EXPECT_EQ(leaf1, CpuidLeaf(dump.Snapshot, 1)) << text;
        EXPECT_EQ(2u, dump.Snapshot.Leaves.size()) << text;
    }
}

TEST(ReadCpuidDump, ExtendedLeavesAndSubLeaves) {
    const TCpuidDumpResult raw = ReadCpuidDump(
        "basic_cpuid[0]=00000004 756e6547 6c65746e 49656e69\n"
        "basic_cpuid[4]=04000121 01c0003f 0000003f 00000001\n"
        "ext_cpuid[0]=80000008 00000000 00000000 00000000\n"
        "ext_cpuid[6]=00000000 00000000 08006040 00000000\n"
        "intel_fn4[1]=04000122 01c0003f 0000003f 00000001\n");
    ASSERT_TRUE(raw.Ok);
    EXPECT_EQ(0x04000121u, CpuidLeaf(raw.Snapshot, 4).Eax);
    EXPECT_EQ(0x80000008u, CpuidLeaf(raw.Snapshot, 0x80000000u).Eax);
    EXPECT_EQ(0x08006040u, CpuidLeaf(raw.Snapshot, 0x80000006u).Ecx);

    // Sub-leaves repeat the leaf: the first line, or the one marked sub-leaf 0, counts.
    const TCpuidDumpResult instlat = ReadCpuidDump(
        "CPUID 00000000: 00000004-756E6547-6C65746E-49656E69\n"
        "CPUID 00000004: 04000121-01C0003F-0000003F-00000001\n"
        "CPUID 00000004: 04000122-01C0003F-0000003F-00000001\n"
        "CPUID 0000000B: 00000001-00000002-00000101-00000000 [SL 01]\n"
        "CPUID 0000000B: 00000000-00000001-00000100-00000000 [SL 00]\n");
    ASSERT_TRUE(instlat.Ok);
    EXPECT_EQ(0x04000121u, CpuidLeaf(instlat.Snapshot, 4).Eax);
    EXPECT_EQ(0x00000100u, CpuidLeaf(instlat.Snapshot, 0xB).Ecx);
}

TEST(ReadCpuidDump, FirstLogicalProcessorOnly) {
    const char* texts[] = {
        "------[ Logical CPU #0 ]------\nCPUID 00000000: 00000001-68747541-444D4163-69746E65\n"
        "CPUID 00000001: 00000F48-00000800-00000000-078BFBFF\n------[ Logical CPU #1 ]------\n"
        "CPUID 00000000: 00000001-68747541-444D4163-69746E65\nCPUID 00000001: 00000F48-01000800-00000000-078BFBFF\n"
        "CPUID 80000000: 80000018-00000000-00000000-00000000\n",
        "CPUID Registers (CPU #0):\nCPUID 00000000: 00000001-68747541-444D4163-69746E65\n"
        "CPUID 00000001: 00000F48-00000800-00000000-078BFBFF\nCPUID Registers (CPU #1):\n"
        "CPUID 80000000: 80000018-00000000-00000000-00000000\n",
        "basic_cpuid[0]=00000001 68747541 444d4163 69746e65\nbasic_cpuid[1]=00000f48 00000800 00000000 078bfbff\n"
        "_________________ Logical CPU #1 _________________\n"
        "basic_cpuid[0]=00000001 68747541 444d4163 69746e65\next_cpuid[0]=80000018 00000000 00000000 00000000\n",
        "CPUID 00000000: 00000001-68747541-444D4163-69746E65\nCPUID 00000001: 00000F48-00000800-00000000-078BFBFF\n"
        "CPUID 00000000: 00000001-68747541-444D4163-69746E65\nCPUID 80000000: 80000018-00000000-00000000-00000000\n",
    };
    for (const char* text : texts) {
        const TCpuidDumpResult dump = ReadCpuidDump(text);
        ASSERT_TRUE(dump.Ok) << text;
        EXPECT_EQ(0x00000800u, CpuidLeaf(dump.Snapshot, 1).Ebx) << text;
        EXPECT_EQ(0u, dump.Snapshot.Leaves.count(0x80000000u)) << text;
    }
}

TEST(ReadCpuidDump, TextsThatAreNoDump) {
    const char* texts[] = {
        "",
        "hello\nworld\n",
        "CPUID 00000001: 000006F6-00020800-0000E3BD-BFEBFBFF\n",  // no leaf 0
        "CPUID 00000000: 0000000A-756E6547-6C65746E\n",  // three registers
        "CPUID 0000000: 0000000A-756E6547-6C65746E-49656E69\n",  // seven-digit leaf
        "CPUID 00000000: 0000000A-756E6547-6C65746E-49656E6\n",  // seven-digit register
        "basic_cpuid[]=0000000a 756e6547 6c65746e 49656e69\n",
        "basic_cpuid[0]=0000000a 756e6547 6c65746e\n",
        "CPUIDX 00000000: 0000000A-756E6547-6C65746E-49656E69\n",
        "\xFF\x7F CPUID\n",
    };
    for (const char* text : texts) {
        const TCpuidDumpResult dump = ReadCpuidDump(text);
        EXPECT_FALSE(dump.Ok) << text;
        EXPECT_FALSE(dump.Error.empty()) << text;
        EXPECT_FALSE(dump.Snapshot.HasCpuid) << text;
    }
}

// Every shared dump reads, and its leaf 0 and leaf 1 agree with what the source states.
TEST(CpuidDumps, EveryDumpReads) {
    const std::vector<TManifestEntry> manifest = ReadManifest();
    ASSERT_EQ(229u, manifest.size()) << "the CPUID dumps are missing from " << CpuidData;
    for (const TManifestEntry& e : manifest) {
        const std::string text = ReadFile(CpuidData + "/" + e.File);
        ASSERT_FALSE(text.empty()) << e.File;
        const TCpuidDumpResult dump = ReadCpuidDump(text);
        ASSERT_TRUE(dump.Ok) << e.File << ": " << dump.Error;
        const TCPUInfo info = GetCPUInfo(dump.Snapshot, false).Info;
        EXPECT_EQ(e.Vendor, info.VendorId) << e.File;
        EXPECT_NE("", info.Manufacturer) << e.File;
        EXPECT_NE("", info.Name) << e.File;
        if (e.Family >= 0) {
            EXPECT_EQ(e.Family, info.Family) << e.File;
            EXPECT_EQ(e.Model, info.Model) << e.File;
            EXPECT_EQ(e.Stepping, info.Stepping) << e.File;
        }
    }
}

// Real processors that the naming tables name, from their recorded dumps.
TEST(CpuidDumps, NamedProcessors) {
    struct {
        const char* File;
        const char *Manufacturer, *Name, *CodeName, *ModelNumber;
        int Rule;
        uint16_t L1, L2, L3;
        uint8_t Cores;
    } cases[] = {
        {"intel-480-486", "Intel", "486 DX4", "P24C", "000", 0, 0, 0, 0, 1},
        {"intel-517-p5", "Intel", "Pentium", "P5", "000", 0, 0, 0, 0, 1},
        {"intel-543-p55c", "Intel", "Pentium MMX", "P55C", "000", 0, 0, 512, 0, 1},
        {"intel-633-p2-klamath", "Intel", "Pentium II", "Klamath", "000", 0, 32, 512, 0, 1},
        {"intel-632-p2od", "Intel", "Pentium II", "Klamath [OverDrive]", "000", 0, 32, 512, 0, 1},
        {"intel-660-p2-mendocino", "Intel", "Celeron", "Mendocino", "000", 0, 32, 128, 0, 1},
        {"intel-686-p3-coppermine", "Intel", "Celeron", "Coppermine-128", "000", 0, 32, 128, 0, 1},
        {"intel-pentium-iii-family-1266mhz", "Intel", "Pentium !!!", "Tualatin", "000", 0, 32, 512, 0, 1},
        {"intel-6a4-p3-cascades", "Intel", "Pentium !!! Xeon", "Cascades", "000", 0, 32, 2048, 0, 1},
        {"intel-celeron-m-1300mhz", "Intel", "Celeron M", "Banias-512", "300", 5, 64, 512, 0, 1},
        {"intel-pentium-m-1.60ghz-6d8", "Intel", "Pentium M", "Dothan", "700", 10, 64, 2048, 0, 1},
        {"intel-core-duo-t2600", "Intel", "Core Duo", "Yonah", "T2000", 11, 64, 2048, 0, 2},
        {"intel-celeron-2.50ghz", "Intel", "Celeron 4", "Northwood-128", "000", 0, 20, 128, 0, 1},
        {"intel-pentium-4-2.80ghz", "Intel", "Pentium 4", "Northwood [HT]", "000", 0, 20, 512, 0, 1},
        {"intel-f25-p4-gallatin", "Intel", "Pentium 4", "Gallatin [Extreme Edition] [HT]", "000", 0, 20, 512, 2048, 1},
        {"mobile-intel-pentium-4-m", "Intel", "Pentium 4-M", "Northwood [Mobile]", "000", 0, 20, 512, 0, 1},
        {"intel-pentium-4-3.00ghz", "Intel", "Pentium 4", "Prescott [HT]", "500", 3, 28, 1024, 0, 1},
        {"intel-celeron-d-347", "Intel", "Celeron D", "Cedar Mill", "603", 4, 28, 512, 0, 1},
        {"intel-pentium-extreme-edition-955", "Intel", "Pentium D", "Presler [Extreme Edition] [HT]", "955", 4, 28,
         2048, 0, 2},
        {"amd-k6-2-chomper", "AMD", "K6-2", "Chomper", "000", 30, 64, 0, 0, 1},
        {"amd-k7", "AMD", "Athlon", "Argon", "000", 31, 128, 512, 0, 1},
        {"amd-644-k7-thunderbird", "AMD", "Athlon", "Thunderbird", "000", 31, 128, 256, 0, 1},
        {"amd-duron-applebred", "AMD", "Duron", "Applebred", "000", 32, 128, 64, 0, 1},
        {"amd-athlon-xp-3200plus", "AMD", "Athlon XP", "Barton", "3200+", 30, 128, 512, 0, 1},
        {"amd-sempron-2600plus", "AMD", "Sempron", "Palermo", "2600+", 30, 128, 128, 0, 1},
        {"cyrix-600-mii", "Cyrix", "M2", "6x86MX", "000", -1, 0, 0, 0, 1},
        {"via-nehemiah", "VIA", "C3", "Nehemiah", "000", -1, 128, 64, 0, 1},
        {"via-esther-1500mhz", "VIA", "C7-M", "Esther [Mobile]", "000", -1, 128, 128, 0, 1},
        {"transmeta-543-crusoe", "Transmeta", "Crusoe TM5600", "", "000", -1, 128, 512, 0, 1},
        {"transmeta-f24-efficeon", "Transmeta", "Efficeon TM8xx0", "Astro", "000", -1, 192, 1024, 0, 1},
        {"nsc-540-geode-gx1", "National Semiconductor", "Geode GX1", "", "000", -1, 0, 0, 0, 1},
        {"rise-504-mp6", "Rise Technology", "MP6", "Kirin", "000", -1, 0, 0, 0, 1},
        {"sis-505-sis550", "SiS", "SiS 55x", "", "000", -1, 0, 0, 0, 1},
        // Later processors: the name their brand string spells, the code name of their die.
        {"intel-core-i7-2600k", "Intel", "Core i7-2600K", "Sandy Bridge", "000", 0, 0, 0, 0, 8},
        {"amd-ryzen-9-5950x-16-core", "AMD", "Ryzen 9 5950X", "Vermeer", "000", 30, 64, 512, 0, 1},
        {"hygon-c86-7185-32-core", "Hygon", "C86 7185", "Dhyana", "000", -1, 96, 512, 0, 1},
        {"zhaoxin-kaixian-kx-6000g", "Zhaoxin", "KaiXian KX-6000G/4", "LuJiaZui", "000", -1, 64, 4096, 0, 4},
        {"intel-106a4-bloomfield", "Intel", "P6 (Model 10)", "Bloomfield", "000", 0, 32, 0, 0, 8},
        // An unknown maker's part keeps no code name.
        {"iotel-306c3-haswell-5", "[Unknown]", "Xeon E3-1231 v3", "", "000", -1, 0, 256, 0, 1},
    };
    for (const auto& c : cases) {
        const std::string path = CpuidData + "/dumps/" + c.File + ".txt";
        const TCpuidDumpResult dump = ReadCpuidDump(ReadFile(path));
        ASSERT_TRUE(dump.Ok) << path;
        const TCPUIdentity id = GetCPUInfo(dump.Snapshot, false);
        EXPECT_EQ(c.Manufacturer, id.Info.Manufacturer) << c.File;
        EXPECT_EQ(c.Name, id.Info.Name) << c.File;
        EXPECT_EQ(c.CodeName, id.Info.CodeName) << c.File;
        EXPECT_EQ(c.ModelNumber, id.Info.ModelNumber) << c.File;
        EXPECT_EQ(c.Rule, id.ModelNumberRule) << c.File;
        EXPECT_EQ(c.L1, id.Info.L1CacheKB) << c.File;
        EXPECT_EQ(c.L2, id.Info.L2CacheKB) << c.File;
        EXPECT_EQ(c.L3, id.Info.L3CacheKB) << c.File;
        EXPECT_EQ(c.Cores, id.Info.CoreCount) << c.File;
    }
}

// The command-line tool: JSON of the record, and exit code 2 for a file that is no dump.
TEST(Cpuident, PrintsTheRecordAsJson) {
    const std::string command =
        std::string(CPUIDENT_PATH) + " '" + CpuidData + "/dumps/intel-pentium-4-3.00ghz.txt' --mhz 3000";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    EXPECT_EQ(0, pclose(pipe));
    const char* lines[] = {
        "\"VendorId\": \"GenuineIntel\",",  "\"Manufacturer\": \"Intel\",",
        "\"Name\": \"Pentium 4\",",         "\"Family\": 15,",
        "\"CodeName\": \"Prescott [HT]\",", "\"L2CacheKB\": 1024,",
        "\"HyperThreading\": true,",        "\"ModelNumber\": \"500\",",
        "\"ModelNumberRule\": 3,",          "\"MeasuredMHz\": 3000,",
        "\"RefinedModelNumber\": \"530\"",
    };
    for (const char* line : lines) EXPECT_NE(std::string::npos, out.find(line)) << line << "\n" << out;
    EXPECT_EQ('{', out.front());
    EXPECT_EQ("}\n", out.substr(out.size() - 2));
}

TEST(Cpuident, RefusesWhatIsNoDump) {
    const std::string notADump = std::string(CPUIDENT_PATH) + " '" + CpuidData + "/manifest.json' 2>/dev/null";
    EXPECT_EQ(2, WEXITSTATUS(system(notADump.c_str())));
    const std::string missing = std::string(CPUIDENT_PATH) + " /nonexistent/dump.txt 2>/dev/null";
    EXPECT_EQ(2, WEXITSTATUS(system(missing.c_str())));
    const std::string usage = std::string(CPUIDENT_PATH) + " 2>/dev/null";
    EXPECT_EQ(1, WEXITSTATUS(system(usage.c_str())));
    const std::string badClock = std::string(CPUIDENT_PATH) + " x --mhz fast 2>/dev/null";
    EXPECT_EQ(1, WEXITSTATUS(system(badClock.c_str())));
}
