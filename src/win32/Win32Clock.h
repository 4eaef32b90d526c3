// The real clock: the platform's time-zone information and local wall clock.
#pragma once
#include <windows.h>

#include "datetime/Clock.h"

class TWin32Clock : public TClock {
public:
    TTimeZoneReading ReadTimeZone() override;
    TSystemTime LocalTime() override;
};

// The platform's broken-down time and ours hold the same eight fields.
SYSTEMTIME ToSystemTime(const TSystemTime& t);
TSystemTime FromSystemTime(const SYSTEMTIME& s);
