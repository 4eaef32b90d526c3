/*
 * Finds the Windows install date in the registry and renders it. GetInstallDate tries
 * FirstInstallDateTime in the OS class's key (Unix seconds on NT, packed DOS bytes otherwise),
 * then InstallDate as Unix seconds; the converters make a date-time value of either, which the
 * format and age functions turn into token texts.
 */
#include "sysinfo/InsDate.h"

#include <cmath>
#include <cstdio>

#include "sysinfo/NumWinVer.h"

namespace {

// Date word 0x0021 (1 Jan 1980), time word 0.
constexpr uint32_t DosPackedPreset = 0x00210000u;

std::string TwoDigits(unsigned n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u", n);
    return text;
}

std::string DayMonthYear(const TSystemTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u", unsigned(t.Day), unsigned(t.Month), unsigned(t.Year));
    return text;
}

std::optional<TDateTime> FromUnixValue(const TRegValue& value) {
    uint32_t seconds;
    if (!RegDWord(value, seconds)) return std::nullopt;
    return UnixSecondsToDate(seconds);
}

}  // namespace

// Seconds go onto the epoch's day count in seconds, then back to days: 86,400 seconds gives
// 25570.0, 2 Jan 1970.
TDateTime UnixSecondsToDate(uint32_t seconds) {
    return (UnixEpochDate * 86400.0 + static_cast<double>(seconds)) / 86400.0;
}

std::optional<TDateTime> DosPackedToDate(uint32_t packed) {
    // Date word: 7 bits of years since 1980, 4 of month, 5 of day; time word: 5 bits of hour, 6 of
    // minute, 5 of seconds halved. The preset decodes to 1 Jan 1980 00:00:00.
    const uint32_t date = packed >> 16, time = packed & 0xFFFFu;
    const int year = 1980 + static_cast<int>(date >> 9);
    const int month = static_cast<int>(date >> 5 & 15), day = static_cast<int>(date & 31);
    const int hour = static_cast<int>(time >> 11), minute = static_cast<int>(time >> 5 & 63);
    const int second = static_cast<int>(time & 31) * 2;
    // Field values the bits allow but a clock doesn't, such as hour 31 or 62 seconds, give
    // nothing.
    if (!IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return EncodeDateTime(year, month, day, hour, minute, second, 0);
}

std::optional<uint32_t> DosPackedFromBytes(const std::string& bytes) {
    if (bytes.size() > 4) return std::nullopt;
    uint32_t packed = DosPackedPreset;
    // Byte i replaces bits 8i to 8i+7, little-endian, so two bytes set only the time word and the
    // date stays 1 Jan 1980; no bytes give the preset itself.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint32_t shift = static_cast<uint32_t>(8 * i);
        packed = (packed & ~(0xFFu << shift)) | static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << shift;
    }
    return packed;
}

std::optional<TDateTime> GetInstallDate(TRegistryView& registry, TOSClass osClass, double localBiasDays) {
    // Unknown is not an NT class, so a failed version query reads the 9x key.
    const bool nt = IsNTClass(osClass);
    std::unique_ptr<TRegKey> key = registry.OpenLocalMachine(nt ? NtCurrentVersionKey : W9xCurrentVersionKey);
    if (!key) return std::nullopt;
    // A value of a type or size other than expected counts as absent, and so
    // does a packed date that is no date: the next value is tried.
    const TRegValue first = key->ReadValue("FirstInstallDateTime");
    if (nt) {
        if (auto date = FromUnixValue(first)) return date;
    } else if (RegValuePresent(first) && first.Type == RegTypeBinary) {
        if (auto packed = DosPackedFromBytes(first.Data))
            if (auto date = DosPackedToDate(*packed)) return *date - localBiasDays;
    }
    return FromUnixValue(key->ReadValue("InstallDate"));
}

std::string FormatInstallDate(char selector, const std::optional<TDateTime>& date, TDateFormats& formats) {
    if (!date) return {};
    TSystemTime t;
    // A value that does not decode to calendar fields gives the empty text as well.
    if (!TryDecodeDateTimeFields(*date, t)) return {};
    switch (selector) {
    case 'l':
        return formats.LongDate(t) + ", " + formats.LongTime(t);
    case 'o':
        return DayMonthYear(t);
    case 's':
        // Exactly midnight, milliseconds included, shows the short date alone.
        if (t.Hour == 0 && t.Minute == 0 && t.Second == 0 && t.Milliseconds == 0) return formats.ShortDate(t);
        return formats.ShortDate(t) + " " + formats.LongTime(t);
    default:
        return DayMonthYear(t) + ", " + TwoDigits(t.Hour) + ":" + TwoDigits(t.Minute) + ":" + TwoDigits(t.Second);
    }
}

std::string FormatInstallAge(TDateTime now, const std::optional<TDateTime>& date) {
    if (!date) return {};
    // Rounded to the millisecond first: two moments a whole number of seconds
    // apart must not lose a second to the floating-point difference.
    const long double span = std::fabs(static_cast<long double>(now) - *date) * 86400.0L;
    // Beyond 1e15 seconds the millisecond count would near the 64-bit range of llround, so such
    // spans give the empty text.
    if (!std::isfinite(span) || span > 1e15L) return {};
    // Rounded to whole milliseconds, then truncated to seconds: a span of 59.9999999 s gives 60000
    // ms and so 60 s.
    const int64_t s = std::llround(span * 1000.0L) / 1000;
    // Whole 64-bit arithmetic: spans past 68 years still read right.
    const int64_t years = s / 31536000, afterYears = s % 31536000;
    const int64_t days = afterYears / 86400, hours = afterYears % 86400 / 3600;
    const int64_t minutes = afterYears % 3600 / 60, seconds = afterYears % 60;
    char text[160];
    if (years == 0)
        std::snprintf(text, sizeof text, "%lld days, %lld hours, %lld minutes, %lld seconds", (long long)days,
                      (long long)hours, (long long)minutes, (long long)seconds);
    else
        std::snprintf(text, sizeof text, "%lld years, %lld days, %lld hours, %lld minutes, %lld seconds",
                      (long long)years, (long long)days, (long long)hours, (long long)minutes, (long long)seconds);
    return text;
}
