// The processor clock: time-stamp counter against the high-resolution counter,
// the power information's maximum, and the nominal value shown to the user.
#pragma once
#include <cstdint>
#include <string>

#include "cpu/CPI.h"

struct TCPUSpeed {
    uint32_t MeasuredMHz = 0;
    std::string SpeedText;
    uint32_t CurrentMHz = 0;
    uint32_t MaxMHz = 0;
};

// Counter readings around the measuring sleep: time-stamp counter, then
// performance counter, before and after, then the performance frequency.
struct TClockReadings {
    uint64_t Tsc0 = 0, Tsc1 = 0;
    int64_t Counter0 = 0, Counter1 = 0;
    int64_t Frequency = 0;
    // The platform's status: a counter or frequency query that failed (its value then unread).
    bool CounterFailed = false, FrequencyFailed = false;
};

// The measured clock in MHz, rounded to the nearest integer (halves to even);
// 0 when the readings cannot give a clock (a failed query, no frequency, no interval).
uint32_t MeasureMHz(const TClockReadings& clock);

// The clock moved to the nearest nominal ending (..00, 20, 33, 50, 60, 66, 80, 90).
uint32_t SnapToNominalMHz(uint32_t mhz);

// The user's decimal separator as the locale answered: the platform's status (0 when
// read) and the text read.
struct TDecimalSeparatorReading {
    uint32_t Status = 0;
    std::string Text;
};

// The separator the speed text shows: the user's own, or a full stop where the locale
// failed to answer or answered with nothing.
std::string ShownDecimalSeparator(const TDecimalSeparatorReading& reading);

// "N MHz", or above 1000 MHz "G.GG GHz" with the given decimal separator
// (a full stop for the empty one, as ShownDecimalSeparator).
std::string FormatSpeedText(uint32_t shownMHz, const std::string& decimalSeparator);

TCPUSpeed GetCPUSpeed(const TClockReadings& clock, const TPowerReading& power, const std::string& decimalSeparator);
