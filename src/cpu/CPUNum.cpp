#include "cpu/CPUNum.h"

#include <cctype>
#include <cmath>

namespace {

// A clock range of a rule and the step it adds; a few ranges also swap the stem.
struct TClockRange {
    TModelNumberRule Rule;
    uint32_t Low, High;
    uint8_t Step;
    const char* Stem;  // nullptr: the stem stays
    const char* StemWithJ;  // the stem instead when it carries the "J" (XD) mark
};

const TClockRange ClockRanges[] = {
    {CeleronDRule, 2000, 2199, 10, nullptr, nullptr},
    {CeleronDRule, 2200, 2299, 15, nullptr, nullptr},
    {CeleronDRule, 2300, 2449, 20, nullptr, nullptr},
    {CeleronDRule, 2450, 2599, 25, nullptr, nullptr},
    {CeleronDRule, 2600, 2699, 30, nullptr, nullptr},
    {CeleronDRule, 2700, 2849, 35, nullptr, nullptr},
    {CeleronDRule, 2850, 2949, 40, nullptr, nullptr},
    {CeleronDRule, 2950, 3099, 45, nullptr, nullptr},
    {CeleronDRule, 3100, 3299, 50, nullptr, nullptr},
    {CeleronDRule, 3300, 3400, 55, nullptr, nullptr},

    {Pentium4NoHtRule, 2700, 2845, 0, "511", "511"},
    {Pentium4NoHtRule, 2850, 2999, 1, nullptr, nullptr},
    {Pentium4NoHtRule, 3000, 3099, 0, "519K", "519J"},

    {Pentium4HtRule, 2700, 2899, 2, nullptr, nullptr},
    {Pentium4HtRule, 2900, 3099, 3, nullptr, nullptr},
    {Pentium4HtRule, 3100, 3299, 4, nullptr, nullptr},
    {Pentium4HtRule, 3300, 3499, 5, nullptr, nullptr},
    {Pentium4HtRule, 3500, 3699, 6, nullptr, nullptr},
    {Pentium4HtRule, 3700, 3899, 7, nullptr, nullptr},
    {Pentium4HtRule, 3900, 4200, 8, nullptr, nullptr},
    {Pentium4SixHundredRule, 2700, 2899, 2, nullptr, nullptr},
    {Pentium4SixHundredRule, 2900, 3099, 3, nullptr, nullptr},
    {Pentium4SixHundredRule, 3100, 3299, 4, nullptr, nullptr},
    {Pentium4SixHundredRule, 3300, 3499, 5, nullptr, nullptr},
    {Pentium4SixHundredRule, 3500, 3699, 6, nullptr, nullptr},
    {Pentium4SixHundredRule, 3700, 3899, 7, nullptr, nullptr},
    {Pentium4SixHundredRule, 3900, 4200, 8, nullptr, nullptr},

    {CeleronMBaniasRule, 1100, 1249, 4, nullptr, nullptr},
    {CeleronMBaniasRule, 1250, 1349, 5, nullptr, nullptr},
    {CeleronMBaniasRule, 1350, 1449, 6, nullptr, nullptr},
    {CeleronMBaniasRule, 1450, 1549, 7, nullptr, nullptr},
    {CeleronMBaniasRule, 1550, 1649, 8, nullptr, nullptr},
    {CeleronMBaniasRule, 1650, 1750, 9, nullptr, nullptr},
    {CeleronMDothanRule, 1100, 1249, 4, nullptr, nullptr},
    {CeleronMDothanRule, 1250, 1349, 5, nullptr, nullptr},
    {CeleronMDothanRule, 1350, 1449, 6, nullptr, nullptr},
    {CeleronMDothanRule, 1450, 1549, 7, nullptr, nullptr},
    {CeleronMDothanRule, 1550, 1649, 8, nullptr, nullptr},
    {CeleronMDothanRule, 1650, 1750, 9, nullptr, nullptr},

    {MobilePentium4Rule, 2700, 2899, 18, nullptr, nullptr},
    {MobilePentium4Rule, 2900, 3099, 32, nullptr, nullptr},
    {MobilePentium4Rule, 3100, 3249, 38, nullptr, nullptr},
    {MobilePentium4Rule, 3250, 3349, 48, nullptr, nullptr},
    {MobilePentium4Rule, 3350, 3600, 52, nullptr, nullptr},

    {PentiumMDothanRule, 1450, 1549, 1, nullptr, nullptr},
    {PentiumMDothanRule, 1550, 1649, 2, nullptr, nullptr},
    {PentiumMDothanRule, 1650, 1749, 3, nullptr, nullptr},
    {PentiumMDothanRule, 1750, 1849, 4, nullptr, nullptr},
    {PentiumMDothanRule, 1850, 1949, 5, nullptr, nullptr},
    {PentiumMDothanRule, 1950, 2049, 6, nullptr, nullptr},
    {PentiumMDothanRule, 2050, 2149, 7, nullptr, nullptr},
    {PentiumMDothanRule, 2150, 2299, 8, nullptr, nullptr},
    {PentiumMDothanRule, 2300, 2800, 9, nullptr, nullptr},
    {PentiumMDothanXdRule, 1450, 1549, 1, nullptr, nullptr},
    {PentiumMDothanXdRule, 1550, 1649, 2, nullptr, nullptr},
    {PentiumMDothanXdRule, 1650, 1749, 3, nullptr, nullptr},
    {PentiumMDothanXdRule, 1750, 1849, 4, nullptr, nullptr},
    {PentiumMDothanXdRule, 1850, 1949, 5, nullptr, nullptr},
    {PentiumMDothanXdRule, 1950, 2049, 6, nullptr, nullptr},
    {PentiumMDothanXdRule, 2050, 2149, 7, nullptr, nullptr},
    {PentiumMDothanXdRule, 2150, 2299, 8, nullptr, nullptr},
    {PentiumMDothanXdRule, 2300, 2800, 9, nullptr, nullptr},

    {CoreSoloDuoRule, 1000, 1749, 3, nullptr, nullptr},
    {CoreSoloDuoRule, 1750, 1899, 4, nullptr, nullptr},
    {CoreSoloDuoRule, 1900, 2099, 5, nullptr, nullptr},
    {CoreSoloDuoRule, 2100, 2200, 6, nullptr, nullptr},
};

const TClockRange* FindRange(TModelNumberRule rule, uint32_t clock) {
    for (const TClockRange& range : ClockRanges)
        if (range.Rule == rule && clock >= range.Low && clock <= range.High) return &range;
    return nullptr;
}

// The number written by the first three characters (fewer in a shorter text);
// false when they are not all decimal digits.
bool LeadingNumber(const std::string& text, unsigned& number) {
    const size_t length = text.size() < 3 ? text.size() : 3;
    if (length == 0) return false;
    number = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        number = number * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

bool IsCoreStem(const std::string& stem) {
    if (stem.size() != 5 || stem[0] != 'T') return false;
    for (size_t i = 1; i < 5; ++i)
        if (!std::isdigit(static_cast<unsigned char>(stem[i]))) return false;
    return true;
}

std::string RefineIntel(const std::string& stem, uint32_t clock, TModelNumberRule rule) {
    if (stem.empty() || rule == IntelNoNumber) return "";
    unsigned number = 0;
    if (!LeadingNumber(stem, number)) {
        // Core Solo/Duo stems "T1000"/"T2000": the step counts in hundreds of the number.
        if (rule != CoreSoloDuoRule || !IsCoreStem(stem)) return stem;
        const TClockRange* range = FindRange(rule, clock);
        const unsigned step = range ? range->Step : 0;
        return stem.substr(0, 1) + std::to_string(std::stoul(stem.substr(1)) + 100 * step);
    }
    if (number == 0) return "";
    if (stem == "955") return stem;

    std::string working = stem;
    unsigned step = 0;
    if (const TClockRange* range = FindRange(rule, clock)) {
        step = range->Step;
        if (range->Stem) working = stem.find('J') != std::string::npos ? range->StemWithJ : range->Stem;
    }
    if (rule == CeleronMBaniasRule && step != 0) step -= 3;
    if (rule == PentiumMDothanXdRule) step += 1;
    if (step < 10) step *= 10;

    LeadingNumber(working, number);
    if (number >= 3 && number <= 9) {
        working = std::to_string(number * 100);
        number *= 100;
    }
    return std::to_string(number + step) + (working.size() > 3 ? working.substr(3) : "");
}

std::string RefineAmd(const std::string& stem, uint32_t clock, TModelNumberRule rule) {
    switch (rule) {
    case AmdRatingFromBrand:
        return stem;
    case AmdClockNumber:
        return std::to_string(clock);
    case AmdRatingFromClock: {
        if (clock >= 1820) return "";
        const double rating = std::nearbyint((clock * 1.5 - 500) / 100) * 100;
        // Slow or unknown (0) clocks give no rating rather than "-500+" or "0+".
        if (rating <= 0) return "";
        return std::to_string(static_cast<long long>(rating)) + "+";
    }
    default:
        return "";
    }
}

}  // namespace

uint32_t RefinementClock(const TCPUSpeed& speed) { return speed.MaxMHz != 0 ? speed.MaxMHz : speed.MeasuredMHz; }

std::string RefineModelNumber(const std::string& stem, const TCPUSpeed& speed, TModelNumberRule rule) {
    if (rule < 0) return "";
    if (rule < AmdRatingFromBrand) return RefineIntel(stem, RefinementClock(speed), rule);
    return RefineAmd(stem, RefinementClock(speed), rule);
}
