// The real clock: the platform's time-zone information and local wall clock.
#pragma once
#include "datetime/Clock.h"

class TWin32Clock : public TClock {
public:
    TTimeZoneReading ReadTimeZone() override;
    TSystemTime LocalTime() override;
};
