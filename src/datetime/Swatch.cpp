#include "datetime/Swatch.h"

#include <cstdint>
#include <cstdio>

#include "datetime/DateTime.h"

std::string FormatSwatchTime(const std::string& text) {
    const TSystemTime t = DecodeDateTimeFields(RfcToUtc(text));
    // Biel Mean Time is UTC+1 all year round.
    const int32_t ms = (t.Hour * 3600 + t.Minute * 60 + t.Second + 3600) * 1000;
    double beats = ms / 86400.0;
    if (beats >= 1000) beats -= 1000;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "@%.3d", static_cast<int>(beats));
    return buffer;
}
