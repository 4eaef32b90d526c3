// What the date-time code needs from the platform: the zone and the wall clock.
#pragma once
#include <cstdint>

// The platform's broken-down time layout.
struct TSystemTime {
    uint16_t Year = 0, Month = 0, DayOfWeek = 0, Day = 0;
    uint16_t Hour = 0, Minute = 0, Second = 0, Milliseconds = 0;
};

// Result codes of GetTimeZoneInformation; any other code is a failure.
constexpr uint32_t TimeZoneIdUnknown = 0, TimeZoneIdStandard = 1, TimeZoneIdDaylight = 2;

// What GetTimeZoneInformation reports: its result code and the three biases.
struct TTimeZoneReading {
    uint32_t Code = 0xFFFFFFFF;
    int32_t Bias = 0, StandardBias = 0, DaylightBias = 0;
};

class TClock {
public:
    virtual ~TClock() = default;
    virtual TTimeZoneReading ReadTimeZone() = 0;
    virtual TSystemTime LocalTime() = 0;
};
