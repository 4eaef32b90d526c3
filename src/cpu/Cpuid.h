// A raw CPUID snapshot: the registers of every leaf the identification reads,
// taken once from the processor (or from a recorded dump) and decoded later.
#pragma once
#include <cstdint>
#include <map>
#include <string>

struct TCpuidRegs {
    uint32_t Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
};

inline bool operator==(const TCpuidRegs& a, const TCpuidRegs& b) {
    return a.Eax == b.Eax && a.Ebx == b.Ebx && a.Ecx == b.Ecx && a.Edx == b.Edx;
}

// The leaves (sub-leaf 0) one identification reads, in the order the platform reads them.
inline constexpr uint32_t CpuidLeavesRead[] = {0,           1,           2,           4,           0x80000005u,
                                               0x80000006u, 3,           0x80000001u, 0x80000000u, 0x80000002u,
                                               0x80000003u, 0x80000004u, 0x80000007u};

struct TCpuidSnapshot {
    // False when the EFLAGS identification bit could not be toggled.
    bool HasCpuid = false;
    // Leaf (sub-leaf 0) -> registers, as the processor answered.
    std::map<uint32_t, TCpuidRegs> Leaves;
};

// The registers a processor gives for a leaf. A leaf the snapshot does not hold is
// answered as real parts do: Intel parts repeat their highest basic leaf for any leaf
// beyond their basic or extended range, other vendors answer zeros.
TCpuidRegs CpuidLeaf(const TCpuidSnapshot& snapshot, uint32_t leaf);

// Vendor texts of leaf 0 that the naming and the code-name table know.
inline constexpr char IntelVendor[] = "GenuineIntel";
inline constexpr char AmdVendor[] = "AuthenticAMD";
inline constexpr char CentaurVendor[] = "CentaurHauls";
inline constexpr char HygonVendor[] = "HygonGenuine";
inline constexpr char ZhaoxinVendor[] = "  Shanghai  ";

// The 12 vendor characters of leaf 0 (EBX, EDX, ECX).
std::string CpuidVendor(const TCpuidSnapshot& snapshot);
