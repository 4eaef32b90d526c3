#include "cpu/CpuNaming.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "cpu/BrandName.h"
#include "cpu/CodeNames.h"

namespace {

// Feature bits the tree reads.
constexpr uint32_t Sse3Bit = 1u << 0, VmxBit = 1u << 5, EistBit = 1u << 7, Tm2Bit = 1u << 8;
constexpr uint32_t MpBit = 1u << 19, XdBit = 1u << 20, Em64tBit = 1u << 29;

// Everything a branch reads and writes.
struct TNaming {
    TCPUInfo& Info;
    TModelNumberRule& Rule;
    const TNamingFacts& Facts;

    uint8_t Family() const { return Facts.Family; }
    uint8_t Model() const { return Facts.Model; }
    uint8_t Stepping() const { return Info.Stepping; }
    uint16_t L2() const { return Info.L2CacheKB; }
    uint16_t L3() const { return Info.L3CacheKB; }
    bool Ecx(uint32_t bit) const { return (Info.Leaf1Ecx & bit) != 0; }
    bool Ext(uint32_t bit) const { return (Facts.ExtEdx & bit) != 0; }
    bool BrandHas(const char* text) const { return Info.BrandString.find(text) != std::string::npos; }

    void Name(const std::string& name) { Info.Name = name; }
    void Code(const std::string& code) { Info.CodeName = code; }
    void Both(const char* name, const char* code) {
        Info.Name = name;
        Info.CodeName = code;
    }
    void Step(const char* step) { Info.SteppingCode = step; }
};

std::string Decimal(unsigned value) { return std::to_string(value); }

// The name of an Intel family-6 model the tree does not know.
std::string IntelFamily6Fallback(const TCPUInfo& info) {
    char name[40];
    std::snprintf(name, sizeof name, "P%d (Model %d)", info.Family, info.Model);
    return name;
}

// One die sold twice: with 128 KB of level-2 cache as a Sempron, with more as an Athlon 64.
void SempronOrAthlon64(TNaming& n, const char* sempronCode, const char* athlonCode) {
    if (n.L2() == 128)
        n.Both("Sempron", sempronCode);
    else
        n.Both("Athlon 64", athlonCode);
}

// Banias and Dothan: the full cache makes a Pentium M (7xx), less a Celeron M (3xx).
void PentiumOrCeleronM(TNaming& n, bool fullCache, TModelNumberRule pentiumRule, TModelNumberRule celeronRule) {
    n.Name(fullCache ? "Pentium M" : "Celeron M");
    n.Info.ModelNumber = fullCache ? "7" : "3";
    n.Rule = fullCache ? pentiumRule : celeronRule;
}

// Stepping codes of a model: {stepping, code} pairs.
struct TSteppingCode {
    uint8_t Stepping;
    const char* Code;
};

template <size_t N>
void StepFrom(TNaming& n, const TSteppingCode (&codes)[N]) {
    for (const TSteppingCode& c : codes)
        if (c.Stepping == n.Stepping()) n.Step(c.Code);
}

// A processor that the tree names by family and model alone. A negative key matches
// any value; a missing text leaves its field as it is.
struct TModelRow {
    int16_t Family, Model;
    const char* Name;
    const char* Code;
};

constexpr int16_t Any = -1;

// Applies every matching row, in order.
template <size_t N>
void ApplyRows(TNaming& n, const TModelRow (&rows)[N]) {
    for (const TModelRow& r : rows) {
        if ((r.Family >= 0 && r.Family != n.Family()) || (r.Model >= 0 && r.Model != n.Model())) continue;
        if (r.Name) n.Name(r.Name);
        if (r.Code) n.Code(r.Code);
    }
}

// "Pentium !!!" (for Pentium III) here and below kept on purpose: stored signatures may rely on it.
const TModelRow IntelRows[] = {
    {6, 4, "Pentium", "P55CT (P54 OverDrive)"},
    {6, 10, "Pentium !!! Xeon", "Cascades"},
    {7, Any, "Itanium", "Merced"},
};

const TModelRow AmdRows[] = {
    {5, 6, "K6", "Little Foot"},     {5, 7, "K6", "Little Foot"},    {5, 8, "K6-2", "Chomper"},
    {5, 9, "K6-III", "Sharptooth"},  {5, 13, nullptr, "Sharptooth"}, {6, 0, "Athlon", "Engineering Sample"},
    {6, 1, "Athlon", "Argon"},       {6, 2, "Athlon", "Pluto"},      {6, 3, "Duron", "Spitfire"},
    {6, 4, "Athlon", "Thunderbird"}, {6, 5, "Athlon", "Mustang"},    {6, 9, "Duron", "Appaloosa"},
};

const TModelRow CyrixRows[] = {
    {4, Any, "Media GX", nullptr},     {5, 2, "M1", "6x86"},
    {5, 4, "Media GX MMX", nullptr},   {6, 0, "M2", "6x86MX"},
    {6, 5, "VIA Cyrix III", "Joshua"}, {6, 6, "WinChip", "C5A"},
    {6, 7, "WinChip", "C5B"},
};

const TModelRow UmcRows[] = {
    {4, 1, "U486DX", "U5D"},
    {4, 2, "U486SX2", "U5S"},
    {4, 3, "U486DX2", nullptr},
    {4, 4, "U486SX2", nullptr},
};

const TModelRow NexGenRows[] = {
    {5, 0, "Nx586", nullptr},
    {5, 6, "Nx686", "HA"},
};

// "M1sc (0,65)" with its decimal comma kept on purpose: stored signatures may rely on it.
const TModelRow CentaurRows[] = {
    {4, 0, "Cx80486", "M0.5"},       {4, 4, "Cyrix MediaGX", "Gx86"}, {4, 9, "Cyrix 5x86", "M1sc (0,65)"},
    {5, Any, "6x86", nullptr},       {5, 2, nullptr, "M1"},           {5, 3, "6x86L", "M1L"},
    {5, 4, "Cyrix MediaGXm", "GXm"}, {6, 0, "6x86MX", "M II"},        {6, 5, "Cyrix III", "Joshua"},
    {6, 6, "Cyrix III", "Samuel"},   {6, 8, "C3", "Ezra-T"},
};

// Centaur families other than 4, 5 and 6 are the WinChip line.
const TModelRow WinChipRows[] = {
    {Any, 4, "C6", nullptr},
    {Any, 8, "C6-2", nullptr},
    {Any, 9, "C3", nullptr},
    {Any, 10, "C4", nullptr},
};

const TModelRow RiseRows[] = {
    {0, Any, "MP6", nullptr},    {2, Any, "MP6", nullptr},    {5, Any, "MP6", nullptr},
    {8, Any, "MP6-II", "Tiger"}, {9, Any, "MP6-II", "Tiger"},
};

// Per-model texts of the 486 lines.
const char* const Intel486Suffix[] = {" DX", " DX", " SX", " DX2", " SL", " SX2", " DX2E", " DX2WB", " DX4", " DX4WB"};
const char* const Intel486Code[] = {"P4", "P4", "P23", "P24", "P23", "P23", "", "P24", "P24C", "P24C"};

void IntelFamily4(TNaming& n) {
    n.Name("486");
    if (n.Model() < 10) {
        n.Info.Name += Intel486Suffix[n.Model()];
        n.Code(Intel486Code[n.Model()]);
    }
    if (n.Info.CpuType == 1) n.Info.CodeName += " [OverDrive]";
}

void IntelFamily5(TNaming& n) {
    n.Name("Pentium");
    n.Code(n.Model() == 0 ? "A-Step" : n.Model() == 1 ? "P5" : "P54");
    if (n.Model() == 4) {
        n.Info.Name += " MMX";
        n.Code("P55C");
    }
    if (n.Info.CpuType == 1) {
        n.Code("OverDrive");
        if (n.Model() == 1 || n.Model() == 2) n.Info.CodeName += " for P5";
        if (n.Model() == 3) n.Info.CodeName += " for 486";
    }
    if (n.Info.Model == 7) n.Info.CodeName += " [Mobile]";
    // "Tilamook" (for Tillamook) kept on purpose: stored signatures may rely on it.
    if (n.Info.Model == 8) n.Code("Tilamook [Mobile]");
}

void IntelFamily6(TNaming& n) {
    const uint16_t l2 = n.L2();
    const uint16_t brand = n.Info.BrandIndex;
    switch (n.Model()) {
    case 0:
        // "A step samples" kept on purpose: stored signatures may rely on it.
        n.Both("Pentium Pro", "A step samples");
        n.Step("A");
        break;
    case 1:
        n.Name("Pentium Pro");
        StepFrom(n, {{1, "B0"}, {2, "C0"}, {6, "A0"}, {7, "A1"}, {9, "B1"}});
        break;
    case 3:
        n.Both("Pentium II", "Klamath");
        StepFrom(n, {{2, "B0"}, {3, "C0"}, {4, "C1"}});
        if (n.Info.CpuType == 1) n.Info.CodeName += " [OverDrive]";
        break;
    case 4:
    case 10:
        ApplyRows(n, IntelRows);
        break;
    case 5:
        StepFrom(n, {{0, "A0"}, {1, "A1"}, {2, "B0"}, {3, "B1"}});
        if (l2 == 0)
            n.Both("Celeron", "Covington");
        else if (l2 == 128)
            n.Both("Celeron", "Mendocino");
        else if (l2 > 1024)
            n.Both("Xeon II", "Drake");
        else
            n.Both("Pentium II", "Deschutes");
        break;
    case 6:
        n.Both("Celeron", "Mendocino");
        if (n.Stepping() == 0) n.Step("A0");
        if (n.Stepping() == 10 || n.Stepping() == 13) {
            n.Code("Dixon [Mobile]");
            if (l2 == 256 || l2 == 512) n.Name("Pentium II");
        }
        break;
    case 7:
        StepFrom(n, {{2, "B0"}, {3, "C0"}});
        if (l2 > 1024)
            n.Both("Pentium !!! Xeon", "Tanner");
        else
            n.Both("Pentium !!!", "Katmai");
        break;
    case 8:
        StepFrom(n, {{1, "A2"}, {2, "B0"}, {3, "C0"}});
        if (brand == 3) {
            n.Both("Xeon", "Cascades");
        } else {
            n.Name(l2 > 128 ? "Pentium !!!" : "Celeron");
            n.Code(l2 <= 128 ? "Coppermine-128" : "Coppermine");
        }
        break;
    case 9:
        if (n.Stepping() == 5) n.Step("B1");
        PentiumOrCeleronM(n, l2 == 1024, PentiumMBaniasRule, CeleronMBaniasRule);
        n.Code(l2 == 0 ? "Shelton" : "Banias");
        if (l2 == 512) n.Info.CodeName += "-512";
        break;
    case 11:
        if (n.Stepping() == 4) n.Step("B1");
        n.Code("Tualatin");
        if (brand == 3)
            n.Both("Celeron", "Tualeron");
        else
            n.Name("Pentium !!!");
        if (brand == 6) n.Info.CodeName += " [Mobile]";
        break;
    case 12:
        n.Info.Platform = "Centrino (Carmel)";
        n.Name(l2 == 2048 ? "Pentium M" : "Celeron M");
        n.Code(l2 == 1024 ? "Dothan-1024" : "Dothan");
        break;
    case 13:
        n.Info.Platform = "Centrino (Sonoma)";
        PentiumOrCeleronM(n, l2 == 2048, PentiumMDothanRule, CeleronMDothanRule);
        n.Code(l2 == 1024 ? "Dothan-1024" : "Dothan");
        break;
    case 14:
        n.Info.Platform = "Centrino (Napa)";
        n.Name(n.Info.CoreCount == 1 ? "Core Solo" : "Core Duo");
        n.Rule = CoreSoloDuoRule;
        n.Info.ModelNumber = "T" + Decimal(n.Info.CoreCount * 1000u);
        n.Code(l2 == 1024 ? "Yonah-1M" : "Yonah");
        break;
    default:  // 2, and 15 or more
        n.Name(IntelFamily6Fallback(n.Info));
        break;
    }
}

void PrescottDefault(TNaming& n) {
    const uint16_t l2 = n.L2();
    if (l2 == 256) {
        // "CeleronD" without its blank kept on purpose: stored signatures may rely on it.
        n.Name(n.Model() == 3 ? "CeleronD" : "Celeron");
        n.Info.ModelNumber = "3";
        n.Rule = CeleronDRule;
    } else if (l2 > 1024) {
        if (n.Info.CoreCount == 1) {
            n.Info.CodeName += " 2M";
            if (!n.Ecx(EistBit))
                n.Info.CodeName += " [Extreme Edition]";
            else
                n.Info.ModelNumber = n.Ecx(VmxBit) ? "602" : "600";
            n.Rule = Pentium4SixHundredRule;
        } else if (n.Info.CoreCount > 1) {
            // "ViiV" (here and below) kept on purpose: stored signatures may rely on it.
            n.Info.Platform = "ViiV";
            n.Both("Pentium D", "Smithfield");
            n.Info.ModelNumber = "8";
            n.Rule = Pentium4SixHundredRule;
            if (n.Info.HyperThreading) n.Info.CodeName += " [Extreme Edition]";
        }
    } else {
        n.Name("Pentium 4");
    }
    if (l2 == 256) n.Info.CodeName += n.Ext(Em64tBit) ? "-V" : "-256";
    if (n.Ecx(Tm2Bit)) {
        n.Info.CodeName += " [Mobile]";
        if (n.Info.ModelNumber == "5") n.Rule = MobilePentium4Rule;
    }
}

void Prescott(TNaming& n) {
    n.Code("Prescott");
    n.Info.ModelNumber = "5";
    if (n.Model() == 3)
        StepFrom(n, {{1, "B0"}, {3, "C0"}});
    else
        StepFrom(n, {{1, "E0"}, {3, "N0"}, {4, "A0"}, {7, "B0"}, {9, "G1"}, {10, "R0"}});
    switch (n.Info.BrandIndex) {
    case 8:
    case 11:
        n.Both("Xeon", "Nocona");
        n.Info.ModelNumber.clear();
        break;
    case 12:
        n.Both("Xeon MP", "Potomac");
        n.Info.ModelNumber.clear();
        break;
    case 18:
        n.Name("Celeron M");
        n.Info.ModelNumber = "3";
        n.Rule = CeleronMDothanRule;
        break;
    case 19:
    case 23:
        n.Name("Celeron 4");
        n.Info.CodeName += " [Mobile]";
        n.Info.ModelNumber = "3";
        n.Rule = CeleronMDothanRule;
        break;
    case 20:
        n.Name("Celeron 4");
        n.Info.ModelNumber = "3M";
        n.Rule = CeleronDRule;
        break;
    case 22:
        n.Name("Pentium M");
        break;
    default:
        PrescottDefault(n);
    }
}

void IntelFamily15(TNaming& n) {
    const uint16_t l2 = n.L2();
    const uint16_t brand = n.Info.BrandIndex;
    switch (n.Model()) {
    case 0:
    case 1:
        n.Code("Willamette");
        if (brand == 10)
            n.Name("Celeron 4");
        else if (brand == 11)
            n.Both("Xeon MP", "Foster MP");
        else if (brand == 14)
            n.Both("Xeon", "Foster");
        if (l2 == 128) {
            n.Name("Celeron 4");
            n.Info.CodeName += "-128";
        }
        break;
    case 2:
        StepFrom(n, {{4, "B0"}, {5, "B1"}, {7, "C1"}, {9, "D1"}});
        n.Code("Northwood");
        if (l2 == 128) {
            n.Name("Celeron 4");
            n.Info.CodeName += "-128";
        }
        if (n.L3() == 2048) {
            n.Code("Gallatin [Extreme Edition]");
            n.Step("M0");
        } else if (brand == 10) {
            n.Name("Celeron 4");
        } else if (brand == 11) {
            // "Xeon 4" kept on purpose: stored signatures may rely on it.
            n.Name("Xeon 4");
            if (n.Stepping() != 0) n.Code("Prestonia");
        } else if (brand == 12) {
            n.Both("Xeon", "Gallatin");
        } else if (brand == 14) {
            n.Info.Name += "-M";
            n.Info.CodeName += " [Mobile]";
        } else if (brand == 15) {
            n.Name("Celeron 4");
            n.Info.CodeName += " [Mobile]";
        }
        break;
    case 3:
    case 4:
        Prescott(n);
        break;
    case 5:
        // The question mark kept on purpose: stored signatures may rely on it.
        n.Both("Pentium 5?", "Tejas");
        break;
    case 6:
        StepFrom(n, {{2, "B1"}, {4, "C1"}});
        if (l2 < 1024) {
            n.Name("Celeron D");
            n.Info.ModelNumber = "3";
            n.Rule = CeleronDRule;
        } else {
            n.Name("Pentium D");
            n.Info.ModelNumber = "9";
            n.Rule = Pentium4SixHundredRule;
        }
        if (n.Info.CoreCount == 1) {
            n.Code("Cedar Mill");
            n.Info.ModelNumber = n.Ecx(VmxBit) ? "601" : "603";
            n.Rule = Pentium4SixHundredRule;
        } else {
            n.Info.Platform = "ViiV";
            n.Code("Presler");
            if (n.Info.HyperThreading) {
                n.Info.CodeName += " [Extreme Edition]";
                n.Info.ModelNumber = "955";
            }
        }
        break;
    }
}

// The processor-number stems that the family tables leave, completed by the
// features that tell the variants apart.
void IntelNumberStems(TNaming& n) {
    std::string& number = n.Info.ModelNumber;
    const bool xd = n.Ext(XdBit), em64t = n.Ext(Em64tBit);
    if (number == "3") {
        number = xd && !em64t ? "300J" : em64t ? "301" : "300";
    } else if (number == "5") {
        if (n.Rule == IntelNoNumber) n.Rule = Pentium4HtRule;
        if (n.Info.HyperThreading) {
            number = "500";
        } else {
            number = "505";
            n.Rule = Pentium4NoHtRule;
        }
        if (xd && !em64t)
            number += "J";
        else if (em64t)
            number[2] = static_cast<char>(number[2] + (n.Ecx(VmxBit) ? 2 : 1));
    } else if (number == "7") {
        if (xd && n.Rule != PentiumMBaniasRule) {
            number = "700";
            n.Rule = PentiumMDothanXdRule;
        } else {
            number = "705";
        }
    }
}

void NameIntel(TNaming& n) {
    n.Info.Manufacturer = "Intel";
    n.Rule = IntelNoNumber;
    switch (n.Family()) {
    case 4:
        IntelFamily4(n);
        break;
    case 5:
        IntelFamily5(n);
        break;
    case 6:
        IntelFamily6(n);
        break;
    case 7:
        ApplyRows(n, IntelRows);
        break;
    case 15:
        n.Name("Pentium 4");
        IntelFamily15(n);
        if (n.Info.HyperThreading) {
            if (!n.Info.CodeName.empty()) n.Info.CodeName += " ";
            n.Info.CodeName += "[HT]";
        }
        break;
    case 16:
        n.Both("Itanium 2", n.Model() <= 1 ? "McKinley" : "Madison");
        break;
    }
    IntelNumberStems(n);
}

void AmdFamily5(TNaming& n) {
    const uint8_t model = n.Model();
    if (model <= 3) {
        n.Name("K5");
        const uint8_t s = n.Stepping();
        if (s == 0)
            n.Code("SSA5");
        else if (s == 1 || s == 2 || s == 3 || s == 5)
            n.Code("5k86");
        return;
    }
    ApplyRows(n, AmdRows);
    if (model == 13) n.Name(n.L2() == 128 ? "K6-2+" : "K6-III+");
}

void AmdFamily6(TNaming& n) {
    const bool mp = n.Ext(MpBit);
    ApplyRows(n, AmdRows);
    switch (n.Model()) {
    case 3:
        if (n.Facts.MobileAMD) n.Info.CodeName += " [Mobile]";
        if (n.Stepping() == 0) n.Info.L2CacheKB = 64;
        break;
    case 4:
        if (n.Stepping() <= 1) n.Info.L2CacheKB = 256;
        break;
    case 6:
        n.Rule = AmdRatingFromClock;
        if (n.L2() < 256) {
            n.Both("Duron", "Palomino");
        } else {
            n.Both("Athlon ", "Palomino");
            if (n.Stepping() == 0) {
                n.Info.Name += "4";
                n.Code("Corvette [Mobile]");
            } else {
                n.Info.Name += mp ? "MP" : "XP";
            }
        }
        break;
    case 7:
        n.Both("Duron", "Morgan");
        n.Rule = AmdRatingFromClock;
        // "Morganino" kept on purpose: stored signatures may rely on it.
        if (n.Stepping() == 1)
            n.Info.CodeName += "ino [Mobile]";
        else if (n.Facts.MobileAMD)
            n.Code("Camaro [Mobile]");
        break;
    case 8:
        n.Rule = AmdRatingFromClock;
        if (n.L2() < 256) {
            n.Both("Duron", "Applebred");
        } else {
            n.Name(mp ? "Athlon MP" : "Athlon XP");
            n.Code(n.Stepping() == 0 ? "Thoroughbred-A" : "Thoroughbred-B");
            if (n.Facts.MobileAMD) {
                n.Info.Name += "-M";
                n.Info.CodeName += " [Mobile]";
            }
        }
        if (n.BrandHas("Sempron")) {
            n.Name("Sempron");
            n.Rule = AmdRatingFromBrand;
        }
        break;
    case 10:
        n.Name(mp ? "Athlon MP" : "Athlon XP");
        if (n.L2() == 256) {
            n.Code("Thorton");
            n.Rule = AmdRatingFromClock;
        } else {
            n.Code("Barton");
        }
        if (n.Facts.MobileAMD) {
            n.Info.Name += "-M";
            n.Info.CodeName += " [Mobile]";
        }
        break;
    }
}

// The Opteron name of a line ('1', '2', '8') and brand number; plain "Opteron" for 0.
std::string Opteron(char line, uint8_t brandNumber, bool plainForZero) {
    if (plainForZero && brandNumber == 0) return "Opteron";
    return std::string("Opteron ") + line + Decimal(brandNumber * 2u + 38u);
}

void AmdFamily15Mobile(TNaming& n) {
    const bool small = n.L2() == 128;
    switch (n.Model()) {
    case 4:
        n.Both("Athlon 64", "Clawhammer [Mobile]");
        break;
    case 8:
    case 12:
        if (small)
            n.Both("Athlon XP-M", "Dublin [Mobile]");
        else
            n.Both("Athlon 64", "Odessa [Mobile]");
        break;
    case 28:
    case 44:
        n.Both("Sempron", small ? "Sonora [Mobile]" : "Georgetown [Mobile]");
        break;
    case 31:
        n.Both("Athlon 64", "Oakville [Mobile]");
        break;
    case 36:
        n.Both("Athlon 64", "Newark [Mobile]");
        break;
    }
}

// The named family-15 models; false for a model the table does not list.
bool AmdFamily15Model(TNaming& n, uint8_t brandNumber) {
    const std::string fx = "Athlon 64 FX-" + Decimal(brandNumber + 24u);
    const bool mp = n.Ext(MpBit);
    switch (n.Model()) {
    case 4:
    case 5:
    case 7:
        if (n.L2() == 512) {
            // "Clawhammer" (here and below; the table has ClawHammer) kept on purpose: signatures may rely on it.
            n.Both("Athlon 64", "Clawhammer-512");
        } else {
            n.Name(brandNumber == 0 ? "Athlon 64 FX" : fx);
            n.Code("Clawhammer");
        }
        return true;
    case 11:
    case 43:
        // "Mahchester" (for Manchester) kept on purpose: stored signatures may rely on it.
        if (n.Info.LogicalCount >= 2) n.Both("Athlon 64 X2", "Mahchester");
        return true;
    case 12:
    case 15:
        SempronOrAthlon64(n, "Paris", "Newcastle");
        return true;
    case 21:
    case 37:
        n.Name(mp ? Opteron('2', brandNumber, true) : Opteron('1', brandNumber, true));
        n.Code(mp ? "Troy" : "Venus");
        return true;
    case 28:
    case 44:
    case 47:
        SempronOrAthlon64(n, "Palermo", "Venice");
        return true;
    case 31:
        // "Whinchester" (for Winchester) kept on purpose: stored signatures may rely on it.
        n.Both("Athlon 64", "Whinchester");
        return true;
    case 33:
        n.Name(n.Stepping() == 0 ? Opteron('8', brandNumber, true) : Opteron('2', brandNumber, true));
        n.Code(n.Stepping() == 0 ? "Egypt" : "Italy");
        return true;
    case 35:
        if (n.Info.CoreCount >= 2) {
            n.Both("Athlon 64 X2", "Toledo");
        } else {
            n.Name(Opteron('1', brandNumber, true));
            n.Code("Denmark");
        }
        return true;
    case 36:
        n.Both("Turion 64", "Lancaster");
        return true;
    case 39:
        if (n.Ecx(Sse3Bit)) {
            n.Name(Opteron('1', brandNumber, true));
            n.Code("Venus");
        } else {
            n.Name(brandNumber == 0 ? "Athlon 64" : fx);
            n.Code("San Diego");
        }
        return true;
    default:
        return false;
    }
}

void AmdFamily15Brand(TNaming& n, uint8_t index, uint8_t brandNumber) {
    const bool late = n.Model() > 5;
    const std::string rating = "Athlon 64 " + Decimal(brandNumber + 22u) + "00+";
    // Opteron lines by brand-table index: line digit, code of late models, suffixes.
    struct TOpteronRow {
        uint8_t Index;
        char Line;
        const char* LateCode;
        const char* Suffix;
    };
    static const TOpteronRow opterons[] = {
        {12, '1', "Venus", " UP"},  {14, '1', "Venus", " HE UP"},  {15, '1', "Venus", " EE UP"},
        {16, '2', "Troy", " 2P"},   {18, '2', "Troy", " HE 2P"},   {19, '2', "Troy", " EE 2P"},
        {20, '8', "Athens", " MP"}, {22, '8', "Athens", " HE MP"}, {23, '8', "Athens", " EE MP"},
    };
    n.Code("SledgeHammer");
    for (const TOpteronRow& row : opterons) {
        if (row.Index != index) continue;
        n.Name(Opteron(row.Line, brandNumber, false));
        if (late) n.Code(row.LateCode);
        n.Info.CodeName += row.Suffix;
        return;
    }
    switch (index) {
    case 0:
        n.Name("Athlon " + Decimal(brandNumber));
        n.Code("Engineering Sample");
        break;
    case 4:
        n.Name(rating);
        if (n.L2() == 256) {
            n.Name("Athlon XP");
            n.Code(n.BrandHas("obile") ? "Dublin [Mobile]" : "Paris");
        } else if (n.L2() == 512) {
            n.Code("Newcastle");
        } else {
            n.Code("ClawHammer");
        }
        break;
    case 8:
        n.Name(rating);
        n.Code(n.Model() == 4 ? "ClawHammer [Mobile]" : "Newcastle [Mobile]");
        break;
    case 36:
        n.Name("Athlon 64 FX-" + Decimal(brandNumber + 24u));
        if (late) n.Code("San Diego");
        break;
    default:
        n.Both("Athlon 64", "K8 Hammer");
    }
}

void AmdFamily15(TNaming& n) {
    const uint16_t ext = n.Info.ExtBrandId;
    // Both kept in 8 bits; the 0x1D mask of the leaf-1 brand is the processor's own.
    const uint8_t index = static_cast<uint8_t>(ext != 0 ? ext >> 6 : n.Info.BrandIndex >> 5);
    const uint8_t brandNumber = static_cast<uint8_t>(ext != 0 ? ext & 0x3F : n.Info.BrandIndex & 0x1D);
    if (n.Facts.MobileAMD) {
        AmdFamily15Mobile(n);
        return;
    }
    if (n.Model() < 48 && AmdFamily15Model(n, brandNumber)) return;
    AmdFamily15Brand(n, index, brandNumber);
}

void NameAmd(TNaming& n) {
    n.Info.Manufacturer = "AMD";
    n.Rule = n.Family() == 6 && n.Model() < 6 ? AmdClockNumber : AmdRatingFromBrand;
    switch (n.Family()) {
    case 4:
        n.Name("5x86");
        break;
    case 5:
        AmdFamily5(n);
        break;
    case 6:
        AmdFamily6(n);
        break;
    case 7:
        if (n.L2() == 256)
            n.Both("Sempron", "Paris");
        else
            n.Both("Athlon 64", "K8 Hammer");
        break;
    case 15:
        AmdFamily15(n);
        break;
    }
    // The performance rating that the brand string spells, e.g. '3200+'.
    const size_t plus = n.Info.BrandString.find('+');
    if (plus != std::string::npos && n.Rule == AmdRatingFromBrand)
        n.Info.ModelNumber = n.Info.BrandString.substr(plus >= 4 ? plus - 4 : 0, 5);
}

void NameCyrix(TNaming& n) {
    n.Info.Manufacturer = "Cyrix";
    ApplyRows(n, CyrixRows);
}

void NameUmc(TNaming& n) {
    n.Info.Manufacturer = "UMC";
    ApplyRows(n, UmcRows);
}

void NameNexGen(TNaming& n) {
    n.Info.Manufacturer = "NexGen";
    ApplyRows(n, NexGenRows);
}

void NameCentaur(TNaming& n) {
    n.Info.Manufacturer = "VIA";
    const uint8_t family = n.Family();
    if (family < 4 || family > 6) {
        n.Info.Manufacturer = "WinChip";
        ApplyRows(n, WinChipRows);
        return;
    }
    ApplyRows(n, CentaurRows);
    if (family != 6) return;
    switch (n.Model()) {
    case 7:
        n.Both("C3", n.Stepping() < 8 ? "Samuel 2" : "Ezra");
        break;
    case 9:
        n.Both("C3", "Nehemiah");
        if (n.Stepping() >= 8) n.Both("C3-M", "Antaur");
        break;
    case 10:
        n.Both("C7", "Esther");
        if (n.L2() == 128) n.Both("C7-M", "Esther [Mobile]");
        break;
    }
}

void NameRise(TNaming& n) {
    n.Info.Manufacturer = "Rise Technology";
    const uint8_t model = n.Model();
    ApplyRows(n, RiseRows);
    if (n.Family() == 5) n.Code(model == 0 ? "Kirin" : model == 2 ? "Lynx" : model >= 8 ? "iDragon II" : "iDragon");
}

void NameTransmeta(TNaming& n) {
    n.Info.Manufacturer = "Transmeta";
    if (n.Family() == 5) {
        const uint16_t l2 = n.L2();
        const char* part = n.BrandHas("5500")   ? " TM5500"
                           : n.BrandHas("5700") ? " TM5700"
                           : n.BrandHas("5900") ? " TM5900"
                           : l2 == 0            ? " TM3200"
                           : l2 == 256          ? " TM5400"
                           : l2 == 512          ? " TM5600"
                           : l2 == 1024         ? " TM5800"
                           : n.BrandHas("3120") ? " TM3120"
                                                : " TM3x00/TM5x00";
        n.Name(std::string("Crusoe") + part);
    } else if (n.Family() == 15 && n.Model() == 2) {
        n.Both("Efficeon TM8xx0", "Astro");
        for (const char* number : {"8600", "8300", "8620", "8800", "8820"})
            if (n.BrandHas(number)) n.Name(std::string("Efficeon TM") + number);
    }
}

void NameNsc(TNaming& n) {
    n.Info.Manufacturer = "National Semiconductor";
    n.Name("Geode");
    if (n.Family() == 5 && n.Model() == 4) n.Info.Name += " GX1";
    if (n.Family() == 5 && n.Model() == 5) n.Info.Name += " GX2";
}

void NameSis(TNaming& n) {
    n.Info.Manufacturer = "SiS";
    n.Name(n.Family() == 5 ? "SiS 55x" : "SiS");
}

// Makers whose processors all came after the tree: named by their brand string and
// the code-name table alone.
void NameHygon(TNaming& n) { n.Info.Manufacturer = "Hygon"; }

void NameZhaoxin(TNaming& n) { n.Info.Manufacturer = "Zhaoxin"; }

struct TVendorBranch {
    const char* Vendor;
    void (*Branch)(TNaming&);
};

const TVendorBranch VendorBranches[] = {
    {IntelVendor, NameIntel},   {"CyrixInstead", NameCyrix},     {AmdVendor, NameAmd},
    {"UMC UMC UMC ", NameUmc},  {"NexGenDriven", NameNexGen},    {CentaurVendor, NameCentaur},
    {"RiseRiseRise", NameRise}, {"GenuineTMx86", NameTransmeta}, {"Geode by NSC", NameNsc},
    {"SiS SiS SiS ", NameSis},  {HygonVendor, NameHygon},        {ZhaoxinVendor, NameZhaoxin},
};

// The names the tree leaves when no row of it knows the processor.
bool HasFallbackName(const TCPUInfo& info, const std::string& generic) {
    return info.Name == generic || info.Name == "x86 / " + generic ||
           (info.VendorId == IntelVendor && info.Name == IntelFamily6Fallback(info));
}

// A processor after the tree: the name its brand string spells, the code name of its die.
void NameAfterTheTree(TCPUInfo& info, const TNamingFacts& facts) {
    const std::string name = NameFromBrand(info.BrandString);
    if (!name.empty()) info.Name = name;
    const TCodeNameRow* row = FindCodeName(info.VendorId, facts.Family, facts.Model, info.Stepping, info.BrandString);
    if (!row) return;
    info.CodeName = row->CodeName;
    if (row->Manufacturer) info.Manufacturer = row->Manufacturer;
}

}  // namespace

void NameProcessor(TCPUInfo& info, TModelNumberRule& rule, const TNamingFacts& facts) {
    TNaming naming{info, rule, facts};
    const std::string generic = info.Name;
    const auto branch = std::find_if(std::begin(VendorBranches), std::end(VendorBranches),
                                     [&info](const TVendorBranch& b) { return info.VendorId == b.Vendor; });
    if (branch != std::end(VendorBranches)) {
        branch->Branch(naming);
    } else {
        info.Manufacturer = "[Unknown]";
        info.Name = "x86 / " + info.Name;
    }
    if (HasFallbackName(info, generic) && info.CodeName.empty()) NameAfterTheTree(info, facts);
}
