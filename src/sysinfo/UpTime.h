// Time since Windows started, from the performance counter or the tick count.
#pragma once
#include <cstdint>

struct TUptime {
    uint32_t Days = 0, Hours = 0, Minutes = 0, Seconds = 0;
};

// What the platform's two clocks answer.
struct TUptimeReading {
    bool FrequencyOk = false;  // QueryPerformanceFrequency succeeded
    int64_t Frequency = 0;
    int64_t Counter = 0;
    uint32_t TickCount = 0;  // milliseconds, wrapping after about 49.7 days
    bool CounterFailed = false;  // QueryPerformanceCounter failed; Counter unread
};

// Low 32 bits of counter / frequency; 0 when either query failed or the frequency is not positive.
uint32_t CounterSeconds(const TUptimeReading& reading);
uint32_t TickSeconds(const TUptimeReading& reading);

TUptime SplitUptime(uint32_t seconds);

// NT systems count with the performance counter, all others with the tick count.
TUptime UptimeOf(bool isNT, const TUptimeReading& reading);
