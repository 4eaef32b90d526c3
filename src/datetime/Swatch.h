// Swatch Internet Time: the day in 1000 beats counted from midnight of UTC+1.
#pragma once
#include <string>

// "@" and three digits for an RFC-822 date-time; an unreadable text counts as
// 1 Jan 1980 00:00:00 UTC.
std::string FormatSwatchTime(const std::string& text);
