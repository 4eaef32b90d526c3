// Completes a processor number (or performance rating) from the clock.
#pragma once
#include <cstdint>
#include <string>

#include "cpu/CPUSpeed.h"

// The clock the rules read: the reported maximum when known, else the raw measurement.
uint32_t RefinementClock(const TCPUSpeed& speed);

// Stem and rule come from the naming; rules 0..29 are Intel's, 30 and above AMD's.
std::string RefineModelNumber(const std::string& stem, const TCPUSpeed& speed, int8_t rule);
