// The Windows install date from the registry, its four text forms and the
// time since installation.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "datetime/Clock.h"
#include "datetime/DateTime.h"
#include "sysinfo/NumWinVer.h"
#include "sysinfo/Registry.h"

// The date-time value of 1 Jan 1970 00:00:00.
constexpr double UnixEpochDate = 25569.0;

// Seconds since the Unix epoch, as stored by NT, without a zone adjustment. The
// count is unsigned: it reaches into 2106, not back to 1901.
TDateTime UnixSecondsToDate(uint32_t seconds);

// A packed DOS date-time (date in the high word); nothing for an invalid date or time.
std::optional<TDateTime> DosPackedToDate(uint32_t packed);

// The 9x value: bytes laid over the preset 1 Jan 1980 00:00:00; longer than 4 bytes is refused.
std::optional<uint32_t> DosPackedFromBytes(const std::string& bytes);

// Looks in the key of the OS class; nothing when no readable value gives a date.
// localBiasDays is taken off the 9x packed date, which is local time.
std::optional<TDateTime> GetInstallDate(TRegistryView& registry, TOSClass osClass, double localBiasDays);

// The user's locale formats, as the platform applies them.
class TDateFormats {
public:
    virtual ~TDateFormats() = default;
    virtual std::string LongDate(const TSystemTime& t) = 0;
    virtual std::string ShortDate(const TSystemTime& t) = 0;
    virtual std::string LongTime(const TSystemTime& t) = 0;
};

// "f" (and any unknown selector): dd/mm/yyyy, hh:nn:ss; "l" long date and time;
// "o" dd/mm/yyyy; "s" short date, and the long time unless at midnight.
// The empty text when no install date is known.
std::string FormatInstallDate(char selector, const std::optional<TDateTime>& date, TDateFormats& formats);

// "N days, ..." or "N years, N days, ..." between now and the install date (both
// local date-time values); the empty text when no install date is known.
std::string FormatInstallAge(TDateTime now, const std::optional<TDateTime>& date);
