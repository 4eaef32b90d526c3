#include "cpu/CPUSpeed.h"

#include <cmath>
#include <cstdio>
#include <limits>

uint32_t MeasureMHz(const TClockReadings& clock) {
    // Without a counter frequency or with a counter that did not advance there is no
    // elapsed time to divide by; a time-stamp counter that went back is no clock either.
    if (clock.CounterFailed || clock.FrequencyFailed) return 0;
    if (clock.Frequency <= 0 || clock.Counter1 <= clock.Counter0 || clock.Tsc1 < clock.Tsc0) return 0;
    const uint64_t ticks = static_cast<uint64_t>(clock.Counter1) - static_cast<uint64_t>(clock.Counter0);
    const long double seconds = static_cast<long double>(ticks) / static_cast<long double>(clock.Frequency);
    const long double mhz = static_cast<long double>(clock.Tsc1 - clock.Tsc0) / seconds / 1000000.0L;
    const long double rounded = std::nearbyintl(mhz);
    if (!(rounded < static_cast<long double>(std::numeric_limits<uint32_t>::max())))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(rounded);
}

uint32_t SnapToNominalMHz(uint32_t mhz) {
    static const uint32_t endings[] = {0, 20, 33, 50, 60, 66, 80, 90, 100};
    const uint32_t r = mhz % 100;
    size_t i = 1;
    while (!(r < endings[i])) ++i;
    const uint32_t lower = endings[i - 1], upper = endings[i];
    const uint32_t down = r - lower, up = upper - r;
    if (down < up || mhz > std::numeric_limits<uint32_t>::max() - up) return mhz - down;
    return mhz + up;
}

std::string ShownDecimalSeparator(const TDecimalSeparatorReading& reading) {
    return reading.Status != 0 || reading.Text.empty() ? "." : reading.Text;
}

std::string FormatSpeedText(uint32_t shownMHz, const std::string& decimalSeparator) {
    char text[32];
    if (shownMHz <= 1000) {
        std::snprintf(text, sizeof text, "%u MHz", static_cast<unsigned>(shownMHz));
        return text;
    }
    std::snprintf(text, sizeof text, "%.2f", shownMHz / 100.0 / 10.0);
    std::string ghz = text;
    // Whatever the C library wrote between units and hundredths, the user's own separator goes there.
    ghz.replace(ghz.size() - 3, 1, ShownDecimalSeparator({0, decimalSeparator}));
    return ghz + " GHz";
}

TCPUSpeed GetCPUSpeed(const TClockReadings& clock, const TPowerReading& power, const std::string& decimalSeparator) {
    TCPUSpeed speed;
    const TPowerMHz reported = QueryPowerMHz(power);
    speed.CurrentMHz = reported.Current;
    speed.MaxMHz = reported.Max;
    speed.MeasuredMHz = MeasureMHz(clock);
    const uint32_t base = speed.MeasuredMHz < speed.MaxMHz ? speed.MaxMHz : speed.MeasuredMHz;
    speed.SpeedText = FormatSpeedText(SnapToNominalMHz(base), decimalSeparator);
    return speed;
}
