#include "win32/Win32Clock.h"

SYSTEMTIME ToSystemTime(const TSystemTime& t) {
    return SYSTEMTIME{t.Year, t.Month, t.DayOfWeek, t.Day, t.Hour, t.Minute, t.Second, t.Milliseconds};
}

TSystemTime FromSystemTime(const SYSTEMTIME& s) {
    return TSystemTime{s.wYear, s.wMonth, s.wDayOfWeek, s.wDay, s.wHour, s.wMinute, s.wSecond, s.wMilliseconds};
}

static_assert(TIME_ZONE_ID_UNKNOWN == TimeZoneIdUnknown && TIME_ZONE_ID_STANDARD == TimeZoneIdStandard &&
                  TIME_ZONE_ID_DAYLIGHT == TimeZoneIdDaylight,
              "the core's zone result codes");

TTimeZoneReading TWin32Clock::ReadTimeZone() {
    TIME_ZONE_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    TTimeZoneReading reading;
    reading.Code = GetTimeZoneInformation(&info);
    reading.Bias = info.Bias;
    reading.StandardBias = info.StandardBias;
    reading.DaylightBias = info.DaylightBias;
    return reading;
}

TSystemTime TWin32Clock::LocalTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FromSystemTime(now);
}
