// Completes a processor number (or performance rating) from the clock.
#pragma once
#include <cstdint>
#include <string>

#include "cpu/CPUSpeed.h"

// How the naming asks for the processor number to be completed from the clock.
// Intel rules are below 30, AMD rules 30 and above; the values are the record's.
enum TModelNumberRule : int8_t {
    NoModelNumberRule = -1,  // the number stays as the naming left it
    IntelNoNumber = 0,  // an Intel processor without a number: empty
    CeleronDRule = 1,  // Celeron D and Celeron 4: 3x0, 3x5
    Pentium4NoHtRule = 2,  // Pentium 4 without HT: 5x5, 511, 519J/K
    Pentium4HtRule = 3,  // Pentium 4 with HT: 5x0
    Pentium4SixHundredRule = 4,  // Pentium 4 6x0, Pentium D 8x0/9x0, Cedar Mill 6x1/6x3
    CeleronMBaniasRule = 5,  // Celeron M 3x0 on Banias
    CeleronMDothanRule = 6,  // Celeron M 3x0 on Dothan, mobile Celeron 4
    MobilePentium4Rule = 7,  // Mobile Pentium 4 5x8
    PentiumMBaniasRule = 8,  // Pentium M on Banias: 705
    PentiumMDothanRule = 9,  // Pentium M on Dothan: 7x5
    PentiumMDothanXdRule = 10,  // Pentium M on Dothan with XD: 7x0
    CoreSoloDuoRule = 11,  // Core Solo and Duo: T1x00, T2x00
    AmdRatingFromBrand = 30,  // the rating the brand string spells
    AmdClockNumber = 31,  // the clock in MHz
    AmdRatingFromClock = 32,  // the rating that the clock gives
};

// The clock the rules read: the reported maximum when known, else the raw measurement.
uint32_t RefinementClock(const TCPUSpeed& speed);

// Stem and rule come from the naming.
std::string RefineModelNumber(const std::string& stem, const TCPUSpeed& speed, TModelNumberRule rule);
