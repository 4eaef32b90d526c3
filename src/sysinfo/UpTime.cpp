#include "sysinfo/UpTime.h"

uint32_t CounterSeconds(const TUptimeReading& reading) {
    if (!reading.FrequencyOk || reading.CounterFailed || reading.Frequency <= 0) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(reading.Counter / reading.Frequency));
}

uint32_t TickSeconds(const TUptimeReading& reading) { return reading.TickCount / 1000u; }

TUptime SplitUptime(uint32_t s) {
    TUptime u;
    u.Days = s / 86400u;
    u.Hours = s % 86400u / 3600u;
    u.Minutes = s % 86400u % 3600u / 60u;
    u.Seconds = s % 60u;
    return u;
}

TUptime UptimeOf(bool isNT, const TUptimeReading& reading) {
    return SplitUptime(isNT ? CounterSeconds(reading) : TickSeconds(reading));
}
