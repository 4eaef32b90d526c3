/*
 * Checks x86 identification against hand-built CPUID snapshots and fake platform readings. A
 * TProcessor holds a vendor text and a leaf-1 signature, and small copy-and-return modifiers add
 * cache sizes, a brand index, feature bits, cores, the mobile flag or a brand string. Snapshot
 * turns it into the leaves the naming reads. CheckRows runs GetCPUInfo on each row and compares
 * manufacturer, name, code name, model-number stem, rule, stepping code and platform. Further
 * tests cover raw register fields, feature text, cache sizes, leaves out of range, brand trimming,
 * missing CPUID, non-x86 architectures, and the order in which GetCPU asks the platform for
 * readings through TFakeCpuReader.
 */
#include "cpu/Cpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Packs up to four characters little-endian, with the first character in the low byte: "Genu"
// gives 0x756E6547. It stops at a NUL, so shorter text leaves the high bytes zero.
uint32_t Word(const char* four) {
    uint32_t w = 0;
    for (int i = 0; i < 4 && four[i]; ++i) w |= static_cast<uint32_t>(static_cast<unsigned char>(four[i])) << (8 * i);
    return w;
}

// Leaf 0 of a vendor text and highest basic leaf.
TCpuidRegs VendorLeaf(const std::string& vendor, uint32_t maxLeaf) {
    // Padding with twelve NULs keeps the reads at offsets 4 and 8 inside the string for short
    // vendors. An 11-character vendor such as "UMC UMC UMC" therefore ends in a NUL, and
    // OtherVendors expects it to come out as unknown.
    const std::string v = vendor + std::string(12, '\0');
    // Leaf 0 spreads the vendor text over EBX, EDX and ECX in that order, while TCpuidRegs takes
    // EAX, EBX, ECX, EDX. That is why bytes 0, 8 and 4 fill fields two to four.
    return TCpuidRegs{maxLeaf, Word(v.c_str()), Word(v.c_str() + 8), Word(v.c_str() + 4)};
}

void PutBrand(TCpuidSnapshot& s, const std::string& brand) {
    char bytes[48] = {};
    // At most 48 bytes are copied. A brand of exactly 48 characters leaves no terminating NUL, and
    // the BrandString test expects it to be kept whole.
    std::memcpy(bytes, brand.data(), brand.size() < 48 ? brand.size() : 48);
    // A highest extended leaf of 0x80000008 puts the three brand leaves in range. The BrandString
    // test shows that with 0x80000003 they are ignored.
    s.Leaves[0x80000000u] = TCpuidRegs{0x80000008u, 0, 0, 0};
    // Leaves 0x80000002 to 0x80000004 carry 16 bytes each, four per register.
    for (uint32_t i = 0; i < 3; ++i)
        s.Leaves[0x80000002u + i] = TCpuidRegs{Word(bytes + i * 16), Word(bytes + i * 16 + 4), Word(bytes + i * 16 + 8),
                                               Word(bytes + i * 16 + 12)};
}

// Intel leaf-2 descriptor bytes for the wanted level-2 and level-3 sizes.
uint32_t Descriptors(uint16_t l2, uint16_t l3) {
    // Each listed L2 size sets one descriptor byte in the low byte of EDX, and each listed L3 size
    // sets one in the second byte. Any other size, 0 included, adds nothing, so that level reads
    // as absent.
    uint32_t edx = 0;
    switch (l2) {
    case 128:
        edx |= 0x41;
        break;
    case 256:
        edx |= 0x42;
        break;
    case 512:
        edx |= 0x43;
        break;
    case 1024:
        edx |= 0x44;
        break;
    case 2048:
        edx |= 0x45;
        break;
    }
    if (l3 == 2048) edx |= 0x25u << 8;
    if (l3 == 1024) edx |= 0x23u << 8;
    return edx;
}

// The facts a naming row depends on, turned into the leaves that carry them.
struct TProcessor {
    const char* Vendor;
    // Bits 0-3 hold the stepping, 4-7 the model, 8-11 the family, 12-13 the type, 16-19 the
    // extended model and 20-27 the extended family, as RegisterFields shows with 0x0A3B5F67.
    uint32_t Signature;  // leaf 1 EAX
    // The low byte is the brand index and bits 16-23 the logical processor count. Brand and
    // HyperThreaded each change only their own bits.
    uint32_t Leaf1Ebx = 0;  // brand index, logical count
    uint32_t Leaf1Ecx = 0;
    uint32_t Leaf1Edx = 0;
    // Cache sizes in KB. For Intel they become leaf-2 descriptors through Descriptors. For other
    // vendors the L2 goes into leaf 0x80000006 ECX and the L3 is not written at all.
    uint16_t L2 = 0, L3 = 0;
    // Leaf 0x80000001 EDX, where Mp, Xd and Em64t are set.
    uint32_t ExtEdx = 0;
    // Leaf 0x80000001 EBX. The AmdFamily15 rows put a brand index above bit 6 and a number in the
    // low six bits.
    uint16_t ExtBrandId = 0;
    // Written to leaf 4 EAX bits 26-31 as Cores-1.
    uint8_t Cores = 1;
    // Sets leaf 0x80000007 EDX to 0x6, the bits the AMD rows read as [Mobile].
    bool Mobile = false;
    // An empty brand writes no brand leaves, so the naming has to work from the signature and the
    // other leaves alone.
    const char* Brand = "";
};

TCpuidSnapshot Snapshot(const TProcessor& p) {
    TCpuidSnapshot s;
    // The highest basic leaf is set to 5, so leaves 2 and 4 are both in range.
    s.HasCpuid = true;
    const bool intel = std::strcmp(p.Vendor, "GenuineIntel") == 0;
    s.Leaves[0] = VendorLeaf(p.Vendor, 5);
    s.Leaves[1] = TCpuidRegs{p.Signature, p.Leaf1Ebx, p.Leaf1Ecx, p.Leaf1Edx};
    // A leaf-2 EAX of 1 puts every size in EDX. Non-Intel vendors get zeros here, and
    // OtherVendorsCacheLeaves shows their leaf-2 bytes are ignored anyway.
    s.Leaves[2] = intel ? TCpuidRegs{0x00000001, 0, 0, Descriptors(p.L2, p.L3)} : TCpuidRegs{0, 0, 0, 0};
    // Cores 2 writes 1 << 26. RegisterFields shows the reverse reading: 3 << 26 comes back as 4
    // cores.
    s.Leaves[4] = TCpuidRegs{static_cast<uint32_t>(p.Cores - 1) << 26, 0, 0, 0};
    s.Leaves[0x80000000u] = TCpuidRegs{0x80000008u, 0, 0, 0};
    s.Leaves[0x80000001u] = TCpuidRegs{0, p.ExtBrandId, 0, p.ExtEdx};
    // The L2 size in KB goes in ECX bits 16-31 for non-Intel vendors. Intel keeps 0 here, so its
    // size comes only from the descriptors.
    s.Leaves[0x80000006u] = TCpuidRegs{0, 0, intel ? 0 : static_cast<uint32_t>(p.L2) << 16, 0};
    s.Leaves[0x80000007u] = TCpuidRegs{0, 0, 0, p.Mobile ? 0x6u : 0u};
    // PutBrand rewrites leaf 0x80000000 with the same value set above, so its place in the order
    // changes nothing.
    if (*p.Brand) PutBrand(s, p.Brand);
    return s;
}

// The expected naming. Rule -1 is what vendors without a model-number rule report. Rule 0 comes
// with the stem 000 on rows whose number GetCPU later turns empty, as the Klamath case in
// X86RefinesTheNumberByTheClock shows.
struct TNamed {
    const char* Manufacturer;
    const char* Name;
    const char* CodeName;
    const char* ModelNumber;
    int Rule;
    const char* SteppingCode;
    const char* Platform;
};

struct TNamingRow {
    TProcessor Processor;
    TNamed Named;
};

void CheckRows(const std::vector<TNamingRow>& rows) {
    for (const TNamingRow& row : rows) {
        // The second argument false is reported back as FdivBug, as RegisterFields shows by
        // passing true.
        const TCPUIdentity id = GetCPUInfo(Snapshot(row.Processor), false);
        // The signature is printed in decimal here, so 0x6D6 appears as 1750 in a failure message.
        const std::string label = std::string(row.Processor.Vendor) + " " + std::to_string(row.Processor.Signature) +
                                  " -> " + row.Named.Name + " / " + row.Named.CodeName;
        EXPECT_EQ(row.Named.Manufacturer, id.Info.Manufacturer) << label;
        EXPECT_EQ(row.Named.Name, id.Info.Name) << label;
        EXPECT_EQ(row.Named.CodeName, id.Info.CodeName) << label;
        EXPECT_EQ(row.Named.ModelNumber, id.Info.ModelNumber) << label;
        EXPECT_EQ(row.Named.Rule, id.ModelNumberRule) << label;
        EXPECT_EQ(row.Named.SteppingCode, id.Info.SteppingCode) << label;
        EXPECT_EQ(row.Named.Platform, id.Info.Platform) << label;
    }
}

const char* const Intel = "GenuineIntel";
const char* const Amd = "AuthenticAMD";

// Sse3, Vmx, Eist and Tm2 are leaf-1 ECX bits, which together make 0x1A1 in RegisterFields. HT is
// leaf-1 EDX bit 28.
constexpr uint32_t HT = 1u << 28, Sse3 = 1u << 0, Vmx = 1u << 5, Eist = 1u << 7, Tm2 = 1u << 8;
// Bits of leaf 0x80000001 EDX, set through Ext.
constexpr uint32_t Mp = 1u << 19, Xd = 1u << 20, Em64t = 1u << 29;
// A logical count of 2 in leaf-1 EBX bits 16-23.
constexpr uint32_t TwoLogical = 2u << 16;

// Every modifier below takes the processor by value and returns a changed copy, so they nest, as
// in Brand(With(P(Intel, 0x6B4), 256), 3).
TProcessor P(const char* vendor, uint32_t signature) {
    TProcessor p;
    p.Vendor = vendor;
    p.Signature = signature;
    return p;
}
// Replaces both sizes. An L3 left at 0 means there is none.
TProcessor With(TProcessor p, uint16_t l2, uint16_t l3 = 0) {
    p.L2 = l2;
    p.L3 = l3;
    return p;
}
TProcessor Brand(TProcessor p, uint8_t index) {
    // Only the low byte changes, so a logical count set by HyperThreaded survives whichever is
    // applied first.
    p.Leaf1Ebx = (p.Leaf1Ebx & ~0xFFu) | index;
    return p;
}
TProcessor Ecx(TProcessor p, uint32_t bits) {
    // Bits are ORed in, so repeated calls add up.
    p.Leaf1Ecx |= bits;
    return p;
}
TProcessor Ext(TProcessor p, uint32_t bits) {
    p.ExtEdx |= bits;
    return p;
}
TProcessor HyperThreaded(TProcessor p) {
    // Sets both the HT flag and a count of two logical processors. Since both are ORed in, it can
    // be stacked over Cores, as the Smithfield and Presler rows do.
    p.Leaf1Edx |= HT;
    p.Leaf1Ebx |= TwoLogical;
    return p;
}
TProcessor Cores(TProcessor p, uint8_t cores) {
    // The value must be at least 1, because Snapshot writes Cores-1.
    p.Cores = cores;
    return p;
}
TProcessor Mobile(TProcessor p) {
    p.Mobile = true;
    return p;
}
TProcessor ExtBrand(TProcessor p, uint16_t id) {
    p.ExtBrandId = id;
    return p;
}
TProcessor BrandText(TProcessor p, const char* brand) {
    p.Brand = brand;
    return p;
}

}  // namespace

TEST(GetCPUInfo, IntelBeforeFamily6) {
    // Signatures read as type, family, model and stepping nibbles from bit 12 down: 0x1532 is type
    // 1, family 5, model 3, stepping 2, named OverDrive for 486. A type-1 486 such as 0x1490 gets
    // [OverDrive] after its code name. Every row here has rule 0 and the stem 000.
    CheckRows({
        {P(Intel, 0x400), {"Intel", "486 DX", "P4", "000", 0, "", ""}},
        {P(Intel, 0x420), {"Intel", "486 SX", "P23", "000", 0, "", ""}},
        {P(Intel, 0x430), {"Intel", "486 DX2", "P24", "000", 0, "", ""}},
        {P(Intel, 0x440), {"Intel", "486 SL", "P23", "000", 0, "", ""}},
        {P(Intel, 0x470), {"Intel", "486 DX2WB", "P24", "000", 0, "", ""}},
        {P(Intel, 0x480), {"Intel", "486 DX4", "P24C", "000", 0, "", ""}},
        {P(Intel, 0x1490), {"Intel", "486 DX4WB", "P24C [OverDrive]", "000", 0, "", ""}},
        {P(Intel, 0x460), {"Intel", "486 DX2E", "", "000", 0, "", ""}},
        {P(Intel, 0x4A0), {"Intel", "486", "", "000", 0, "", ""}},
        {P(Intel, 0x500), {"Intel", "Pentium", "A-Step", "000", 0, "", ""}},
        {P(Intel, 0x517), {"Intel", "Pentium", "P5", "000", 0, "", ""}},
        {P(Intel, 0x525), {"Intel", "Pentium", "P54", "000", 0, "", ""}},
        {P(Intel, 0x543), {"Intel", "Pentium MMX", "P55C", "000", 0, "", ""}},
        {P(Intel, 0x1515), {"Intel", "Pentium", "OverDrive for P5", "000", 0, "", ""}},
        {P(Intel, 0x1532), {"Intel", "Pentium", "OverDrive for 486", "000", 0, "", ""}},
        {P(Intel, 0x1544), {"Intel", "Pentium MMX", "OverDrive", "000", 0, "", ""}},
        {P(Intel, 0x570), {"Intel", "Pentium", "P54 [Mobile]", "000", 0, "", ""}},
        {P(Intel, 0x582), {"Intel", "Pentium", "Tilamook [Mobile]", "000", 0, "", ""}},
        {P(Intel, 0x700), {"Intel", "Itanium", "Merced", "000", 0, "", ""}},
        // Family 15 with extended family 1 is family 16.
        {P(Intel, 0x100F00), {"Intel", "Itanium 2", "McKinley", "000", 0, "", ""}},
        {P(Intel, 0x100F21), {"Intel", "Itanium 2", "Madison", "000", 0, "", ""}},
    });
}

TEST(GetCPUInfo, IntelFamily6) {
    // Within one model the L2 size picks the part: 0x650 with 128 KB is Celeron Mendocino, 0x651
    // with 0 KB is Covington, 0x652 with 512 KB is Pentium II Deschutes, and 0x653 with 2048 KB is
    // Xeon II Drake. The stepping code follows the stepping (A0, A1, B0, B1 here). On model 11 the
    // brand index decides: 3 gives Tualeron, 6 Tualatin [Mobile] and 4 Tualatin. XD changes
    // nothing on Banias but adds J to the Celeron M Dothan stem. Model 12 is reported as Carmel
    // and model 13 as Sonoma.
    CheckRows({
        {P(Intel, 0x600), {"Intel", "Pentium Pro", "A step samples", "000", 0, "A", ""}},
        {P(Intel, 0x619), {"Intel", "Pentium Pro", "", "000", 0, "B1", ""}},
        {P(Intel, 0x617), {"Intel", "Pentium Pro", "", "000", 0, "A1", ""}},
        {P(Intel, 0x620), {"Intel", "P6 (Model 2)", "", "000", 0, "", ""}},
        {P(Intel, 0x633), {"Intel", "Pentium II", "Klamath", "000", 0, "C0", ""}},
        {P(Intel, 0x1632), {"Intel", "Pentium II", "Klamath [OverDrive]", "000", 0, "B0", ""}},
        {P(Intel, 0x640), {"Intel", "Pentium", "P55CT (P54 OverDrive)", "000", 0, "", ""}},
        {With(P(Intel, 0x651), 0), {"Intel", "Celeron", "Covington", "000", 0, "A1", ""}},
        {With(P(Intel, 0x650), 128), {"Intel", "Celeron", "Mendocino", "000", 0, "A0", ""}},
        {With(P(Intel, 0x652), 512), {"Intel", "Pentium II", "Deschutes", "000", 0, "B0", ""}},
        {With(P(Intel, 0x653), 2048), {"Intel", "Xeon II", "Drake", "000", 0, "B1", ""}},
        {With(P(Intel, 0x660), 128), {"Intel", "Celeron", "Mendocino", "000", 0, "A0", ""}},
        {With(P(Intel, 0x66A), 256), {"Intel", "Pentium II", "Dixon [Mobile]", "000", 0, "", ""}},
        {With(P(Intel, 0x66D), 128), {"Intel", "Celeron", "Dixon [Mobile]", "000", 0, "", ""}},
        {With(P(Intel, 0x672), 512), {"Intel", "Pentium !!!", "Katmai", "000", 0, "B0", ""}},
        {With(P(Intel, 0x673), 2048), {"Intel", "Pentium !!! Xeon", "Tanner", "000", 0, "C0", ""}},
        {With(P(Intel, 0x683), 256), {"Intel", "Pentium !!!", "Coppermine", "000", 0, "C0", ""}},
        {With(P(Intel, 0x686), 128), {"Intel", "Celeron", "Coppermine-128", "000", 0, "", ""}},
        {Brand(With(P(Intel, 0x681), 256), 3), {"Intel", "Xeon", "Cascades", "000", 0, "A2", ""}},
        {With(P(Intel, 0x695), 1024), {"Intel", "Pentium M", "Banias", "705", 8, "B1", ""}},
        {Ext(With(P(Intel, 0x695), 1024), Xd), {"Intel", "Pentium M", "Banias", "705", 8, "B1", ""}},
        {With(P(Intel, 0x692), 0), {"Intel", "Celeron M", "Shelton", "300", 5, "", ""}},
        {With(P(Intel, 0x695), 512), {"Intel", "Celeron M", "Banias-512", "300", 5, "B1", ""}},
        {P(Intel, 0x6A0), {"Intel", "Pentium !!! Xeon", "Cascades", "000", 0, "", ""}},
        {Brand(With(P(Intel, 0x6B4), 256), 3), {"Intel", "Celeron", "Tualeron", "000", 0, "B1", ""}},
        {Brand(With(P(Intel, 0x6B1), 512), 6), {"Intel", "Pentium !!!", "Tualatin [Mobile]", "000", 0, "", ""}},
        {Brand(With(P(Intel, 0x6B1), 512), 4), {"Intel", "Pentium !!!", "Tualatin", "000", 0, "", ""}},
        {With(P(Intel, 0x6C0), 2048), {"Intel", "Pentium M", "Dothan", "000", 0, "", "Centrino (Carmel)"}},
        {With(P(Intel, 0x6C0), 1024), {"Intel", "Celeron M", "Dothan-1024", "000", 0, "", "Centrino (Carmel)"}},
        {Ext(With(P(Intel, 0x6D8), 2048), Xd), {"Intel", "Pentium M", "Dothan", "700", 10, "", "Centrino (Sonoma)"}},
        {With(P(Intel, 0x6D6), 2048), {"Intel", "Pentium M", "Dothan", "705", 9, "", "Centrino (Sonoma)"}},
        {With(P(Intel, 0x6D8), 1024), {"Intel", "Celeron M", "Dothan-1024", "300", 6, "", "Centrino (Sonoma)"}},
        {Ext(With(P(Intel, 0x6D8), 1024), Xd),
         {"Intel", "Celeron M", "Dothan-1024", "300J", 6, "", "Centrino (Sonoma)"}},
        {Cores(With(P(Intel, 0x6E8), 2048), 2), {"Intel", "Core Duo", "Yonah", "T2000", 11, "", "Centrino (Napa)"}},
        {With(P(Intel, 0x6EC), 1024), {"Intel", "Core Solo", "Yonah-1M", "T1000", 11, "", "Centrino (Napa)"}},
        // Models after the tree: without a brand string the fallback name stays, and the
        // code name comes from the model (extended model 1, model 7: effective model 23).
        {P(Intel, 0x6F6), {"Intel", "P6 (Model 15)", "Conroe", "000", 0, "", ""}},
        {P(Intel, 0x10676), {"Intel", "P6 (Model 7)", "Penryn", "000", 0, "", ""}},
    });
}

TEST(GetCPUInfo, IntelFamily15) {
    // Model 3, stepping 3, with 1 MB of L2: the Prescott that most rows below modify.
    const TProcessor prescott = With(P(Intel, 0xF33), 1024);
    // Model 4, stepping 1, whose stepping code is E0.
    const TProcessor prescott4 = With(P(Intel, 0xF41), 1024);
    // On model 4 the brand index picks the line: 8 and 11 give Xeon Nocona with an empty stem, 12
    // Xeon MP Potomac, 18 Celeron M, 19 and 23 Celeron 4 [Mobile], 20 Celeron 4 with stem 3M, and
    // 22 Pentium M. Without a brand index the stem follows HT, XD, EM64T and VMX: HT gives 500
    // under rule 3, no HT gives 505 under rule 2, and XD adds J. The Pentium D stems 8 and 9 are
    // completed by rule 4, which turns 8 at 2800 MHz into 820.
    CheckRows({
        {Brand(With(P(Intel, 0xF07), 256), 8), {"Intel", "Pentium 4", "Willamette", "000", 0, "", ""}},
        {Brand(With(P(Intel, 0xF0A), 256), 10), {"Intel", "Celeron 4", "Willamette", "000", 0, "", ""}},
        {Brand(With(P(Intel, 0xF12), 256), 11), {"Intel", "Xeon MP", "Foster MP", "000", 0, "", ""}},
        {Brand(With(P(Intel, 0xF12), 256), 14), {"Intel", "Xeon", "Foster", "000", 0, "", ""}},
        {Brand(With(P(Intel, 0xF13), 128), 8), {"Intel", "Celeron 4", "Willamette-128", "000", 0, "", ""}},
        {Brand(With(P(Intel, 0xF24), 512), 9), {"Intel", "Pentium 4", "Northwood", "000", 0, "B0", ""}},
        {Brand(With(P(Intel, 0xF29), 128), 10), {"Intel", "Celeron 4", "Northwood-128", "000", 0, "D1", ""}},
        {HyperThreaded(Brand(With(P(Intel, 0xF25), 512, 2048), 9)),
         {"Intel", "Pentium 4", "Gallatin [Extreme Edition] [HT]", "000", 0, "M0", ""}},
        {Brand(With(P(Intel, 0xF27), 512), 11), {"Intel", "Xeon 4", "Prestonia", "000", 0, "C1", ""}},
        {Brand(With(P(Intel, 0xF20), 512), 11), {"Intel", "Xeon 4", "Northwood", "000", 0, "", ""}},
        {Brand(With(P(Intel, 0xF25), 512, 1024), 12), {"Intel", "Xeon", "Gallatin", "000", 0, "B1", ""}},
        {Brand(With(P(Intel, 0xF27), 512), 14), {"Intel", "Pentium 4-M", "Northwood [Mobile]", "000", 0, "C1", ""}},
        {Brand(With(P(Intel, 0xF27), 256), 15), {"Intel", "Celeron 4", "Northwood [Mobile]", "000", 0, "C1", ""}},
        // Prescott: the stem "5" completed by HT, XD, EM64T and VMX.
        {HyperThreaded(prescott), {"Intel", "Pentium 4", "Prescott [HT]", "500", 3, "C0", ""}},
        {prescott, {"Intel", "Pentium 4", "Prescott", "505", 2, "C0", ""}},
        {Ext(HyperThreaded(prescott), Xd), {"Intel", "Pentium 4", "Prescott [HT]", "500J", 3, "C0", ""}},
        {Ext(prescott, Xd), {"Intel", "Pentium 4", "Prescott", "505J", 2, "C0", ""}},
        {Ecx(Ext(prescott4, Xd | Em64t), Vmx), {"Intel", "Pentium 4", "Prescott", "507", 2, "E0", ""}},
        {Ext(HyperThreaded(prescott4), Xd | Em64t), {"Intel", "Pentium 4", "Prescott [HT]", "501", 3, "E0", ""}},
        {Brand(prescott4, 8), {"Intel", "Xeon", "Nocona", "", 0, "E0", ""}},
        {Brand(prescott4, 11), {"Intel", "Xeon", "Nocona", "", 0, "E0", ""}},
        {Brand(prescott4, 12), {"Intel", "Xeon MP", "Potomac", "", 0, "E0", ""}},
        {Brand(prescott4, 18), {"Intel", "Celeron M", "Prescott", "300", 6, "E0", ""}},
        {Brand(prescott4, 19), {"Intel", "Celeron 4", "Prescott [Mobile]", "300", 6, "E0", ""}},
        {Brand(prescott4, 23), {"Intel", "Celeron 4", "Prescott [Mobile]", "300", 6, "E0", ""}},
        {Brand(prescott4, 20), {"Intel", "Celeron 4", "Prescott", "3M", 1, "E0", ""}},
        {Brand(prescott4, 22), {"Intel", "Pentium M", "Prescott", "505", 2, "E0", ""}},
        // The default steps.
        {With(P(Intel, 0xF33), 256), {"Intel", "CeleronD", "Prescott-256", "300", 1, "C0", ""}},
        {Ext(With(P(Intel, 0xF49), 256), Em64t), {"Intel", "Celeron", "Prescott-V", "301", 1, "G1", ""}},
        {Ecx(Ext(HyperThreaded(With(P(Intel, 0xF43), 2048)), Em64t), Eist | Vmx),
         {"Intel", "Pentium 4", "Prescott 2M [HT]", "602", 4, "N0", ""}},
        {Ecx(HyperThreaded(With(P(Intel, 0xF43), 2048)), Eist),
         {"Intel", "Pentium 4", "Prescott 2M [HT]", "600", 4, "N0", ""}},
        {HyperThreaded(With(P(Intel, 0xF43), 2048)),
         {"Intel", "Pentium 4", "Prescott 2M [Extreme Edition] [HT]", "500", 4, "N0", ""}},
        {Cores(With(P(Intel, 0xF47), 2048), 2), {"Intel", "Pentium D", "Smithfield", "8", 4, "B0", "ViiV"}},
        {HyperThreaded(Cores(With(P(Intel, 0xF47), 2048), 2)),
         {"Intel", "Pentium D", "Smithfield [Extreme Edition] [HT]", "8", 4, "B0", "ViiV"}},
        {HyperThreaded(Ecx(prescott4, Tm2)), {"Intel", "Pentium 4", "Prescott [Mobile] [HT]", "500", 7, "E0", ""}},
        {Ecx(prescott4, Tm2), {"Intel", "Pentium 4", "Prescott [Mobile]", "505", 2, "E0", ""}},
        {With(P(Intel, 0xF4A), 512), {"Intel", "Pentium 4", "Prescott", "505", 2, "R0", ""}},
        {P(Intel, 0xF50), {"Intel", "Pentium 5?", "Tejas", "000", 0, "", ""}},
        {Ecx(With(P(Intel, 0xF64), 512), Vmx), {"Intel", "Celeron D", "Cedar Mill", "601", 4, "C1", ""}},
        {With(P(Intel, 0xF62), 2048), {"Intel", "Pentium D", "Cedar Mill", "603", 4, "B1", ""}},
        {Cores(With(P(Intel, 0xF62), 2048), 2), {"Intel", "Pentium D", "Presler", "9", 4, "B1", "ViiV"}},
        {HyperThreaded(Cores(With(P(Intel, 0xF64), 2048), 2)),
         {"Intel", "Pentium D", "Presler [Extreme Edition] [HT]", "955", 4, "C1", "ViiV"}},
        // A code name that stays empty gets the tag without a blank.
        {HyperThreaded(P(Intel, 0xF70)), {"Intel", "Pentium 4", "[HT]", "000", 0, "", ""}},
    });
}

TEST(GetCPUInfo, AmdBeforeFamily15) {
    // Rules 30, 31 and 32 split the AMD lines. K5, K6 and Appaloosa keep their stem under rule 30,
    // Argon to Mustang take the clock under rule 31, and Palomino to Thoroughbred use the + rating
    // under rule 32. A brand string supplies the stem only on some rows: Sempron 2400+ and Barton
    // 3200+ take it under rule 30, while Thorton keeps 000 under rule 32. Mobile adds [Mobile],
    // and Mp in the extended EDX turns Athlon XP into Athlon MP.
    CheckRows({
        {P(Amd, 0x4F4), {"AMD", "5x86", "", "000", 30, "", ""}},
        {P(Amd, 0x500), {"AMD", "K5", "SSA5", "000", 30, "", ""}},
        {P(Amd, 0x511), {"AMD", "K5", "5k86", "000", 30, "", ""}},
        {P(Amd, 0x535), {"AMD", "K5", "5k86", "000", 30, "", ""}},
        {P(Amd, 0x514), {"AMD", "K5", "", "000", 30, "", ""}},
        {P(Amd, 0x566), {"AMD", "K6", "Little Foot", "000", 30, "", ""}},
        {P(Amd, 0x570), {"AMD", "K6", "Little Foot", "000", 30, "", ""}},
        {P(Amd, 0x58C), {"AMD", "K6-2", "Chomper", "000", 30, "", ""}},
        {With(P(Amd, 0x591), 256), {"AMD", "K6-III", "Sharptooth", "000", 30, "", ""}},
        {With(P(Amd, 0x5D4), 128), {"AMD", "K6-2+", "Sharptooth", "000", 30, "", ""}},
        {With(P(Amd, 0x5D4), 256), {"AMD", "K6-III+", "Sharptooth", "000", 30, "", ""}},
        {P(Amd, 0x600), {"AMD", "Athlon", "Engineering Sample", "000", 31, "", ""}},
        {P(Amd, 0x612), {"AMD", "Athlon", "Argon", "000", 31, "", ""}},
        {P(Amd, 0x621), {"AMD", "Athlon", "Pluto", "000", 31, "", ""}},
        {P(Amd, 0x631), {"AMD", "Duron", "Spitfire", "000", 31, "", ""}},
        {Mobile(P(Amd, 0x631)), {"AMD", "Duron", "Spitfire [Mobile]", "000", 31, "", ""}},
        {P(Amd, 0x642), {"AMD", "Athlon", "Thunderbird", "000", 31, "", ""}},
        {P(Amd, 0x650), {"AMD", "Athlon", "Mustang", "000", 31, "", ""}},
        {With(P(Amd, 0x660), 256), {"AMD", "Athlon 4", "Corvette [Mobile]", "000", 32, "", ""}},
        {Ext(With(P(Amd, 0x662), 256), Mp), {"AMD", "Athlon MP", "Palomino", "000", 32, "", ""}},
        {With(P(Amd, 0x662), 256), {"AMD", "Athlon XP", "Palomino", "000", 32, "", ""}},
        {With(P(Amd, 0x662), 64), {"AMD", "Duron", "Palomino", "000", 32, "", ""}},
        {P(Amd, 0x671), {"AMD", "Duron", "Morganino [Mobile]", "000", 32, "", ""}},
        {Mobile(P(Amd, 0x670)), {"AMD", "Duron", "Camaro [Mobile]", "000", 32, "", ""}},
        {P(Amd, 0x670), {"AMD", "Duron", "Morgan", "000", 32, "", ""}},
        {With(P(Amd, 0x680), 256), {"AMD", "Athlon XP", "Thoroughbred-A", "000", 32, "", ""}},
        {Mobile(With(P(Amd, 0x681), 256)), {"AMD", "Athlon XP-M", "Thoroughbred-B [Mobile]", "000", 32, "", ""}},
        {Ext(With(P(Amd, 0x681), 256), Mp), {"AMD", "Athlon MP", "Thoroughbred-B", "000", 32, "", ""}},
        {With(P(Amd, 0x681), 64), {"AMD", "Duron", "Applebred", "000", 32, "", ""}},
        {BrandText(With(P(Amd, 0x681), 256), "AMD Sempron(tm)   2400+"),
         {"AMD", "Sempron", "Thoroughbred-B", "2400+", 30, "", ""}},
        {P(Amd, 0x690), {"AMD", "Duron", "Appaloosa", "000", 30, "", ""}},
        {BrandText(With(P(Amd, 0x6A0), 512), "AMD Athlon(tm) XP 3200+"),
         {"AMD", "Athlon XP", "Barton", "3200+", 30, "", ""}},
        {BrandText(With(P(Amd, 0x6A0), 256), "AMD Athlon(tm) XP 2600+"),
         {"AMD", "Athlon XP", "Thorton", "000", 32, "", ""}},
        {Mobile(Ext(With(P(Amd, 0x6A0), 512), Mp)), {"AMD", "Athlon MP-M", "Barton [Mobile]", "000", 30, "", ""}},
        {With(P(Amd, 0x700), 256), {"AMD", "Sempron", "Paris", "000", 30, "", ""}},
        {With(P(Amd, 0x700), 512), {"AMD", "Athlon 64", "K8 Hammer", "000", 30, "", ""}},
    });
}

TEST(GetCPUInfo, AmdFamily15) {
    // Models are effective models: signature 0xF<m>x with extended model in bits 16..19.
    auto k8 = [](uint8_t model, uint8_t stepping = 0) {
        // An effective model m is split into m >> 4 in bits 16-19 and m & 0xF in bits 4-7, so
        // k8(33, 2) is 0x20F12.
        return P(Amd, 0xF00u | (static_cast<uint32_t>(model >> 4) << 16) | (model & 0xFu) << 4 | stepping);
    };
    // Where the mobile step lists a model, its code name takes [Mobile]. On model 1 the L2 size
    // picks Newcastle at 512 KB, ClawHammer at 1024 and Paris at 256. An extended brand id gives
    // the numbers: 12 << 6 | 2 gives Opteron 142 and 12 << 6 gives 138, while 36 << 6 | 1 gives
    // FX-25 and 36 << 6 | 3 FX-27. The leaf-1 index 0x8F masks to 0x8F & 0x1D = 0x0D. A + near the
    // start still yields five characters from the start, so "X3+ Processor" gives "X3+ P".
    CheckRows({
        {Mobile(k8(4)), {"AMD", "Athlon 64", "Clawhammer [Mobile]", "000", 30, "", ""}},
        {Mobile(With(k8(8), 128)), {"AMD", "Athlon XP-M", "Dublin [Mobile]", "000", 30, "", ""}},
        {Mobile(With(k8(12), 512)), {"AMD", "Athlon 64", "Odessa [Mobile]", "000", 30, "", ""}},
        {Mobile(With(k8(28), 128)), {"AMD", "Sempron", "Sonora [Mobile]", "000", 30, "", ""}},
        {Mobile(With(k8(44), 256)), {"AMD", "Sempron", "Georgetown [Mobile]", "000", 30, "", ""}},
        {Mobile(k8(31)), {"AMD", "Athlon 64", "Oakville [Mobile]", "000", 30, "", ""}},
        {Mobile(k8(36)), {"AMD", "Athlon 64", "Newark [Mobile]", "000", 30, "", ""}},
        // Models that the mobile step does not list: the code name of the die.
        {Mobile(k8(5)), {"AMD", "Family: 15 Model: 5", "SledgeHammer", "000", 30, "", ""}},
        {With(k8(4), 512), {"AMD", "Athlon 64", "Clawhammer-512", "000", 30, "", ""}},
        {With(k8(5), 1024), {"AMD", "Athlon 64 FX", "Clawhammer", "000", 30, "", ""}},
        {ExtBrand(With(k8(7), 1024), 36 << 6 | 3), {"AMD", "Athlon 64 FX-27", "Clawhammer", "000", 30, "", ""}},
        {HyperThreaded(k8(43)), {"AMD", "Athlon 64 X2", "Mahchester", "000", 30, "", ""}},
        {k8(11), {"AMD", "Family: 15 Model: 11", "ClawHammer", "000", 30, "", ""}},
        {With(k8(12), 128), {"AMD", "Sempron", "Paris", "000", 30, "", ""}},
        {With(k8(15), 512), {"AMD", "Athlon 64", "Newcastle", "000", 30, "", ""}},
        {ExtBrand(Ext(k8(21), Mp), 2), {"AMD", "Opteron 242", "Troy", "000", 30, "", ""}},
        {k8(37), {"AMD", "Opteron", "Venus", "000", 30, "", ""}},
        {With(k8(28), 128), {"AMD", "Sempron", "Palermo", "000", 30, "", ""}},
        {With(k8(47), 512), {"AMD", "Athlon 64", "Venice", "000", 30, "", ""}},
        {k8(31), {"AMD", "Athlon 64", "Whinchester", "000", 30, "", ""}},
        {ExtBrand(k8(33, 0), 5), {"AMD", "Opteron 848", "Egypt", "000", 30, "", ""}},
        {ExtBrand(k8(33, 2), 5), {"AMD", "Opteron 248", "Italy", "000", 30, "", ""}},
        {Cores(k8(35), 2), {"AMD", "Athlon 64 X2", "Toledo", "000", 30, "", ""}},
        {k8(35), {"AMD", "Opteron", "Denmark", "000", 30, "", ""}},
        {k8(36), {"AMD", "Turion 64", "Lancaster", "000", 30, "", ""}},
        {ExtBrand(Ecx(k8(39), Sse3), 1), {"AMD", "Opteron 140", "Venus", "000", 30, "", ""}},
        {ExtBrand(k8(39), 2), {"AMD", "Athlon 64 FX-26", "San Diego", "000", 30, "", ""}},
        {k8(39), {"AMD", "Athlon 64", "San Diego", "000", 30, "", ""}},
        // Models the table does not list: the brand table.
        {ExtBrand(With(k8(1), 512), 0x0106), {"AMD", "Athlon 64 2800+", "Newcastle", "000", 30, "", ""}},
        {ExtBrand(With(k8(1), 1024), 0x0106), {"AMD", "Athlon 64 2800+", "ClawHammer", "000", 30, "", ""}},
        {ExtBrand(With(k8(1), 256), 0x0106), {"AMD", "Athlon XP", "Paris", "000", 30, "", ""}},
        {BrandText(ExtBrand(With(k8(1), 256), 0x0106), "Mobile AMD Athlon(tm) XP-M 3000+"),
         {"AMD", "Athlon XP", "Dublin [Mobile]", "3000+", 30, "", ""}},
        {ExtBrand(k8(1), 3), {"AMD", "Athlon 3", "Engineering Sample", "000", 30, "", ""}},
        {ExtBrand(k8(1), 8 << 6 | 4), {"AMD", "Athlon 64 2600+", "Newcastle [Mobile]", "000", 30, "", ""}},
        {ExtBrand(k8(1), 12 << 6 | 2), {"AMD", "Opteron 142", "SledgeHammer UP", "000", 30, "", ""}},
        {ExtBrand(k8(1), 12 << 6), {"AMD", "Opteron 138", "SledgeHammer UP", "000", 30, "", ""}},
        {ExtBrand(k8(65), 14 << 6 | 2), {"AMD", "Opteron 142", "Venus HE UP", "000", 30, "", ""}},
        {ExtBrand(k8(65), 15 << 6 | 2), {"AMD", "Opteron 142", "Venus EE UP", "000", 30, "", ""}},
        {ExtBrand(k8(1), 16 << 6 | 5), {"AMD", "Opteron 248", "SledgeHammer 2P", "000", 30, "", ""}},
        {ExtBrand(k8(65), 19 << 6 | 5), {"AMD", "Opteron 248", "Troy EE 2P", "000", 30, "", ""}},
        {ExtBrand(k8(1), 22 << 6 | 5), {"AMD", "Opteron 848", "SledgeHammer HE MP", "000", 30, "", ""}},
        {ExtBrand(k8(65), 23 << 6 | 5), {"AMD", "Opteron 848", "Athens EE MP", "000", 30, "", ""}},
        {ExtBrand(k8(65), 36 << 6 | 1), {"AMD", "Athlon 64 FX-25", "San Diego", "000", 30, "", ""}},
        {ExtBrand(k8(1), 36 << 6 | 1), {"AMD", "Athlon 64 FX-25", "SledgeHammer", "000", 30, "", ""}},
        {ExtBrand(k8(1), 5 << 6), {"AMD", "Athlon 64", "K8 Hammer", "000", 30, "", ""}},
        // Without an extended brand: leaf-1 brand index, its number masked with 0x1D.
        {Brand(With(k8(1), 512), 0x8F), {"AMD", "Athlon 64 3500+", "Newcastle", "000", 30, "", ""}},
        // The rating of the brand string: from four characters before the first "+".
        {BrandText(k8(31), "AMD Athlon(tm) 64 Processor 3200+ x+"),
         {"AMD", "Athlon 64", "Whinchester", "3200+", 30, "", ""}},
        {BrandText(k8(31), "X3+ Processor"), {"AMD", "Athlon 64", "Whinchester", "X3+ P", 30, "", ""}},
        // Family 16 and later are no row of the tree: the code name of the die.
        {P(Amd, 0x100F22), {"AMD", "Family: 15 Model: 2", "Agena", "000", 30, "", ""}},
    });
}

TEST(GetCPUInfo, OtherVendors) {
    // Every row here reports rule -1 and the stem 000. Vendor texts must match exactly, case and
    // length included: NexGendriven, Geode By NSC, the 11-character UMC text and GenuineIotel all
    // fall to [Unknown]. That fallback uses the raw family and model, so 0x306C3 shows Model: 12,
    // not 60. Centaur family 7 reports WinChip as the manufacturer. Crusoe takes its TM number
    // from a brand string when there is one and otherwise from the L2 size. Efficeon takes the
    // last TM number in its brand string.
    CheckRows({
        {P("CyrixInstead", 0x440), {"Cyrix", "Media GX", "", "000", -1, "", ""}},
        {P("CyrixInstead", 0x520), {"Cyrix", "M1", "6x86", "000", -1, "", ""}},
        {P("CyrixInstead", 0x540), {"Cyrix", "Media GX MMX", "", "000", -1, "", ""}},
        {P("CyrixInstead", 0x600), {"Cyrix", "M2", "6x86MX", "000", -1, "", ""}},
        {P("CyrixInstead", 0x650), {"Cyrix", "VIA Cyrix III", "Joshua", "000", -1, "", ""}},
        {P("CyrixInstead", 0x660), {"Cyrix", "WinChip", "C5A", "000", -1, "", ""}},
        {P("CyrixInstead", 0x670), {"Cyrix", "WinChip", "C5B", "000", -1, "", ""}},
        {P("CyrixInstead", 0x530), {"Cyrix", "Family: 5 Model: 3", "", "000", -1, "", ""}},
        {P("UMC UMC UMC ", 0x410), {"UMC", "U486DX", "U5D", "000", -1, "", ""}},
        {P("UMC UMC UMC ", 0x420), {"UMC", "U486SX2", "U5S", "000", -1, "", ""}},
        {P("UMC UMC UMC ", 0x430), {"UMC", "U486DX2", "", "000", -1, "", ""}},
        {P("UMC UMC UMC ", 0x440), {"UMC", "U486SX2", "", "000", -1, "", ""}},
        {P("UMC UMC UMC ", 0x510), {"UMC", "Family: 5 Model: 1", "", "000", -1, "", ""}},
        {P("NexGenDriven", 0x500), {"NexGen", "Nx586", "", "000", -1, "", ""}},
        {P("NexGenDriven", 0x560), {"NexGen", "Nx686", "HA", "000", -1, "", ""}},
        {P("CentaurHauls", 0x400), {"VIA", "Cx80486", "M0.5", "000", -1, "", ""}},
        {P("CentaurHauls", 0x440), {"VIA", "Cyrix MediaGX", "Gx86", "000", -1, "", ""}},
        {P("CentaurHauls", 0x490), {"VIA", "Cyrix 5x86", "M1sc (0,65)", "000", -1, "", ""}},
        {P("CentaurHauls", 0x510), {"VIA", "6x86", "", "000", -1, "", ""}},
        {P("CentaurHauls", 0x520), {"VIA", "6x86", "M1", "000", -1, "", ""}},
        {P("CentaurHauls", 0x530), {"VIA", "6x86L", "M1L", "000", -1, "", ""}},
        {P("CentaurHauls", 0x541), {"VIA", "Cyrix MediaGXm", "GXm", "000", -1, "", ""}},
        {P("CentaurHauls", 0x600), {"VIA", "6x86MX", "M II", "000", -1, "", ""}},
        {P("CentaurHauls", 0x650), {"VIA", "Cyrix III", "Joshua", "000", -1, "", ""}},
        {P("CentaurHauls", 0x662), {"VIA", "Cyrix III", "Samuel", "000", -1, "", ""}},
        {P("CentaurHauls", 0x673), {"VIA", "C3", "Samuel 2", "000", -1, "", ""}},
        {P("CentaurHauls", 0x678), {"VIA", "C3", "Ezra", "000", -1, "", ""}},
        {P("CentaurHauls", 0x680), {"VIA", "C3", "Ezra-T", "000", -1, "", ""}},
        {P("CentaurHauls", 0x691), {"VIA", "C3", "Nehemiah", "000", -1, "", ""}},
        {P("CentaurHauls", 0x698), {"VIA", "C3-M", "Antaur", "000", -1, "", ""}},
        {With(P("CentaurHauls", 0x6A9), 128), {"VIA", "C7-M", "Esther [Mobile]", "000", -1, "", ""}},
        {With(P("CentaurHauls", 0x6A9), 256), {"VIA", "C7", "Esther", "000", -1, "", ""}},
        {P("CentaurHauls", 0x740), {"WinChip", "C6", "", "000", -1, "", ""}},
        {P("CentaurHauls", 0x780), {"WinChip", "C6-2", "", "000", -1, "", ""}},
        {P("CentaurHauls", 0x790), {"WinChip", "C3", "", "000", -1, "", ""}},
        {P("CentaurHauls", 0x7A0), {"WinChip", "C4", "", "000", -1, "", ""}},
        {P("CentaurHauls", 0x7B0), {"WinChip", "Family: 7 Model: 11", "", "000", -1, "", ""}},
        {P("RiseRiseRise", 0x500), {"Rise Technology", "MP6", "Kirin", "000", -1, "", ""}},
        {P("RiseRiseRise", 0x521), {"Rise Technology", "MP6", "Lynx", "000", -1, "", ""}},
        {P("RiseRiseRise", 0x540), {"Rise Technology", "MP6", "iDragon", "000", -1, "", ""}},
        {P("RiseRiseRise", 0x580), {"Rise Technology", "MP6", "iDragon II", "000", -1, "", ""}},
        {P("RiseRiseRise", 0x220), {"Rise Technology", "MP6", "", "000", -1, "", ""}},
        {P("RiseRiseRise", 0x900), {"Rise Technology", "MP6-II", "Tiger", "000", -1, "", ""}},
        {BrandText(With(P("GenuineTMx86", 0x543), 512), "Transmeta(tm) Crusoe(tm) Processor TM5500"),
         {"Transmeta", "Crusoe TM5500", "", "000", -1, "", ""}},
        {BrandText(With(P("GenuineTMx86", 0x543), 512), "Crusoe TM5900"),
         {"Transmeta", "Crusoe TM5900", "", "000", -1, "", ""}},
        {With(P("GenuineTMx86", 0x543), 0), {"Transmeta", "Crusoe TM3200", "", "000", -1, "", ""}},
        {With(P("GenuineTMx86", 0x543), 256), {"Transmeta", "Crusoe TM5400", "", "000", -1, "", ""}},
        {With(P("GenuineTMx86", 0x543), 512), {"Transmeta", "Crusoe TM5600", "", "000", -1, "", ""}},
        {With(P("GenuineTMx86", 0x543), 1024), {"Transmeta", "Crusoe TM5800", "", "000", -1, "", ""}},
        {BrandText(With(P("GenuineTMx86", 0x543), 128), "TM3120"),
         {"Transmeta", "Crusoe TM3120", "", "000", -1, "", ""}},
        {With(P("GenuineTMx86", 0x543), 128), {"Transmeta", "Crusoe TM3x00/TM5x00", "", "000", -1, "", ""}},
        {P("GenuineTMx86", 0xF24), {"Transmeta", "Efficeon TM8xx0", "Astro", "000", -1, "", ""}},
        {BrandText(P("GenuineTMx86", 0xF24), "Efficeon TM8600 TM8300"),
         {"Transmeta", "Efficeon TM8300", "Astro", "000", -1, "", ""}},
        {BrandText(P("GenuineTMx86", 0xF24), "Efficeon(tm) TM8820"),
         {"Transmeta", "Efficeon TM8820", "Astro", "000", -1, "", ""}},
        {P("Geode by NSC", 0x540), {"National Semiconductor", "Geode GX1", "", "000", -1, "", ""}},
        {P("Geode by NSC", 0x552), {"National Semiconductor", "Geode GX2", "", "000", -1, "", ""}},
        {P("Geode by NSC", 0x600), {"National Semiconductor", "Geode", "", "000", -1, "", ""}},
        {P("SiS SiS SiS ", 0x505), {"SiS", "SiS 55x", "", "000", -1, "", ""}},
        {P("SiS SiS SiS ", 0x600), {"SiS", "SiS", "", "000", -1, "", ""}},
        // Texts no real processor reports, and unknown vendors.
        {P("NexGendriven", 0x500), {"[Unknown]", "x86 / Family: 5 Model: 0", "", "000", -1, "", ""}},
        {P("Geode By NSC", 0x540), {"[Unknown]", "x86 / Family: 5 Model: 4", "", "000", -1, "", ""}},
        {P("UMC UMC UMC", 0x410), {"[Unknown]", "x86 / Family: 4 Model: 1", "", "000", -1, "", ""}},
        {P("GenuineIotel", 0x306C3), {"[Unknown]", "x86 / Family: 6 Model: 12", "", "000", -1, "", ""}},
    });
}

TEST(GetCPUInfo, RegisterFields) {
    TCpuidSnapshot s;
    s.HasCpuid = true;
    s.Leaves[0] = VendorLeaf("GenuineIntel", 5);
    // CpuType 1, extended family 0xA3, extended model 0xB, family 15, model 6, stepping 7.
    const uint32_t edx = 1u << 18 | 1u << 23 | 1u << 25 | 1u << 26 | 1u << 29 | HT;
    // 0x12345678 in EBX gives brand index 0x78, logical count 0x34 and APIC id 0x12. The byte 0x56
    // lands in no field checked here.
    s.Leaves[1] = TCpuidRegs{0x0A3B5F67, 0x12345678, Sse3 | Vmx | Eist | Tm2, edx};
    // Leaf-3 EDX and then ECX make up the tail of the serial number, after leaf-1 EAX: 0A3B5F67,
    // then 01234567, then 89ABCDEF.
    s.Leaves[3] = TCpuidRegs{0, 0, 0x89ABCDEF, 0x01234567};
    // 3 << 26 reads back as 4 cores.
    s.Leaves[4] = TCpuidRegs{3u << 26, 0, 0, 0};
    // Only the low 16 bits, 0x1234, become ExtBrandId.
    s.Leaves[0x80000001u] = TCpuidRegs{0, 0xBEEF1234, 0, Xd | Em64t};
    // Passing true here is what makes FdivBug come back true.
    const TCPUInfo info = GetCPUInfo(s, true).Info;
    EXPECT_EQ("GenuineIntel", info.VendorId);
    EXPECT_EQ(1, info.CpuType);
    EXPECT_EQ(15, info.Family);
    EXPECT_EQ(6, info.Model);
    EXPECT_EQ(0xA3, info.ExtFamily);
    EXPECT_EQ(0xB, info.ExtModel);
    EXPECT_EQ(7, info.Stepping);
    EXPECT_EQ(0x78, info.BrandIndex);
    EXPECT_EQ(0x1234, info.ExtBrandId);
    EXPECT_EQ(0x12, info.ApicId);
    EXPECT_EQ(0x34, info.LogicalCount);
    EXPECT_EQ(4, info.CoreCount);
    EXPECT_EQ(0x12345678u, info.Leaf1Ebx);
    EXPECT_EQ(edx, info.Leaf1Edx);
    // Sse3 | Vmx | Eist | Tm2 is 0x1 | 0x20 | 0x80 | 0x100, which is 0x1A1.
    EXPECT_EQ(0x1A1u, info.Leaf1Ecx);
    EXPECT_TRUE(info.FdivBug);
    EXPECT_TRUE(info.HyperThreading);
    EXPECT_EQ("0A3B5F670123456789ABCDEF", info.SerialNumber);
    // EDX bit 18 is set but adds no word. Bits 23, 25, 26 and 29 give MMX, SSE, SSE2 and TM1,
    // while XDbit and EM64T come from the extended EDX.
    EXPECT_EQ("MMX,SSE,SSE2,SSE3,TM1,TM2,HT,VMX,EIST,XDbit,EM64T", info.FeatureText);
    // Effective family 178 is no row of the tree: the fallback name of the raw values stays.
    EXPECT_EQ("Family: 15 Model: 6", info.Name);
    EXPECT_EQ("000", info.ModelNumber);
}

TEST(GetCPUInfo, FeatureTextPerVendor) {
    // Every item after a leading MMX is prefixed by a comma, so SSE alone reads ",SSE" and 3DNow!
    // alone reads ",3DNow!". Intel reports TM1, TM2 and HT but no extended 3DNow! bits. AMD
    // reports none of TM1, VMX or HT. Centaur takes only 3DNow! from an all-ones extended EDX and
    // shows no HT.
    struct {
        const char* Vendor;
        uint32_t Edx, Ecx, ExtEdx;
        bool HyperThreading;
        const char* Text;
    } cases[] = {
        {"GenuineIntel", 1u << 25, 0, 0, false, ",SSE"},
        {"GenuineIntel", 1u << 23 | 1u << 29, 1u << 8, 1u << 31 | 1u << 22, false, "MMX,TM1,TM2"},
        {"GenuineIntel", 1u << 23, 0, 0, true, "MMX,HT"},
        {"AuthenticAMD", 1u << 23 | 1u << 25, 1, 0xFFFFFFFFu, true, "MMX,SSE,SSE3,MMX+,3DNow!,3DNow!+,DC,NX,AMD64"},
        {"AuthenticAMD", 1u << 29, 1u << 5, 0, false, ""},
        {"CentaurHauls", 1u << 23, 0, 0xFFFFFFFFu, true, "MMX,3DNow!"},
        {"CyrixInstead", 0, 0, 1u << 31, false, ",3DNow!"},
    };
    for (const auto& c : cases) {
        TCpuidSnapshot s;
        s.HasCpuid = true;
        s.Leaves[0] = VendorLeaf(c.Vendor, 1);
        // HT comes with a count of two logical processors, just as HyperThreaded sets it.
        s.Leaves[1] = TCpuidRegs{0x600, c.HyperThreading ? TwoLogical : 0, c.Ecx, c.Edx | (c.HyperThreading ? HT : 0)};
        s.Leaves[0x80000000u] = TCpuidRegs{0x80000001u, 0, 0, 0};
        s.Leaves[0x80000001u] = TCpuidRegs{0, 0, 0, c.ExtEdx};
        EXPECT_EQ(c.Text, GetCPUInfo(s, false).Info.FeatureText) << c.Vendor << " " << c.Text;
    }
}

TEST(GetCPUInfo, IntelCacheDescriptors) {
    struct {
        TCpuidRegs Leaf2;
        uint16_t L1, L2, L3;
    } cases[] = {
        {TCpuidRegs{0x2C300001, 0, 0, 0}, 64, 0, 0},
        {TCpuidRegs{0x00000001, 0, 0, 0x00004344}, 0, 1024, 0},
        {TCpuidRegs{0x00000001, 0, 0, 0x00004443}, 0, 512, 0},
        {TCpuidRegs{0x00000001, 0x25, 0x40, 0x43}, 0, 512, 0},  // no further level, although an L3 was seen
        {TCpuidRegs{0x00000001, 0x25, 0x40, 0}, 0, 0, 2048},  // without L2 the L3 stays
        {TCpuidRegs{0x665B5001, 0, 0, 0x007A7000}, 12 + 8, 256, 0},  // Northwood-like: trace cache, data cache
        {TCpuidRegs{0x03020101, 0, 0, 0x0C040843}, 16 + 16, 512, 0},  // Pentium II
        {TCpuidRegs{0x80000001, 0x80000000u | 0x0A, 0, 0}, 8, 0, 0},  // the valid bit is not consulted
        {TCpuidRegs{0x06080A0C, 0x60676671, 0x702C3068, 0x72000000},
         8 + 16 + 8 + 16 + 16 + 16 + 8 + 16 + 12 + 32 + 32 + 32 + 32, 0, 0},
        {TCpuidRegs{0x39410001, 0x3B79, 0, 0}, 0, 128, 0},
        {TCpuidRegs{0x7F860001, 0x22, 0x23, 0x29}, 0, 512, 4096},
        {TCpuidRegs{0x46470001, 0x7D854501, 0, 0}, 0, 2048, 4096},
    };
    // The processor is Intel family 6 model 15, and its highest basic leaf is 2, so leaf 2 is in
    // range and its bytes are the only source of cache sizes.
    for (const auto& c : cases) {
        TCpuidSnapshot s;
        s.HasCpuid = true;
        s.Leaves[0] = VendorLeaf("GenuineIntel", 2);
        s.Leaves[1] = TCpuidRegs{0x6F0, 0, 0, 0};
        s.Leaves[2] = c.Leaf2;
        const TCPUInfo info = GetCPUInfo(s, false).Info;
        EXPECT_EQ(c.L1, info.L1CacheKB) << std::hex << c.Leaf2.Eax << " " << c.Leaf2.Edx;
        EXPECT_EQ(c.L2, info.L2CacheKB) << std::hex << c.Leaf2.Eax << " " << c.Leaf2.Edx;
        EXPECT_EQ(c.L3, info.L3CacheKB) << std::hex << c.Leaf2.Eax << " " << c.Leaf2.Edx;
    }
}

TEST(GetCPUInfo, OtherVendorsCacheLeaves) {
    // AMD cache sizes come from the extended leaves even though leaf 0x80000000 is absent, and the
    // descriptor byte 0x45 in leaf 2 is ignored.
    TCpuidSnapshot s;
    s.HasCpuid = true;
    s.Leaves[0] = VendorLeaf("AuthenticAMD", 1);
    s.Leaves[1] = TCpuidRegs{0x681, 0, 0, 0};
    s.Leaves[2] = TCpuidRegs{0x2C300001, 0, 0, 0x45};  // descriptors mean nothing here
    s.Leaves[0x80000005u] = TCpuidRegs{0, 0, 0x40020140, 0x40020140};
    s.Leaves[0x80000006u] = TCpuidRegs{0, 0, 0x01004120, 0};
    const TCPUInfo info = GetCPUInfo(s, false).Info;
    // The top byte of 0x80000005 ECX and of EDX is 0x40 each, 64 KB apiece, which sum to 128.
    EXPECT_EQ(128, info.L1CacheKB);
    // ECX bits 16-31 of 0x80000006 hold 0x0100, which is 256 KB.
    EXPECT_EQ(256, info.L2CacheKB);
    EXPECT_EQ(0, info.L3CacheKB);
}

TEST(GetCPUInfo, LeavesBeyondTheHighest) {
    // An old Pentium 4 (highest basic leaf 2) answers leaf 4 with its leaf-2 data,
    // whose top bits read 25: one core.
    TCpuidSnapshot p4;
    p4.HasCpuid = true;
    p4.Leaves[0] = VendorLeaf("GenuineIntel", 2);
    p4.Leaves[1] = TCpuidRegs{0xF24, 0x00010809, 0, 0};
    p4.Leaves[2] = TCpuidRegs{0x665B5001, 0, 0, 0x007A7040};
    EXPECT_EQ((TCpuidRegs{0x665B5001, 0, 0, 0x007A7040}), CpuidLeaf(p4, 4));
    EXPECT_EQ((TCpuidRegs{0x665B5001, 0, 0, 0x007A7040}), CpuidLeaf(p4, 0x80000000u));
    EXPECT_EQ(1, GetCPUInfo(p4, false).Info.CoreCount);
    // The extended maximum reads back as leaf 2's EAX, 0x665B5001, which is below 0x80000004, so
    // no brand leaves are read.
    EXPECT_EQ("", GetCPUInfo(p4, false).Info.BrandString);

    // Inside its ranges a missing leaf reads zeros; beyond the extended range the highest basic leaf.
    p4.Leaves[0x80000000u] = TCpuidRegs{0x80000004u, 0, 0, 0};
    // 0x80000003 lies within the range that ends at 0x80000004 but is absent from the map.
    EXPECT_EQ((TCpuidRegs{0, 0, 0, 0}), CpuidLeaf(p4, 0x80000003u));
    EXPECT_EQ((TCpuidRegs{0x665B5001, 0, 0, 0x007A7040}), CpuidLeaf(p4, 0x80000005u));

    // Other vendors answer zeros.
    TCpuidSnapshot k6;
    k6.HasCpuid = true;
    k6.Leaves[0] = VendorLeaf("AuthenticAMD", 1);
    k6.Leaves[1] = TCpuidRegs{0x580, 0, 0, 0};
    EXPECT_EQ((TCpuidRegs{0, 0, 0, 0}), CpuidLeaf(k6, 4));
    EXPECT_EQ((TCpuidRegs{0, 0, 0, 0}), CpuidLeaf(k6, 0x80000000u));
    // An AMD snapshot answers zeros beyond its highest leaves, so leaf 4 gives one core.
    EXPECT_EQ(1, GetCPUInfo(k6, false).Info.CoreCount);
}

TEST(CpuidLeavesRead, TheLeavesOfOneIdentificationInOrder) {
    // This is the order one identification reads leaves in. CpuExpectedTest cuts each dump down to
    // exactly this list and expects the same decoding, so a leaf the naming reads but this list
    // lacks may make the two decodings differ.
    const std::vector<uint32_t> expected = {0,           1,           2,           4,           0x80000005u,
                                            0x80000006u, 3,           0x80000001u, 0x80000000u, 0x80000002u,
                                            0x80000003u, 0x80000004u, 0x80000007u};
    EXPECT_EQ(std::vector<uint32_t>(std::begin(CpuidLeavesRead), std::end(CpuidLeavesRead)), expected);
}

TEST(GetCPUInfo, BrandString) {
    struct {
        const char* Brand;
        const char* Trimmed;
    } cases[] = {
        {"      Intel(R) Pentium(R) 4 CPU 2.40GHz", "Intel(R) Pentium(R) 4 CPU 2.40GHz"},
        {"                                               ", ""},
        {"\t AMD Athlon(tm) \t", "AMD Athlon(tm)"},
        {"012345678901234567890123456789012345678901234567", "012345678901234567890123456789012345678901234567"},
    };
    for (const auto& c : cases) {
        TProcessor p = P("AuthenticAMD", 0x6A0);
        p.Brand = c.Brand;
        // Leading and trailing blanks and tabs are trimmed while inner runs stay, and a brand of
        // nothing but blanks becomes empty.
        EXPECT_EQ(c.Trimmed, GetCPUInfo(Snapshot(p), false).Info.BrandString);
    }
    // Brand leaves are read only when the extended range reaches them.
    TCpuidSnapshot s = Snapshot(BrandText(P("AuthenticAMD", 0x6A0), "AMD Athlon(tm)"));
    // 0x80000003 is below the last brand leaf, 0x80000004, so none of the three brand leaves is
    // read.
    s.Leaves[0x80000000u] = TCpuidRegs{0x80000003u, 0, 0, 0};
    EXPECT_EQ("", GetCPUInfo(s, false).Info.BrandString);
}

TEST(GetCPUInfo, WithoutCpuid) {
    TCpuidSnapshot none;
    TCpuidSnapshot zeros;
    zeros.HasCpuid = true;
    zeros.Leaves[0] = TCpuidRegs{1, 0, 0, 0};
    zeros.Leaves[1] = TCpuidRegs{0x400, 0, 0, 0};
    // A default snapshot without CPUID and a snapshot with CPUID but no vendor text, family 4,
    // must give the same generic answer, with rule -1 and one core.
    for (const TCpuidSnapshot& s : {none, zeros}) {
        const TCPUIdentity id = GetCPUInfo(s, false);
        EXPECT_EQ("UnknownVendor", id.Info.VendorId);
        EXPECT_EQ("UnknownManufacturer", id.Info.Manufacturer);
        EXPECT_EQ("Generic 486", id.Info.Name);
        EXPECT_EQ("000", id.Info.ModelNumber);
        EXPECT_EQ(1, id.Info.CoreCount);
        EXPECT_EQ(-1, id.ModelNumberRule);
        EXPECT_EQ("", id.Info.FeatureText);
        EXPECT_EQ("", id.Info.CodeName);
    }
}

TEST(GetCPU, OtherArchitectures) {
    struct {
        uint16_t Architecture, Level, Revision;
        const char *Manufacturer, *Name, *CodeName;
    } cases[] = {
        {1, 4, 0x0310, "", "MIPS R4000", "Revision 16"},
        {1, 3, 0x0002, "", "MIPS", "Revision 2"},
        {2, 21064, 0x0502, "", "Alpha 21064", "EV4"},
        {2, 21066, 0x0502, "", "Alpha 21066", "LCA4"},
        {2, 21164, 0x0502, "", "Alpha 21164", "EV5"},
        {2, 21264, 0x0502, "", "Alpha 21264", "EV6"},
        {2, 21364, 0x0A02, "", "Alpha", "Model A10"},
        {3, 1, 0x0102, "", "PowerPC 601", "1.2"},
        {3, 3, 0x0000, "", "PowerPC 603", "0.0"},
        {3, 4, 0x0304, "", "PowerPC 604", "3.4"},
        {3, 6, 0x0304, "", "PowerPC 603+", "3.4"},
        {3, 9, 0x0304, "", "PowerPC 604+", "3.4"},
        {3, 20, 0x0304, "", "PowerPC 620", "3.4"},
        {3, 7, 0xFFFF, "", "PowerPC", "255.255"},
        {5, 8, 0, "[Unknown]", "Architecture 5 / Level 8", "Apple may be."},
        {12, 0, 0, "[Unknown]", "Architecture 12 / Level 0", "Apple may be."},
    };
    for (const auto& c : cases) {
        // Architectures 1, 2 and 3 name MIPS, Alpha and PowerPC parts from the level and revision.
        // Any other architecture gets [Unknown] and the code name text exactly as the cases spell
        // it. PowerPC shows the revision as high byte dot low byte, so 0x0304 reads 3.4 and 0xFFFF
        // reads 255.255.
        TCpuReadings platform;
        // 258 reads back as ProcessorCount 2, that is 258 - 256, matching the uint8_t comparison
        // in ReadsWhatTheArchitectureNeeds.
        platform.System.NumberOfProcessors = 258;
        platform.System.ActiveProcessorMask = 0x3;
        platform.System.ProcessorArchitecture = c.Architecture;
        platform.System.ProcessorLevel = c.Level;
        platform.System.ProcessorRevision = c.Revision;
        // On x86 these readings would give 2000 MHz: 200000000 ticks over 100000 counter ticks at
        // 1 MHz, which is 0.1 s. Non-x86 architectures are expected to get no clock and no speed
        // text.
        platform.Clock.Frequency = 1000000;
        platform.Clock.Counter1 = 100000;
        platform.Clock.Tsc1 = 200000000;
        const TCPU cpu = GetCPU(platform);
        EXPECT_EQ(2, cpu.ProcessorCount);
        EXPECT_EQ(0x3u, cpu.ActiveMask);
        EXPECT_EQ(c.Manufacturer, cpu.Info.Manufacturer) << c.Name;
        EXPECT_EQ(c.Name, cpu.Info.Name);
        EXPECT_EQ(c.CodeName, cpu.Info.CodeName) << c.Name;
        EXPECT_EQ("", cpu.Info.ModelNumber) << c.Name;
        EXPECT_EQ("", cpu.Speed.SpeedText) << c.Name;
        EXPECT_EQ(0u, cpu.Speed.MeasuredMHz) << c.Name;
    }
}

// Architectures 0, 9 and 6 all take the x86 path. Stems from the naming are completed from the
// clock. The HT Prescott with a reported 3000 MHz gives 530 although 2793 was measured. Dothan's
// 705 at 1600 gives 725, Yonah's T2000 at 1666 gives T2300, and Palomino at 1533 gives 1800+. Rule
// 0 on Klamath gives an empty number.
TEST(GetCPU, X86RefinesTheNumberByTheClock) {
    struct {
        uint16_t Architecture;
        TProcessor Processor;
        uint32_t MeasuredMHz, MaxMHz;
        const char* SpeedText;
        const char* ModelNumber;
    } cases[] = {
        {0, Ext(With(P(Intel, 0xF33), 1024), Xd), 2800, 0, "2.80 GHz", "511"},
        {9, HyperThreaded(With(P(Intel, 0xF34), 1024)), 2793, 3000, "3.00 GHz", "530"},
        {6, With(P(Intel, 0x6D6), 2048), 1600, 0, "1.60 GHz", "725"},
        {0, Cores(With(P(Intel, 0x6E8), 2048), 2), 1666, 0, "1.67 GHz", "T2300"},
        {0, With(P(Intel, 0x633), 512), 300, 0, "300 MHz", ""},  // rule 0: no number
        {0, With(P(Amd, 0x662), 256), 1533, 0, "1.53 GHz", "1800+"},
        {0, P(Amd, 0x642), 1200, 0, "1.20 GHz", "1200"},
        {0, BrandText(With(P(Amd, 0x6A0), 512), "AMD Athlon(tm) XP 3200+"), 2200, 0, "2.20 GHz", "3200+"},
        {0, P("CyrixInstead", 0x600), 233, 0, "233 MHz", "000"},  // no rule: the stem stays
    };
    for (const auto& c : cases) {
        TCpuReadings platform;
        platform.System.NumberOfProcessors = 2;
        platform.System.ProcessorArchitecture = c.Architecture;
        platform.Cpuid = Snapshot(c.Processor);
        platform.Clock.Frequency = 1000000;
        platform.Clock.Counter1 = 125000;
        // Exact MHz times 125000 ticks over 125000 counter ticks at 1 MHz, so the measurement
        // equals MeasuredMHz.
        platform.Clock.Tsc1 = static_cast<uint64_t>(c.MeasuredMHz) * 125000;
        // The status is 0 only when a maximum is given, otherwise -1, so the measured clock
        // decides.
        platform.Power.Status = c.MaxMHz ? 0 : -1;
        platform.Power.Record.MaxMhz = c.MaxMHz;
        const TCPU cpu = GetCPU(platform);
        EXPECT_EQ(2, cpu.ProcessorCount);
        EXPECT_EQ(c.MeasuredMHz, cpu.Speed.MeasuredMHz);
        EXPECT_EQ(c.SpeedText, cpu.Speed.SpeedText) << cpu.Info.Name;
        EXPECT_EQ(c.ModelNumber, cpu.Info.ModelNumber) << cpu.Info.Name;
    }
}

namespace {

// Readings on request, each request noted.
class TFakeCpuReader : public TCpuPlatformReader {
public:
    TSystemInfoReading System;
    TCpuidSnapshot Cpuid;
    TPowerReading Power;
    TClockReadings Clock;
    // The default is a successful comma answer, so speed texts read like 2,40 GHz unless a test
    // replaces it.
    TDecimalSeparatorReading Separator = {0, ","};
    std::string Calls;

    // The comma operator appends to Calls first and then returns the field, so every call is noted
    // before its answer.
    TSystemInfoReading ReadSystemInfo() override { return Calls += "system ", System; }
    TCpuidSnapshot ReadCpuid() override { return Calls += "cpuid ", Cpuid; }
    TPowerReading ReadPower(uint32_t records) override {
        Calls += "power(" + std::to_string(records) + ") ";
        return Power;
    }
    TClockReadings ReadClock() override { return Calls += "clock ", Clock; }
    // No trailing blank here, so the expected call lists end with "separator".
    TDecimalSeparatorReading ReadDecimalSeparator() override { return Calls += "separator", Separator; }
};

}  // namespace

// The core asks the platform for what it needs, in the order the measurement needs it.
TEST(GetCPU, ReadsWhatTheArchitectureNeeds) {
    // For x86 (0, 9 and 6) the order is system, cpuid, power with PowerRecordCount of the
    // processor count (0 becomes 1), clock, then separator. For 1 and 3 only the system reading is
    // taken and no speed text is made. With power status 0 the reported 2400 MHz beats the 1800
    // measured and the current 800, while a refused query leaves 1800 and a MaxMHz of 0.
    struct {
        uint16_t Architecture;
        uint32_t Processors;
        int32_t PowerStatus;
        const char* Calls;
        uint32_t MaxMHz;
        const char* SpeedText;
    } cases[] = {
        {0, 8, 0, "system cpuid power(8) clock separator", 2400, "2,40 GHz"},
        {9, 1, 0, "system cpuid power(1) clock separator", 2400, "2,40 GHz"},
        {6, 0, 0, "system cpuid power(1) clock separator", 2400, "2,40 GHz"},
        // A refused power query leaves the measured clock alone.
        {0, 4, static_cast<int32_t>(0xC0000023), "system cpuid power(4) clock separator", 0, "1,80 GHz"},
        {1, 4, 0, "system ", 0, ""},
        {3, 4, 0, "system ", 0, ""},
    };
    for (const auto& c : cases) {
        TFakeCpuReader reader;
        reader.System.ProcessorArchitecture = c.Architecture;
        reader.System.NumberOfProcessors = c.Processors;
        reader.Cpuid = Snapshot(BrandText(P(Intel, 0x906EA), "Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz"));
        reader.Power.Status = c.PowerStatus;
        reader.Power.Record.MaxMhz = 2400;
        reader.Power.Record.CurrentMhz = 800;
        reader.Clock.Frequency = 1000000;
        reader.Clock.Counter1 = 125000;
        reader.Clock.Tsc1 = 1800ull * 125000;
        const TCPU cpu = GetCPU(reader);
        EXPECT_EQ(c.Calls, reader.Calls) << c.Architecture;
        EXPECT_EQ(c.MaxMHz, cpu.Speed.MaxMHz) << c.Architecture;
        EXPECT_EQ(c.SpeedText, cpu.Speed.SpeedText) << c.Architecture;
        // ProcessorCount is compared as uint8_t, matching how 258 became 2 in OtherArchitectures.
        EXPECT_EQ(static_cast<uint8_t>(c.Processors), cpu.ProcessorCount);
        if (IsX86Architecture(c.Architecture)) {
            EXPECT_EQ("Core i7-8700K", cpu.Info.Name);
        }
    }
}

// The speed text takes the separator the locale answered with, and a full stop when it failed.
TEST(GetCPU, TheSeparatorAsTheLocaleAnswered) {
    const struct {
        TDecimalSeparatorReading Separator;
        const char* SpeedText;
    } rows[] = {
        {{0, ","}, "2,40 GHz"},
        {{0, ""}, "2.40 GHz"},
        {{87, ""}, "2.40 GHz"},  // ERROR_INVALID_PARAMETER
        {{122, ","}, "2.40 GHz"},  // ERROR_INSUFFICIENT_BUFFER
    };
    // Only the separator differs between rows, so the digits always come from the reported 2400
    // MHz, and each row shows only which separator the locale answer lets through.
    for (const auto& row : rows) {
        TFakeCpuReader reader;
        reader.Cpuid = Snapshot(BrandText(P(Intel, 0x906EA), "Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz"));
        reader.Power.Status = 0;
        reader.Power.Record.MaxMhz = 2400;
        reader.Separator = row.Separator;
        EXPECT_EQ(GetCPU(reader).Speed.SpeedText, row.SpeedText) << row.Separator.Status;
    }
}

// Checks the processor running the tests rather than a snapshot, and expects it to report false.
TEST(HasFdivBug, SoundDividerHere) { EXPECT_FALSE(HasFdivBug()); }
