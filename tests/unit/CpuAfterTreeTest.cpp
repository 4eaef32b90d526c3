// Processors that the naming tree does not know: the name their brand string spells
// and the code name of their die.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include "cpu/BrandName.h"
#include "cpu/CodeNames.h"
#include "cpu/Cpu.h"

namespace {

uint32_t Word(const char* four) {
    uint32_t w = 0;
    for (int i = 0; i < 4 && four[i]; ++i) w |= static_cast<uint32_t>(static_cast<unsigned char>(four[i])) << (8 * i);
    return w;
}

// A processor of the given vendor, leaf-1 signature and brand string.
TCpuidSnapshot Processor(const char* vendor, uint32_t signature, const char* brand = "") {
    TCpuidSnapshot s;
    s.HasCpuid = true;
    char v[13] = {};
    std::memcpy(v, vendor, std::strlen(vendor) < 12 ? std::strlen(vendor) : 12);
    s.Leaves[0] = TCpuidRegs{1, Word(v), Word(v + 8), Word(v + 4)};
    s.Leaves[1] = TCpuidRegs{signature, 0, 0, 0};
    // Frequency and voltage control, as every processor since the K8 reports it.
    s.Leaves[0x80000007u] = TCpuidRegs{0, 0, 0, 0x6};
    if (*brand) {
        char bytes[48] = {};
        std::memcpy(bytes, brand, std::strlen(brand) < 48 ? std::strlen(brand) : 48);
        s.Leaves[0x80000000u] = TCpuidRegs{0x80000004u, 0, 0, 0};
        for (uint32_t i = 0; i < 3; ++i) {
            const char* b = bytes + 16 * i;
            s.Leaves[0x80000002u + i] = TCpuidRegs{Word(b), Word(b + 4), Word(b + 8), Word(b + 12)};
        }
    }
    return s;
}

}  // namespace

TEST(NameFromBrand, WhatTheBrandStringSpells) {
    struct {
        const char* Brand;
        const char* Name;
    } cases[] = {
        {"Intel(R) Core(TM)2 Duo CPU     E6750  @ 2.66GHz", "Core 2 Duo E6750"},
        {"12th Gen Intel(R) Core(TM) i9-12900K", "Core i9-12900K"},
        {"11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz", "Core i7-1165G7"},
        {"AMD Ryzen AI 9 HX 370 w/ Radeon 890M", "Ryzen AI 9 HX 370"},
        {"Quad-Core AMD Opteron(tm) Processor 2344 HE", "Opteron 2344 HE"},
        {"VIA Nano processor L2200@1600MHz", "Nano L2200"},
        {"AMD FX(tm)-8150 Eight-Core Processor", "FX-8150"},
        {"Intel(R) Core(TM) Ultra 7 265K", "Core Ultra 7 265K"},
        {"Dual Core AMD Opteron(tm) Processor 165", "Opteron 165"},
        {"AMD Athlon(tm) 64 X2 Dual Core Processor 3800+", "Athlon 64 X2 3800+"},
        {"Pentium(R) Dual-Core  CPU      E5200  @ 2.50GHz", "Pentium E5200"},
        {"Hygon C86 7185 32-core Processor", "C86 7185"},
        {"ZHAOXIN KaiXian KX-6000G/4@2.6GHz", "KaiXian KX-6000G/4"},
        {"VIA CNA processor 2667MHz", "CNA"},
        {"VIA C7-M Processor 1200MHz", "C7-M"},
        {"AMD Ryzen 9 5950X 16-Core Processor", "Ryzen 9 5950X"},
        {"Intel(r) Xeon(r) CPU E3-1231 v3 @ 3.40GHz", "Xeon E3-1231 v3"},
        {"Intel(R) Core(TM) i5 CPU       M 520  @ 2.40GHz", "Core i5 M 520"},
        // "Gen" only after an ordinal, "Dual" only before "Core".
        {"Gen 5 Intel(R) Dual CPU", "Gen 5 Dual"},
        {"\tAMD Athlon(TM)-X\tDual-core", "Athlon-X"},
        // Nothing but digits, or nothing at all: the engineering samples.
        {"Genuine Intel(R) CPU             000  @ 3.20GHz", ""},
        {"Genuine Intel(R) CPU             000  @ 2>13GHz", ""},
        {"Genuine Intel(R) processor               800MHz", ""},
        {"AMD Processor model unknown", ""},
        {"Intel(R) 1.20GHz Processor 12 345", ""},
        {"Intel(R) 2.0", "2.0"},
        {"", ""},
        {"   ", ""},
        // A clock is digits, an optional point and digits, then MHz or GHz.
        {"AMD 2.GHz .5GHz 1.5MHz 3THz", "2.GHz .5GHz 3THz"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Name, NameFromBrand(c.Brand)) << c.Brand;
}

TEST(GetCPUInfo, ProcessorsAfterTheTree) {
    struct {
        const char* Vendor;
        uint32_t Signature;
        const char* Brand;
        const char *Manufacturer, *Name, *CodeName;
    } cases[] = {
        // Intel by model, by stepping where a model holds two cores, by brand text where it holds two chips.
        {"GenuineIntel", 0x906EA, "Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz", "Intel", "Core i7-8700K", "Coffee Lake"},
        {"GenuineIntel", 0x906E9, "Intel(R) Core(TM) i7-7700K CPU @ 4.20GHz", "Intel", "Core i7-7700K", "Kaby Lake"},
        {"GenuineIntel", 0x50657, "Intel(R) Xeon(R) Gold 6230 CPU @ 2.10GHz", "Intel", "Xeon Gold 6230",
         "Cascade Lake"},
        {"GenuineIntel", 0x50654, "Intel(R) Xeon(R) Gold 6130 CPU @ 2.10GHz", "Intel", "Xeon Gold 6130", "Skylake-SP"},
        {"GenuineIntel", 0x10676, "Intel(R) Xeon(R) CPU           E5205  @ 1.86GHz", "Intel", "Xeon E5205",
         "Wolfdale-DP"},
        {"GenuineIntel", 0x1067A, "Pentium(R) Dual-Core  CPU      E5200  @ 2.50GHz", "Intel", "Pentium E5200",
         "Wolfdale-3M"},
        {"GenuineIntel", 0x6FB, "Intel(R) Core(TM)2 Duo CPU     T7700  @ 2.40GHz", "Intel", "Core 2 Duo T7700",
         "Merom"},
        {"GenuineIntel", 0x6FD, "Intel(R) Core(TM)2 Duo CPU     E4600  @ 2.40GHz", "Intel", "Core 2 Duo E4600",
         "Allendale"},
        {"GenuineIntel", 0xC0662, "Intel(R) Core(TM) Ultra 7 265K", "Intel", "Core Ultra 7 265K", "Arrow Lake"},
        {"GenuineIntel", 0x106CA, "Intel(R) Atom(TM) CPU N450   @ 1.66GHz", "Intel", "Atom N450", "Pineview"},
        {"GenuineIntel", 0x10650, "Genuine Intel(R) processor 1.20GHz", "Intel", "P6 (Model 5)", "Tolapai"},
        // A model no row knows: the name only.
        {"GenuineIntel", 0xF06F0, "Intel(R) Future(TM) 1", "Intel", "Future 1", ""},
        // AMD: one model, several chips told apart by the brand string.
        {"AuthenticAMD", 0x100F22, "Quad-Core AMD Opteron(tm) Processor 2350", "AMD", "Opteron 2350", "Barcelona"},
        {"AuthenticAMD", 0x100F23, "AMD Athlon(tm) 7750 Dual-Core Processor", "AMD", "Athlon 7750", "Kuma"},
        {"AuthenticAMD", 0x100F23, "AMD Phenom(tm) 9850 Quad-Core Processor", "AMD", "Phenom 9850", "Agena"},
        {"AuthenticAMD", 0x60FB1, "AMD Athlon(tm) 64 X2 Dual Core Processor 4400+", "AMD", "Athlon 64 X2 4400+",
         "Brisbane"},
        {"AuthenticAMD", 0x600F20, "AMD FX(tm)-8350 Eight-Core Processor", "AMD", "FX-8350", "Vishera"},
        {"AuthenticAMD", 0xA60F12, "AMD Ryzen 9 7940HX with Radeon Graphics", "AMD",
         "Ryzen 9 7940HX with Radeon Graphics", "Dragon Range"},
        {"AuthenticAMD", 0xB40F40, "AMD Ryzen 7 9700X 8-Core Processor", "AMD", "Ryzen 7 9700X", "Granite Ridge"},
        {"AuthenticAMD", 0x5A2, "Geode(TM) Integrated Processor by AMD PCS", "AMD", "Geode Integrated by PCS",
         "Geode LX"},
        // Makers the tree never knew, and Zhaoxin parts under the Centaur vendor text.
        {"HygonGenuine", 0x900F01, "Hygon C86 3185  8-core Processor", "Hygon", "C86 3185", "Dhyana"},
        {"  Shanghai  ", 0x107B0, "ZHAOXIN KaiXian KX-U6780A@2.7GHz", "Zhaoxin", "KaiXian KX-U6780A", "WuDaoKou"},
        {"CentaurHauls", 0x307B2, "ZHAOXIN KaiXian KX-6000G/4@2.6GHz", "Zhaoxin", "KaiXian KX-6000G/4", "LuJiaZui"},
        {"CentaurHauls", 0x6F2, "VIA Nano processor L2200@1600MHz", "VIA", "Nano L2200", "Isaiah"},
        {"HygonGenuine", 0x900F01, "", "Hygon", "Family: 15 Model: 0", "Dhyana"},
        // An unknown maker keeps "[Unknown]" and gets no code name.
        {"Vortex86 SoC", 0x611, "Vortex86DX3", "[Unknown]", "Vortex86DX3", ""},
        {"Vortex86 SoC", 0x522, "", "[Unknown]", "x86 / Family: 5 Model: 2", ""},
        // Whatever the tree names keeps its record, brand string or not.
        {"GenuineIntel", 0x6D6, "Intel(R) Pentium(R) M processor 1.60GHz", "Intel", "Celeron M", "Dothan"},
        {"AuthenticAMD", 0x681, "AMD Sempron(tm)   2400+", "AMD", "Sempron", "Applebred"},
        {"CentaurHauls", 0x7A0, "VIA Esther", "WinChip", "C4", ""},
        {"CyrixInstead", 0x530, "", "Cyrix", "Family: 5 Model: 3", ""},
    };
    for (const auto& c : cases) {
        const TCPUInfo info = GetCPUInfo(Processor(c.Vendor, c.Signature, c.Brand), false).Info;
        EXPECT_EQ(c.Manufacturer, info.Manufacturer) << c.Vendor << " " << std::hex << c.Signature;
        EXPECT_EQ(c.Name, info.Name) << c.Vendor << " " << std::hex << c.Signature;
        EXPECT_EQ(c.CodeName, info.CodeName) << c.Vendor << " " << std::hex << c.Signature;
    }
}

// Every row of the code-name table can apply: for each row, processors are built from
// the row's own vendor, family, model and brand text, over every stepping, with and
// without the AMD power-management bits and with one or two logical processors. At
// least one of them must be left at its fallback name by the tree (seen by the name
// its brand string spells, a text no branch of the tree writes) and then get that row.
TEST(CodeNames, EveryRowIsFoundForSomeProcessorTheTreeLeaves) {
    const std::string marker = "Zz";
    std::vector<std::string> unreachable;
    for (const TCodeNameRow& row : AllCodeNameRows()) {
        // The row's brand text with its "*"s as blanks, between two marker words.
        std::string brand = marker;
        if (row.BrandText) {
            std::string text = row.BrandText;
            for (char& c : text)
                if (c == '*') c = ' ';
            brand += " " + text + " " + marker;
        }
        const uint32_t family = row.Family < 15 ? row.Family : 15;
        const uint32_t extFamily = row.Family < 15 ? 0 : row.Family - 15;
        bool found = false;
        for (uint32_t stepping = 0; stepping < 16 && !found; ++stepping) {
            if (row.Stepping >= 0 && stepping != uint32_t(row.Stepping)) continue;
            const uint32_t signature = extFamily << 20 | uint32_t(row.Model >> 4) << 16 | family << 8 |
                                       uint32_t(row.Model & 0xF) << 4 | stepping;
            for (const bool power : {false, true}) {
                for (const uint32_t logical : {1u, 2u}) {
                    TCpuidSnapshot s = Processor(row.Vendor, signature, brand.c_str());
                    s.Leaves[1].Ebx = logical << 16;
                    s.Leaves[0x80000007u].Edx = power ? 0x6 : 0;
                    const TCPUInfo info = GetCPUInfo(s, false).Info;
                    if (info.Name.find(marker) == std::string::npos) continue;
                    const TCodeNameRow* got =
                        FindCodeName(row.Vendor, row.Family, row.Model, uint8_t(stepping), info.BrandString);
                    if (got == &row && info.CodeName == row.CodeName) found = true;
                }
            }
        }
        if (!found) {
            char key[80];
            std::snprintf(key, sizeof key, "%s family %d model 0x%02X stepping %d ", row.Vendor, row.Family, row.Model,
                          row.Stepping);
            unreachable.push_back(key + std::string(row.BrandText ? row.BrandText : "-") + " " + row.CodeName);
        }
    }
    std::string list;
    for (const std::string& u : unreachable) list += "\n  " + u;
    EXPECT_TRUE(unreachable.empty()) << unreachable.size() << " rows no processor reaches:" << list;
}
