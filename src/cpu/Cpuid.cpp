#include "cpu/Cpuid.h"

#include <cstring>

namespace {

const TCpuidRegs* Held(const TCpuidSnapshot& snapshot, uint32_t leaf) {
    const auto it = snapshot.Leaves.find(leaf);
    return it == snapshot.Leaves.end() ? nullptr : &it->second;
}

}  // namespace

std::string CpuidVendor(const TCpuidSnapshot& snapshot) {
    const TCpuidRegs* leaf0 = Held(snapshot, 0);
    const TCpuidRegs regs = leaf0 ? *leaf0 : TCpuidRegs{};
    char text[12];
    const uint32_t parts[3] = {regs.Ebx, regs.Edx, regs.Ecx};
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 4; ++b) text[r * 4 + b] = static_cast<char>((parts[r] >> (8 * b)) & 0xFF);
    return std::string(text, sizeof text);
}

TCpuidRegs CpuidLeaf(const TCpuidSnapshot& snapshot, uint32_t leaf) {
    if (const TCpuidRegs* regs = Held(snapshot, leaf)) return *regs;
    if (CpuidVendor(snapshot) != IntelVendor) return {};
    const TCpuidRegs* leaf0 = Held(snapshot, 0);
    const uint32_t maxBasic = leaf0 ? leaf0->Eax : 0;
    bool inRange;
    if (leaf < 0x80000000u) {
        inRange = leaf <= maxBasic;
    } else {
        const TCpuidRegs* ext = Held(snapshot, 0x80000000u);
        inRange = ext && ext->Eax >= 0x80000000u && leaf <= ext->Eax;
    }
    if (inRange) return {};
    const TCpuidRegs* highest = Held(snapshot, maxBasic);
    return highest ? *highest : TCpuidRegs{};
}
