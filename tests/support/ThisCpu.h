// What the test itself reads from this machine's processor, apart from the
// platform layer under test.
#pragma once
#include <cpuid.h>
#include <windows.h>

#include <cstring>
#include <regex>
#include <string>

#include "common/Tools.h"
#include "cpu/Cpuid.h"

struct TRegs {
    unsigned A = 0, B = 0, C = 0, D = 0;
};

inline TRegs Leaf(unsigned leaf) {
    TRegs r;
    __cpuid_count(leaf, 0, r.A, r.B, r.C, r.D);
    return r;
}

inline std::string Vendor() {
    const TRegs r = Leaf(0);
    char text[13] = {};
    std::memcpy(text, &r.B, 4);
    std::memcpy(text + 4, &r.D, 4);
    std::memcpy(text + 8, &r.C, 4);
    return text;
}

// The brand string, trimmed; empty without its leaves.
inline std::string Brand() {
    if (Leaf(0x80000000u).A < 0x80000004u) return "";
    char text[49] = {};
    for (unsigned i = 0; i < 3; ++i) {
        const TRegs r = Leaf(0x80000002u + i);
        std::memcpy(text + 16 * i, &r, 16);
    }
    return TrimBlanks(text);
}

// The leaves the identification reads, as the test itself reads them.
inline TCpuidSnapshot ThisCpuid() {
    TCpuidSnapshot snapshot;
    snapshot.HasCpuid = true;
    for (unsigned leaf : {0u, 1u, 2u, 3u, 4u, 0x80000000u, 0x80000001u, 0x80000002u, 0x80000003u, 0x80000004u,
                          0x80000005u, 0x80000006u, 0x80000007u}) {
        const TRegs r = Leaf(leaf);
        snapshot.Leaves[leaf] = TCpuidRegs{r.A, r.B, r.C, r.D};
    }
    return snapshot;
}

// A clock text in GHz with two decimals and the user's decimal separator.
inline std::regex GhzText() {
    char separator[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
    return std::regex("[1-9]" + std::regex_replace(std::string(separator), std::regex("[.]"), "\\.") +
                      "[0-9][0-9] GHz");
}
