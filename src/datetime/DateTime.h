// RFC-822 date-time texts, time-zone biases and the current UTC moment.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "datetime/Clock.h"

// Days since 30 Dec 1899, time of day as the fraction. Before that date the
// integer part is the (negative) day and the fraction still counts forward
// from that day's midnight: -1.25 is 29 Dec 1899 06:00.
using TDateTime = double;

// What RfcToUtc gives for a text it cannot read: 1 Jan 1980 00:00:00.
constexpr TDateTime RfcDefaultDate = 29221.0;

// Day number (days since 30 Dec 1899) of a proleptic Gregorian date. Any
// month/day pair is accepted arithmetically; check with IsValidDate first.
int64_t DaysFromCivil(int64_t year, int month, int day);

// The proleptic Gregorian date of a day number.
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day);

// Year 1-9999, month 1-12, day within the month.
bool IsValidDate(int64_t year, int64_t month, int64_t day);

// The weekday of a day number, Sunday = 0.
int DayOfWeek(int64_t days);

// Position on a plain time line (days, fraction = time) <-> stored value.
long double ToLinearDays(TDateTime value);
TDateTime FromLinearDays(long double days);

// Fraction of a day for a time of day.
double TimeOfDayFraction(int hour, int minute, int second, int milliseconds);

// Whole-day value of a valid date plus a time of day, honouring the
// convention for days before 30 Dec 1899.
TDateTime EncodeDateTime(int64_t year, int month, int day, int hour, int minute, int second, int milliseconds);

// Optional leading blanks, optional sign, decimal digits, nothing else; fails
// on anything outside the 32-bit range.
bool TryStrictInt(const std::string& text, int32_t& value);

double MinutesToDays(int32_t minutes);

std::string BiasToZone(int32_t bias);
int32_t ZoneToBias(const std::string& zone);

// Broken-down time, time of day rounded to the millisecond. Fails (false, all
// fields zero) for a value that is not finite or whose year does not fit the
// 16-bit field.
bool TryDecodeDateTimeFields(TDateTime value, TSystemTime& fields);
TSystemTime DecodeDateTimeFields(TDateTime value);

// Empty text for a moment that cannot be broken down.
std::string FormatRfcDateTime(const std::string& zone, TDateTime utc);
TDateTime ParseRfcDateTime(const std::string& text, TDateTime defaultValue);
TDateTime RfcToUtc(const std::string& text);

// The platform side, through the clock interface.
int32_t LocalBiasFrom(const TTimeZoneReading& reading);
int32_t GetLocalBias(TClock& clock);
double GetLocalBiasDays(TClock& clock);
std::string LocalZone(TClock& clock);
// The local wall clock as a date-time value; nothing for an impossible reading.
std::optional<TDateTime> LocalNow(TClock& clock);
// The same moment in UTC; an impossible wall-clock reading gives RfcDefaultDate.
TDateTime NowUtc(TClock& clock);
// The text SWATCH works on when it is given no argument.
std::string CurrentRfcDateTime(TClock& clock);
