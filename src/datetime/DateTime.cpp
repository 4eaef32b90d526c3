#include "datetime/DateTime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/Tools.h"

namespace {

const char WeekdayNames[] = "SunMonTueWedThuFriSat";
const char MonthNames[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// Day number of 1 Jan 1970 counted from 30 Dec 1899.
constexpr int64_t UnixEpochDay = 25569;
constexpr int64_t MSecsPerDay = 86400000;

// Beyond this no 16-bit year can be reached; keeps the casts below defined.
constexpr double DecodeLimit = 1.0e8;

struct TZoneName {
    const char* Name;
    int32_t Bias;
};

const TZoneName NamedZones[] = {
    {"GMT", 0},   {"UT", 0},    {"Z", 0},     {"EST", 300}, {"EDT", 240}, {"CST", 360}, {"CDT", 300},
    {"MST", 420}, {"MDT", 360}, {"PST", 480}, {"PDT", 420}, {"A", 60},    {"B", 120},   {"C", 180},
    {"D", 240},   {"E", 300},   {"F", 360},   {"G", 420},   {"H", 480},   {"I", 540},   {"K", 600},
    {"L", 660},   {"M", 720},   {"N", -60},   {"O", -120},  {"P", -180},  {"Q", -240},  {"R", -300},
    {"S", -360},  {"T", -420},  {"U", -480},  {"V", -540},  {"W", -600},  {"X", -660},  {"Y", -720},
};

// Up to count bytes from a 0-based position; empty past the end.
std::string Copy(const std::string& text, size_t pos, size_t count) {
    if (pos >= text.size()) return std::string();
    return text.substr(pos, count);
}

// Everything after the first space, trimmed; the text itself when there is none.
std::string AfterBlank(const std::string& s, size_t blank) {
    if (blank == std::string::npos) return TrimBlanks(s);
    return TrimBlanks(s.substr(blank + 1));
}

// The text before the first space; empty when there is none.
std::string BeforeBlank(const std::string& s, size_t blank) {
    if (blank == std::string::npos) return std::string();
    return s.substr(0, blank);
}

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int64_t DaysFromCivil(int64_t year, int month, int day) {
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = month > 2 ? month - 3 : month + 9;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + UnixEpochDay;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    const int64_t z = days - UnixEpochDay + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

bool IsValidDate(int64_t year, int64_t month, int64_t day) {
    static const int MonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    int64_t length = MonthLengths[month - 1];
    if (month == 2 && IsLeapYear(year)) length = 29;
    return day <= length;
}

int DayOfWeek(int64_t days) {
    // 30 Dec 1899 was a Saturday.
    return static_cast<int>(((days + 6) % 7 + 7) % 7);
}

long double ToLinearDays(TDateTime value) {
    const double day = std::trunc(value);
    return static_cast<long double>(day) + std::fabs(value - day);
}

TDateTime FromLinearDays(long double days) {
    if (!(days < 0)) return static_cast<double>(days);
    const long double day = std::floor(days);
    const long double time = days - day;
    const double value = static_cast<double>(day - time);
    // A time that rounds up to a whole day belongs to the next day.
    if (value <= static_cast<double>(day - 1)) return static_cast<double>(day + 1) + 0.0;
    return value;
}

double TimeOfDayFraction(int hour, int minute, int second, int milliseconds) {
    const int64_t ms = static_cast<int64_t>(hour) * 3600000 + static_cast<int64_t>(minute) * 60000 +
                       static_cast<int64_t>(second) * 1000 + milliseconds;
    return static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
}

TDateTime EncodeDateTime(int64_t year, int month, int day, int hour, int minute, int second, int milliseconds) {
    const int64_t days = DaysFromCivil(year, month, day);
    const double time = TimeOfDayFraction(hour, minute, second, milliseconds);
    if (days >= 0) return static_cast<double>(days) + time;
    return static_cast<double>(days) - time;
}

bool TryStrictInt(const std::string& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size()) return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL) return false;  // stop before any overflow
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (result > 2147483647LL) return false;
    value = static_cast<int32_t>(result);
    return true;
}

double MinutesToDays(int32_t minutes) { return static_cast<double>(minutes) / 60.0 / 24.0; }

std::string BiasToZone(int32_t bias) {
    if (bias == 0) return "GMT";
    const long long magnitude = std::llabs(static_cast<long long>(bias));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%c%.2lld%.2lld", bias < 0 ? '+' : '-', magnitude / 60, magnitude % 60);
    return buffer;
}

int32_t ZoneToBias(const std::string& zone) {
    if (zone.empty()) return 0;
    if (zone[0] == '+' || zone[0] == '-') {
        int32_t hours = 0, minutes = 0;
        if (!TryStrictInt(Copy(zone, 1, 2), hours)) hours = 0;
        if (!TryStrictInt(Copy(zone, 3, 2), minutes)) minutes = 0;
        int32_t total = hours * 60 + minutes;  // two digits each: no overflow
        if (total < 0 || total >= 1440) total = 0;
        return zone[0] == '+' ? -total : total;
    }
    const std::string upper = AsciiUpper(zone);
    for (const TZoneName& named : NamedZones)
        if (upper == named.Name) return named.Bias;
    return 0;
}

bool TryDecodeDateTimeFields(TDateTime value, TSystemTime& fields) {
    fields = TSystemTime();
    if (!std::isfinite(value) || std::fabs(value) > DecodeLimit) return false;
    const double wholeDay = std::trunc(value);
    const double time = std::fabs(value - wholeDay);
    int64_t day = static_cast<int64_t>(wholeDay);
    int64_t ms = std::llround(static_cast<long double>(time) * MSecsPerDay);
    if (ms >= MSecsPerDay) {
        ++day;
        ms -= MSecsPerDay;
    }
    int64_t year = 0;
    int month = 0, dayOfMonth = 0;
    CivilFromDays(day, year, month, dayOfMonth);
    if (year < 0 || year > 0xFFFF) return false;
    fields.Year = static_cast<uint16_t>(year);
    fields.Month = static_cast<uint16_t>(month);
    fields.DayOfWeek = static_cast<uint16_t>(DayOfWeek(day));
    fields.Day = static_cast<uint16_t>(dayOfMonth);
    fields.Hour = static_cast<uint16_t>(ms / 3600000);
    fields.Minute = static_cast<uint16_t>(ms / 60000 % 60);
    fields.Second = static_cast<uint16_t>(ms / 1000 % 60);
    fields.Milliseconds = static_cast<uint16_t>(ms % 1000);
    return true;
}

TSystemTime DecodeDateTimeFields(TDateTime value) {
    TSystemTime fields;
    TryDecodeDateTimeFields(value, fields);
    return fields;
}

std::string FormatRfcDateTime(const std::string& zone, TDateTime utc) {
    const std::string zoneText = zone.empty() ? std::string("GMT") : zone;
    const TDateTime local =
        FromLinearDays(ToLinearDays(utc) - static_cast<long double>(MinutesToDays(ZoneToBias(zoneText))));
    TSystemTime f;
    if (!TryDecodeDateTimeFields(local, f)) return std::string();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3s, %.2d %.3s %.4d %.2d:%.2d:%.2d ", WeekdayNames + 3 * f.DayOfWeek, f.Day,
                  MonthNames + 3 * (f.Month - 1), f.Year, f.Hour, f.Minute, f.Second);
    return buffer + zoneText;
}

TDateTime ParseRfcDateTime(const std::string& text, TDateTime defaultValue) {
    std::string s = TrimBlanks(text);
    if (s.empty()) return defaultValue;

    // A weekday name (not checked) ends at a comma among the first nine characters.
    const size_t comma = s.find(',');
    if (comma != std::string::npos && comma < 9) s = TrimBlanks(s.substr(comma + 1));

    size_t blank = s.find(' ');
    int32_t day = 0;
    if (!TryStrictInt(BeforeBlank(s, blank), day)) return defaultValue;
    s = AfterBlank(s, blank);

    // Never rejected: an unknown name means January.
    blank = s.find(' ');
    const std::string monthText = AsciiUpper(BeforeBlank(s, blank));
    static const std::string monthNamesUpper = AsciiUpper(MonthNames);
    const size_t found = monthText.empty() ? std::string::npos : monthNamesUpper.find(monthText);
    const int month = found == std::string::npos ? 1 : static_cast<int>(found / 3) + 1;
    s = AfterBlank(s, blank);

    blank = s.find(' ');
    int32_t yearText = 0;
    if (!TryStrictInt(BeforeBlank(s, blank), yearText)) return defaultValue;
    int64_t year = yearText;
    if (year < 100) year += year < 50 ? 2000 : 1900;
    s = AfterBlank(s, blank);

    blank = s.find(' ');
    std::string time, zone;
    if (blank == std::string::npos) {
        time = s;
    } else {
        time = TrimBlanks(s.substr(0, blank));
        zone = AsciiUpper(TrimBlanks(s.substr(blank + 1, 32)));
    }
    if (time.find(':') == 1) time = "0" + time;

    // Fixed positions; the separators themselves are never looked at.
    int32_t hour = 0, minute = 0, second = 0;
    if (!TryStrictInt(Copy(time, 0, 2), hour) || !TryStrictInt(Copy(time, 3, 2), minute) ||
        !TryStrictInt(Copy(time, 6, 2), second))
        return defaultValue;

    if (!IsValidDate(year, month, day)) return defaultValue;
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60) return defaultValue;

    const long double sum = static_cast<long double>(DaysFromCivil(year, month, day)) +
                            static_cast<long double>(MinutesToDays(ZoneToBias(zone))) +
                            static_cast<long double>(TimeOfDayFraction(hour, minute, second, 0));
    return FromLinearDays(sum);
}

TDateTime RfcToUtc(const std::string& text) { return ParseRfcDateTime(text, RfcDefaultDate); }

int32_t LocalBiasFrom(const TTimeZoneReading& reading) {
    // Wrap-around like the platform's own 32-bit sum, without signed overflow.
    auto sum = [&](int32_t extra) {
        return static_cast<int32_t>(static_cast<uint32_t>(reading.Bias) + static_cast<uint32_t>(extra));
    };
    switch (reading.Code) {
    case TimeZoneIdUnknown:
        return reading.Bias;
    case TimeZoneIdStandard:
        return sum(reading.StandardBias);
    case TimeZoneIdDaylight:
        return sum(reading.DaylightBias);
    default:
        return 0;
    }
}

int32_t GetLocalBias(TClock& clock) { return LocalBiasFrom(clock.ReadTimeZone()); }

double GetLocalBiasDays(TClock& clock) { return MinutesToDays(GetLocalBias(clock)); }

std::string LocalZone(TClock& clock) { return BiasToZone(GetLocalBias(clock)); }

std::optional<TDateTime> LocalNow(TClock& clock) {
    const TSystemTime t = clock.LocalTime();
    if (!IsValidDate(t.Year, t.Month, t.Day) || t.Hour > 23 || t.Minute > 59 || t.Second > 59 || t.Milliseconds > 999)
        return std::nullopt;
    return EncodeDateTime(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Milliseconds);
}

TDateTime NowUtc(TClock& clock) {
    const std::optional<TDateTime> local = LocalNow(clock);
    if (!local) return RfcDefaultDate;
    return FromLinearDays(ToLinearDays(*local) + static_cast<long double>(GetLocalBiasDays(clock)));
}

std::string CurrentRfcDateTime(TClock& clock) {
    const std::string zone = LocalZone(clock);
    return FormatRfcDateTime(zone, NowUtc(clock));
}
