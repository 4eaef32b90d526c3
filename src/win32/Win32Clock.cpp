#include "win32/Win32Clock.h"

#include <windows.h>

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
    TSystemTime t;
    t.Year = now.wYear;
    t.Month = now.wMonth;
    t.DayOfWeek = now.wDayOfWeek;
    t.Day = now.wDay;
    t.Hour = now.wHour;
    t.Minute = now.wMinute;
    t.Second = now.wSecond;
    t.Milliseconds = now.wMilliseconds;
    return t;
}
