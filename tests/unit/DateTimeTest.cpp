#include "datetime/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <vector>
#include "support/DataLines.h"

namespace {

const double Sentinel = 12345.678;  // a default the parser never produces

// The Gregorian calendar written out here, independent of the code under test.
bool InGregorianCalendar(int64_t year, int month, int day) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

struct TFields {
    int Year, Month, Day, Hour, Minute, Second;
};

void ExpectFields(TDateTime value, const TFields& want, const std::string& context) {
    TSystemTime t;
    ASSERT_TRUE(TryDecodeDateTimeFields(value, t)) << context;
    EXPECT_EQ(want.Year, t.Year) << context;
    EXPECT_EQ(want.Month, t.Month) << context;
    EXPECT_EQ(want.Day, t.Day) << context;
    EXPECT_EQ(want.Hour, t.Hour) << context;
    EXPECT_EQ(want.Minute, t.Minute) << context;
    EXPECT_EQ(want.Second, t.Second) << context;
    EXPECT_EQ(0, t.Milliseconds) << context;
}

// Whole seconds on a plain time line, for comparing moments.
long long SecondOf(TDateTime value) { return std::llround(ToLinearDays(value) * 86400.0L); }

class TFakeClock : public TClock {
public:
    TTimeZoneReading Zone;
    TSystemTime Local;
    int ZoneReads = 0;
    TTimeZoneReading ReadTimeZone() override {
        ++ZoneReads;
        return Zone;
    }
    TSystemTime LocalTime() override { return Local; }
};

TSystemTime Wall(int y, int mo, int d, int h, int mi, int s, int ms) {
    TSystemTime t;
    t.Year = y;
    t.Month = mo;
    t.Day = d;
    t.Hour = h;
    t.Minute = mi;
    t.Second = s;
    t.Milliseconds = ms;
    return t;
}

}  // namespace

// ---- civil dates -----------------------------------------------------------

TEST(CivilDate, KnownDays) {
    struct {
        int Year, Month, Day;
        int64_t Days;
        int Weekday;
    } cases[] = {
        {1899, 12, 30, 0, 6},       {1899, 12, 29, -1, 5},   {1899, 12, 31, 1, 0},     {1980, 1, 1, 29221, 2},
        {1970, 1, 1, 25569, 4},     {2026, 12, 8, 46364, 2}, {2000, 2, 29, 36585, 2},  {1, 1, 1, -693593, 1},
        {9999, 12, 31, 2958465, 5}, {1800, 1, 1, -36522, 3}, {2049, 12, 31, 54788, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Days, DaysFromCivil(c.Year, c.Month, c.Day)) << c.Year << "-" << c.Month << "-" << c.Day;
        int64_t y = 0;
        int m = 0, d = 0;
        CivilFromDays(c.Days, y, m, d);
        EXPECT_EQ(c.Year, y);
        EXPECT_EQ(c.Month, m);
        EXPECT_EQ(c.Day, d);
        EXPECT_EQ(c.Weekday, DayOfWeek(c.Days));
    }
}

TEST(CivilDate, EveryDayFromYear1To9999RoundTrips) {
    const int64_t first = DaysFromCivil(1, 1, 1);
    const int64_t last = DaysFromCivil(9999, 12, 31);
    int64_t py = 0;
    int pm = 0, pd = 0;
    CivilFromDays(first - 1, py, pm, pd);
    ASSERT_EQ(0, py);
    ASSERT_EQ(12, pm);
    ASSERT_EQ(31, pd);
    for (int64_t days = first; days <= last; ++days) {
        int64_t y = 0;
        int m = 0, d = 0;
        CivilFromDays(days, y, m, d);
        ASSERT_TRUE(InGregorianCalendar(y, m, d)) << days;
        ASSERT_EQ(days, DaysFromCivil(y, m, d)) << days;
        // Consecutive days: next day of the month, or the first of the next month/year.
        const bool nextDay = y == py && m == pm && d == pd + 1;
        const bool nextMonth = y == py && m == pm + 1 && d == 1 && !InGregorianCalendar(py, pm, pd + 1);
        const bool nextYear = y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << days;
        ASSERT_EQ((DayOfWeek(days - 1) + 1) % 7, DayOfWeek(days));
        py = y;
        pm = m;
        pd = d;
    }
}

TEST(CivilDate, Validity) {
    struct {
        int64_t Year, Month, Day;
        bool Valid;
    } cases[] = {
        {2000, 2, 29, true},  {1900, 2, 29, false}, {2024, 2, 29, true},  {2026, 2, 29, false},
        {2026, 2, 28, true},  {2026, 4, 31, false}, {2026, 12, 31, true}, {2026, 13, 1, false},
        {2026, 0, 1, false},  {2026, 1, 0, false},  {0, 1, 1, false},     {1, 1, 1, true},
        {9999, 12, 31, true}, {10000, 1, 1, false}, {-5, 1, 1, false},    {2026, 1, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Valid, IsValidDate(c.Year, c.Month, c.Day)) << c.Year << "-" << c.Month << "-" << c.Day;
}

// ---- date-time values ------------------------------------------------------

TEST(DateTimeValue, NegativeDaysCountTheTimeForward) {
    EXPECT_EQ(-1.25, EncodeDateTime(1899, 12, 29, 6, 0, 0, 0));
    EXPECT_EQ(0.25, EncodeDateTime(1899, 12, 30, 6, 0, 0, 0));
    EXPECT_EQ(29221.0, EncodeDateTime(1980, 1, 1, 0, 0, 0, 0));
    EXPECT_EQ(-0.75L, ToLinearDays(-1.25));
    EXPECT_EQ(-1.25, FromLinearDays(-0.75L));
    EXPECT_EQ(-2.5, FromLinearDays(-1.5L));
    // A time just short of midnight that rounds to a whole day goes to the next day.
    EXPECT_EQ(0.0, FromLinearDays(-1.0e-30L));
    EXPECT_EQ(-1.0, FromLinearDays(-1.0L - 1.0e-30L));
}

TEST(DateTimeValue, EncodeDecodeEveryDayFromYear1To9999) {
    // The dates come from the calendar written out here, stepped a day at a time from
    // Monday 1 Jan 0001 (day -693593) to Friday 31 Dec 9999 (day 2958465).
    int64_t y = 1;
    int m = 1, d = 1, weekday = 1;
    for (int64_t days = -693593; days <= 2958465; ++days) {
        const int64_t ms = (days * 7919 + 123457) % 86400000 + (days < 0 ? 86400000 : 0);
        const int msOfDay = static_cast<int>(ms % 86400000);
        const TDateTime v =
            EncodeDateTime(y, m, d, msOfDay / 3600000, msOfDay / 60000 % 60, msOfDay / 1000 % 60, msOfDay % 1000);
        ASSERT_EQ(days, static_cast<int64_t>(std::trunc(v))) << days;
        TSystemTime t;
        ASSERT_TRUE(TryDecodeDateTimeFields(v, t)) << days;
        ASSERT_EQ(y, t.Year) << days;
        ASSERT_EQ(m, t.Month) << days;
        ASSERT_EQ(d, t.Day) << days;
        ASSERT_EQ(weekday, t.DayOfWeek) << days;
        ASSERT_EQ(msOfDay, t.Hour * 3600000 + t.Minute * 60000 + t.Second * 1000 + t.Milliseconds) << days;
        weekday = (weekday + 1) % 7;
        if (InGregorianCalendar(y, m, d + 1)) {
            ++d;
        } else if (m < 12) {
            ++m, d = 1;
        } else {
            ++y, m = 1, d = 1;
        }
    }
    EXPECT_EQ(10000, y);
}

TEST(DateTimeValue, DecodeRoundsToTheMillisecond) {
    const double ms = 1.0 / 86400000.0;
    struct {
        double Value;
        int Year, Month, Day, Weekday, Hour, Minute, Second, Milli;
    } cases[] = {
        {29221.0, 1980, 1, 1, 2, 0, 0, 0, 0},
        {46364.5, 2026, 12, 8, 2, 12, 0, 0, 0},
        {0.5 + 0.4 * ms, 1899, 12, 30, 6, 12, 0, 0, 0},
        {0.5 + 0.6 * ms, 1899, 12, 30, 6, 12, 0, 0, 1},
        {0.99999999, 1899, 12, 30, 6, 23, 59, 59, 999},
        // Rounding up to 24:00:00.000 is midnight of the next day.
        {1.0 - 1e-10, 1899, 12, 31, 0, 0, 0, 0, 0},
        {46387.9999999999, 2027, 1, 1, 5, 0, 0, 0, 0},
        {-1.25, 1899, 12, 29, 5, 6, 0, 0, 0},
        {-1.9999999999, 1899, 12, 30, 6, 0, 0, 0, 0},
        {-0.5, 1899, 12, 30, 6, 12, 0, 0, 0},
        {-693593.0, 1, 1, 1, 1, 0, 0, 0, 0},
        {-693594.5, 0, 12, 31, 0, 12, 0, 0, 0},
        {2958465.5, 9999, 12, 31, 5, 12, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TSystemTime t = DecodeDateTimeFields(c.Value);
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(c.Year, t.Year);
        EXPECT_EQ(c.Month, t.Month);
        EXPECT_EQ(c.Day, t.Day);
        EXPECT_EQ(c.Weekday, t.DayOfWeek);
        EXPECT_EQ(c.Hour, t.Hour);
        EXPECT_EQ(c.Minute, t.Minute);
        EXPECT_EQ(c.Second, t.Second);
        EXPECT_EQ(c.Milli, t.Milliseconds);
    }
}

TEST(DateTimeValue, ValuesThatCannotBeBrokenDownGiveZeroFields) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -1e300,
                          30000000.0,
                          -800000.0};
    for (double v : bad) {
        TSystemTime t;
        t.Year = 7;
        EXPECT_FALSE(TryDecodeDateTimeFields(v, t)) << v;
        EXPECT_EQ(0, t.Year);
        EXPECT_EQ(0, t.Month);
        EXPECT_EQ(0, t.Hour);
        EXPECT_EQ("", FormatRfcDateTime("GMT", v)) << v;
    }
}

// ---- integers, biases and zones --------------------------------------------

TEST(StrictInt, Conversions) {
    struct {
        const char* Text;
        bool Ok;
        int32_t Value;
    } cases[] = {
        {"0", true, 0},
        {"007", true, 7},
        {"+5", true, 5},
        {"-5", true, -5},
        {"  12", true, 12},
        {"\t12", true, 12},
        {" -3", true, -3},
        {"-0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},
        {" ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"12 ", false, 0},
        {"1a", false, 0},
        {"0x10", false, 0},
        {"$10", false, 0},
        {"- 5", false, 0},
        {"+-1", false, 0},
        {"1.5", false, 0},
        {"1,5", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999999999999", false, 0},
        {"\xD9\xA3", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = -777;
        EXPECT_EQ(c.Ok, TryStrictInt(c.Text, value)) << '"' << c.Text << '"';
        if (c.Ok) {
            EXPECT_EQ(c.Value, value) << '"' << c.Text << '"';
        }
    }
}

TEST(Zones, MinutesToDays) {
    EXPECT_EQ(0.0, MinutesToDays(0));
    EXPECT_EQ(1.0, MinutesToDays(1440));
    EXPECT_EQ(-0.125, MinutesToDays(-180));
    EXPECT_EQ(300.0 / 60.0 / 24.0, MinutesToDays(300));
    EXPECT_DOUBLE_EQ(-2147483648.0 / 1440.0, MinutesToDays(-2147483647 - 1));
}

TEST(Zones, BiasToZone) {
    struct {
        int32_t Bias;
        const char* Zone;
    } cases[] = {
        {0, "GMT"},       {-180, "+0300"}, {300, "-0500"},  {-330, "+0530"},  {1, "-0001"},
        {-1439, "+2359"}, {60, "-0100"},   {-720, "+1200"}, {6000, "-10000"}, {-2147483647 - 1, "+3579139408"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Zone, BiasToZone(c.Bias)) << c.Bias;
}

TEST(Zones, ZoneToBias) {
    struct {
        const char* Zone;
        int32_t Bias;
    } cases[] = {
        {"", 0},          {"GMT", 0},
        {"UT", 0},        {"Z", 0},
        {"EST", 300},     {"EDT", 240},
        {"CST", 360},     {"CDT", 300},
        {"MST", 420},     {"MDT", 360},
        {"PST", 480},     {"PDT", 420},
        {"est", 300},     {"Pdt", 420},
        {"z", 0},         {"y", -720},
        {"J", 0},         {"UTC", 0},
        {"MSK", 0},       {"EST (foo)", 0},
        {" EST", 0},      {"GMT+1", 0},
        {"+0300", -180},  {"-0500", 300},
        {"+0530", -330},  {"+0300 (MSK)", -180},
        {"+2400", 0},     {"+0575", -375},
        {"+2359", -1439}, {"-2360", 0},
        {"+0000", 0},     {"-0000", 0},
        {"+3", -180},     {"+", 0},
        {"-", 0},         {"+ 300", -180},
        {"+-0500", -50},  {"-0-1200", 12},
        {"+-130", 0},     {"+50000", 0},
        {"-600", 0},      {"+0a00", 0},
        {"+01:00", -60},  {"+0100a", -60},
        {"-0060", 60},    {"+\t300", -180},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Bias, ZoneToBias(c.Zone)) << '"' << c.Zone << '"';
}

TEST(Zones, MilitaryLetters) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        int32_t want = 0;
        if (letter >= 'A' && letter <= 'I') want = 60 * (letter - 'A' + 1);
        if (letter >= 'K' && letter <= 'M') want = 60 * (letter - 'K' + 10);
        if (letter >= 'N' && letter <= 'Y') want = -60 * (letter - 'N' + 1);
        EXPECT_EQ(want, ZoneToBias(std::string(1, letter))) << letter;
        EXPECT_EQ(want, ZoneToBias(std::string(1, static_cast<char>(letter - 'A' + 'a')))) << letter;
    }
}

// ---- formatting ------------------------------------------------------------

TEST(FormatRfc, Texts) {
    const TDateTime moment = EncodeDateTime(2026, 12, 8, 4, 8, 43, 0);
    const TDateTime pre1900 = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
    struct {
        const char* Zone;
        TDateTime Utc;
        const char* Text;
    } cases[] = {
        {"+0300", moment, "Tue, 08 Dec 2026 07:08:43 +0300"},
        {"GMT", moment, "Tue, 08 Dec 2026 04:08:43 GMT"},
        {"", moment, "Tue, 08 Dec 2026 04:08:43 GMT"},
        {"est", moment, "Mon, 07 Dec 2026 23:08:43 est"},
        {"EST (foo)", moment, "Tue, 08 Dec 2026 04:08:43 EST (foo)"},
        {"+0530", moment, "Tue, 08 Dec 2026 09:38:43 +0530"},
        {"Y", moment, "Tue, 08 Dec 2026 16:08:43 Y"},
        {"GMT", EncodeDateTime(2026, 12, 8, 4, 8, 43, 999), "Tue, 08 Dec 2026 04:08:43 GMT"},
        {"GMT", 46364.0 + (4 * 3600 + 8 * 60 + 43.9996) / 86400.0, "Tue, 08 Dec 2026 04:08:44 GMT"},
        {"GMT", 46388.0 - 0.0004 / 86400.0, "Fri, 01 Jan 2027 00:00:00 GMT"},
        {"GMT", EncodeDateTime(49, 3, 1, 1, 2, 3, 0), "Mon, 01 Mar 0049 01:02:03 GMT"},
        {"GMT", pre1900, "Fri, 29 Dec 1899 06:00:00 GMT"},
        {"+0100", pre1900, "Fri, 29 Dec 1899 07:00:00 +0100"},
        {"-0700", 0.25, "Fri, 29 Dec 1899 23:00:00 -0700"},
        {"GMT", 29221.0, "Tue, 01 Jan 1980 00:00:00 GMT"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Text, FormatRfcDateTime(c.Zone, c.Utc)) << c.Zone;
}

// ---- parsing ---------------------------------------------------------------

TEST(ParseRfc, ExactValueOfTheSum) {
    const long double sum = 46364.0L + static_cast<long double>(-180.0 / 60.0 / 24.0) +
                            static_cast<long double>((7 * 3600 + 8 * 60 + 43) * 1000 / 86400000.0);
    EXPECT_EQ(static_cast<double>(sum), RfcToUtc("Tue, 08 Dec 2026 07:08:43 +0300"));
    EXPECT_EQ(-1.25, RfcToUtc("29 Dec 1899 06:00:00 GMT"));
}

TEST(ParseRfc, DefaultsAndRfcToUtc) {
    EXPECT_EQ(29221.0, RfcToUtc(""));
    EXPECT_EQ(29221.0, RfcToUtc("garbage"));
    EXPECT_EQ(Sentinel, ParseRfcDateTime(" \t ", Sentinel));
    EXPECT_TRUE(std::isnan(ParseRfcDateTime("x", std::numeric_limits<double>::quiet_NaN())));
}

TEST(ParseRfc, Texts) {
    const std::string pad30(30, ' ');
    const std::string pad29(29, ' ');
    struct {
        std::string Text;
        bool Ok;
        TFields Want;
    } cases[] = {
        {"Tue, 08 Dec 2026 07:08:43 +0300", true, {2026, 12, 8, 4, 8, 43}},
        {" \t Tue, 08 Dec 2026 07:08:43 +0300\t \t", true, {2026, 12, 8, 4, 8, 43}},
        {"08 Dec 2026 07:08:43", true, {2026, 12, 8, 7, 8, 43}},
        {"8 Dec 02 23:15:00 EST", true, {2002, 12, 9, 4, 15, 0}},
        {"Tue, 08 Dec 2026 07:08 +0300", false, {}},
        {"Tue, 08 Dec 2026", false, {}},
        {"Tue, 08 Dec 2026 ", false, {}},
        {"Tue 08 Dec 2026 07:08:43 GMT", false, {}},
        {"Tue, 31 Feb 2026 07:08:43 GMT", false, {}},
        {"Tue, 29 Feb 2000 07:08:43 GMT", true, {2000, 2, 29, 7, 8, 43}},
        {"Thu, 29 Feb 1900 07:08:43 GMT", false, {}},
        {"Tue, 08 Xyz 2026 07:08:43 GMT", true, {2026, 1, 8, 7, 8, 43}},
        {"Tue, 08 December 2026 07:08:43 GMT", true, {2026, 1, 8, 7, 8, 43}},
        {"Tue, 08 ec 2026 07:08:43 GMT", true, {2026, 12, 8, 7, 8, 43}},
        {"Tue, 08 DEC 2026 07:08:43 GMT", true, {2026, 12, 8, 7, 8, 43}},
        {"Tue, 08 rap 2026 07:08:43 GMT", true, {2026, 3, 8, 7, 8, 43}},
        {"Tue, 08 anf 2026 07:08:43 GMT", true, {2026, 1, 8, 7, 8, 43}},
        {"Tue, 08 Dec 2026 07.08.43 GMT", true, {2026, 12, 8, 7, 8, 43}},
        {"Tue, 08 Dec 2026 7:08:43 GMT", true, {2026, 12, 8, 7, 8, 43}},
        {"Tue, 08 Dec 2026 07:8:43 GMT", false, {}},
        {"Tue, 08 Dec 2026 +7:08:43 GMT", true, {2026, 12, 8, 7, 8, 43}},
        {"Tue, 08 Dec 2026 07:08:43.882 0000", true, {2026, 12, 8, 7, 8, 43}},
        {"Tue, 08 Dec 2026 07:08:4 GMT", true, {2026, 12, 8, 7, 8, 4}},
        {"Tue, 08 Dec 2026 24:00:00 GMT", false, {}},
        {"Tue, 08 Dec 2026 23:60:00 GMT", false, {}},
        {"Tue, 08 Dec 2026 23:59:60 GMT", false, {}},
        {"Tue, 08 Dec 2026 -1:08:43 GMT", false, {}},
        {"Tue, 00 Dec 2026 07:08:43 GMT", false, {}},
        {"Tue, 32 Dec 2026 07:08:43 GMT", false, {}},
        {"Tue, +8 Dec 2026 07:08:43 GMT", true, {2026, 12, 8, 7, 8, 43}},
        {"Tue, 8th Dec 2026 07:08:43 GMT", false, {}},
        // Weekday: a comma at positions 1 to 9 only; the name is never checked.
        {"Thursday, 3 Feb 1994 14:46:07 PST", true, {1994, 2, 3, 22, 46, 7}},
        {"Wednesday, 09 Dec 2026 07:08:43 GMT", false, {}},
        {", 16 Sep 2007 10:00:00 GMT", true, {2007, 9, 16, 10, 0, 0}},
        {"xyz , 16 Sep 2007 10:00:00 GMT", true, {2007, 9, 16, 10, 0, 0}},
        // Fields are separated by spaces only.
        {"8\tDec 2026 07:08:43", false, {}},
        {"08 Dec 2026 07:08:43\t+0300", true, {2026, 12, 8, 7, 8, 43}},
        {"08 Dec 2026 07:08:43\t +0300", true, {2026, 12, 8, 4, 8, 43}},
        {"08   Dec    2026   07:08:43    +0300", true, {2026, 12, 8, 4, 8, 43}},
        // Years.
        {"08 Dec 99 07:08:43", true, {1999, 12, 8, 7, 8, 43}},
        {"08 Dec 49 07:08:43", true, {2049, 12, 8, 7, 8, 43}},
        {"08 Dec 50 07:08:43", true, {1950, 12, 8, 7, 8, 43}},
        {"08 Dec 0 07:08:43", true, {2000, 12, 8, 7, 8, 43}},
        {"08 Dec -5 07:08:43", true, {1995, 12, 8, 7, 8, 43}},
        {"08 Dec -51 07:08:43", true, {1949, 12, 8, 7, 8, 43}},
        {"08 Dec 0049 07:08:43", true, {2049, 12, 8, 7, 8, 43}},
        {"08 Dec 100 07:08:43", true, {100, 12, 8, 7, 8, 43}},
        {"08 Dec 9999 07:08:43", true, {9999, 12, 8, 7, 8, 43}},
        {"08 Dec 10000 07:08:43", false, {}},
        {"08 Dec -2026 07:08:43", false, {}},
        {"08 Dec 2026x 07:08:43", false, {}},
        {"99999999999999999999 Dec 2026 07:08:43", false, {}},
        {"08 Dec 99999999999999999999 07:08:43", false, {}},
        // Zones.
        {"08 Dec 2026 07:08:43 +2400", true, {2026, 12, 8, 7, 8, 43}},
        {"08 Dec 2026 07:08:43 +0575", true, {2026, 12, 8, 0, 53, 43}},
        {"08 Dec 2026 07:08:43 est", true, {2026, 12, 8, 12, 8, 43}},
        {"08 Dec 2026 07:08:43 EST (foo)", true, {2026, 12, 8, 7, 8, 43}},
        {"08 Dec 2026 07:08:43 +0300 (MSK)", true, {2026, 12, 8, 4, 8, 43}},
        {"08 Dec 2026 07:08:43 J", true, {2026, 12, 8, 7, 8, 43}},
        {"08 Dec 2026 07:08:43 UTC", true, {2026, 12, 8, 7, 8, 43}},
        {"08 Dec 2026 07:08:43 m", true, {2026, 12, 8, 19, 8, 43}},
        {"08 Dec 2026 07:08:43 " + std::string("EST") + pad29 + "X", true, {2026, 12, 8, 12, 8, 43}},
        {"08 Dec 2026 07:08:43 " + pad30 + "EST", true, {2026, 12, 8, 7, 8, 43}},
        {"01 Jan 2000 00:30:00 +0100", true, {1999, 12, 31, 23, 30, 0}},
        {"31 Dec 1999 23:30:00 -0100", true, {2000, 1, 1, 0, 30, 0}},
        {"30 Dec 1899 02:00:00 +0300", true, {1899, 12, 29, 23, 0, 0}},
        {"01 Jan 100 00:00:00 +0100", true, {99, 12, 31, 23, 0, 0}},
        {"01 Jan 0001 00:00:00 +0100", true, {2000, 12, 31, 23, 0, 0}},
        {"31 Dec 9999 23:59:59 -2359", true, {10000, 1, 1, 23, 58, 59}},
    };
    for (const auto& c : cases) {
        const TDateTime v = ParseRfcDateTime(c.Text, Sentinel);
        if (!c.Ok) {
            EXPECT_EQ(Sentinel, v) << '"' << c.Text << '"';
            continue;
        }
        ASSERT_NE(Sentinel, v) << '"' << c.Text << '"';
        ExpectFields(v, c.Want, c.Text);
    }
}

TEST(ParseRfc, FormatThenParseKeepsTheSecond1980To2049) {
    const char* zones[] = {"GMT", "", "+0300", "-0500", "+0530", "EST", "Z", "Y", "-2359", "+0045"};
    const long double start = 29221.0L;
    const long double end = 54789.0L;  // 1 Jan 2050
    const long double step = 123456789.0L / 86400000.0L;
    int checked = 0;
    for (long double at = start; at < end; at += step) {
        const TDateTime t = static_cast<double>(at);
        const long long wantSecond = std::llround(static_cast<long double>(t) * 86400000.0L) / 1000;
        for (const char* zone : zones) {
            const std::string text = FormatRfcDateTime(zone, t);
            const TDateTime back = ParseRfcDateTime(text, Sentinel);
            ASSERT_NE(Sentinel, back) << text;
            ASSERT_EQ(wantSecond, SecondOf(back)) << text;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100000);
}

TEST(ParseRfc, TwoDigitYearDoesNotSurvive) {
    const std::string text = FormatRfcDateTime("GMT", EncodeDateTime(49, 6, 1, 12, 0, 0, 0));
    EXPECT_EQ("Tue, 01 Jun 0049 12:00:00 GMT", text);
    ExpectFields(RfcToUtc(text), {2049, 6, 1, 12, 0, 0}, text);
}

// ---- the platform side -----------------------------------------------------

TEST(LocalBias, ResultCodes) {
    struct {
        uint32_t Code;
        int32_t Want;
        double Days;
        const char* Zone;
    } cases[] = {{0, -60, -60.0 / 1440, "+0100"},
                 {1, -53, -53.0 / 1440, "+0053"},
                 {2, -120, -120.0 / 1440, "+0200"},
                 {3, 0, 0.0, "GMT"},
                 {0xFFFFFFFF, 0, 0.0, "GMT"}};
    for (const auto& c : cases) {
        TTimeZoneReading reading;
        reading.Code = c.Code;
        reading.Bias = -60;
        reading.StandardBias = 7;
        reading.DaylightBias = -60;
        EXPECT_EQ(c.Want, LocalBiasFrom(reading)) << c.Code;
        TFakeClock clock;
        clock.Zone = reading;
        EXPECT_EQ(c.Want, GetLocalBias(clock)) << c.Code;
        EXPECT_DOUBLE_EQ(c.Days, GetLocalBiasDays(clock)) << c.Code;
        EXPECT_EQ(c.Zone, LocalZone(clock)) << c.Code;
    }
}

TEST(LocalBias, NowUtcAndCurrentText) {
    struct {
        TSystemTime Local;
        uint32_t Code;
        int32_t Bias, DaylightBias;
        TFields Want;
        int Milli;
        const char* Text;
    } cases[] = {
        {Wall(2026, 12, 8, 7, 8, 43, 250),
         2,
         -120,
         -60,
         {2026, 12, 8, 4, 8, 43},
         250,
         "Tue, 08 Dec 2026 07:08:43 +0300"},
        {Wall(2026, 1, 1, 1, 0, 0, 0), 1, -180, 0, {2025, 12, 31, 22, 0, 0}, 0, "Thu, 01 Jan 2026 01:00:00 +0300"},
        {Wall(2026, 7, 4, 20, 30, 15, 999),
         2,
         300,
         -60,
         {2026, 7, 5, 0, 30, 15},
         999,
         "Sat, 04 Jul 2026 20:30:15 -0400"},
        {Wall(2026, 7, 4, 20, 30, 15, 0),
         0xFFFFFFFF,
         300,
         -60,
         {2026, 7, 4, 20, 30, 15},
         0,
         "Sat, 04 Jul 2026 20:30:15 GMT"},
        {Wall(1899, 12, 29, 23, 0, 0, 0), 0, -120, 0, {1899, 12, 29, 21, 0, 0}, 0, "Fri, 29 Dec 1899 23:00:00 +0200"},
    };
    for (const auto& c : cases) {
        TFakeClock clock;
        clock.Local = c.Local;
        clock.Zone.Code = c.Code;
        clock.Zone.Bias = c.Bias;
        clock.Zone.DaylightBias = c.DaylightBias;
        const TDateTime now = NowUtc(clock);
        const TSystemTime t = DecodeDateTimeFields(now);
        EXPECT_EQ(c.Want.Year, t.Year) << c.Text;
        EXPECT_EQ(c.Want.Month, t.Month) << c.Text;
        EXPECT_EQ(c.Want.Day, t.Day) << c.Text;
        EXPECT_EQ(c.Want.Hour, t.Hour) << c.Text;
        EXPECT_EQ(c.Want.Minute, t.Minute) << c.Text;
        EXPECT_EQ(c.Want.Second, t.Second) << c.Text;
        EXPECT_EQ(c.Milli, t.Milliseconds) << c.Text;
        EXPECT_EQ(c.Text, CurrentRfcDateTime(clock));
    }
}

TEST(LocalBias, ImpossibleWallClockGivesTheDefault) {
    const TSystemTime bad[] = {Wall(0, 0, 0, 0, 0, 0, 0), Wall(2026, 13, 1, 0, 0, 0, 0), Wall(2026, 2, 30, 0, 0, 0, 0),
                               Wall(2026, 1, 1, 24, 0, 0, 0), Wall(2026, 1, 1, 0, 0, 0, 1000)};
    for (const TSystemTime& local : bad) {
        TFakeClock clock;
        clock.Local = local;
        clock.Zone.Code = 0;
        clock.Zone.Bias = -180;
        EXPECT_EQ(29221.0, NowUtc(clock));  // 1 Jan 1980 00:00 UTC
    }
}

// ---- real Date: values -----------------------------------------------------

namespace {

const std::string DatesPath = std::string(VEK_DATA_DIR) + "/mail/dates.txt";

}  // namespace

TEST(RealDates, ParsedValuesSurviveFormattingInGmt) {
    const std::vector<std::string> lines = ReadLines(DatesPath);
    REQUIRE_DATA_LINES(lines, DatesPath);
    const double none = std::numeric_limits<double>::quiet_NaN();
    int parsed = 0;
    for (const std::string& line : lines) {
        const TDateTime v = ParseRfcDateTime(line, none);
        if (std::isnan(v)) continue;
        ++parsed;
        TSystemTime t;
        ASSERT_TRUE(TryDecodeDateTimeFields(v, t)) << line;
        EXPECT_EQ(0, t.Milliseconds) << line;
        const std::string text = FormatRfcDateTime("GMT", v);
        const TDateTime back = ParseRfcDateTime(text, none);
        ASSERT_FALSE(std::isnan(back)) << line << " -> " << text;
        EXPECT_EQ(SecondOf(v), SecondOf(back)) << line << " -> " << text;
    }
    EXPECT_GT(parsed, 0);
    EXPECT_LT(parsed, static_cast<int>(lines.size()));  // the file holds unreadable values too
}

// Canonical lines checked against the C library's own UTC arithmetic.
TEST(RealDates, CanonicalLinesMatchAnIndependentComputation) {
    const std::vector<std::string> lines = ReadLines(DatesPath);
    REQUIRE_DATA_LINES(lines, DatesPath);
    const std::regex canonical(
        "^(?:[A-Z][a-z]{2}, +)?([0-9]{1,2}) +(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) +"
        "([0-9]{4}) +([0-9]{2}):([0-9]{2}):([0-9]{2}) +([+-])([0-9]{2})([0-9]{2})(?: +\\(.*\\))?$");
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    int checked = 0;
    for (const std::string& line : lines) {
        std::smatch m;
        if (!std::regex_match(line, m, canonical)) continue;
        std::tm tm = {};
        tm.tm_mday = std::stoi(m[1]);
        tm.tm_mon = static_cast<int>(months.find(m[2].str()) / 3);
        tm.tm_year = std::stoi(m[3]) - 1900;
        tm.tm_hour = std::stoi(m[4]);
        tm.tm_min = std::stoi(m[5]);
        tm.tm_sec = std::stoi(m[6]);
        const int hours = std::stoi(m[8]), minutes = std::stoi(m[9]);
        long long offset = hours * 60 + minutes;
        if (offset >= 1440) offset = 0;
        if (m[7] == "-") offset = -offset;
        // The C library moves an impossible day (31 Apr, 29 Feb 2001) into the next month.
        std::tm normalised = tm;
        timegm(&normalised);
        const bool valid = normalised.tm_mday == tm.tm_mday && normalised.tm_mon == tm.tm_mon && tm.tm_hour < 24 &&
                           tm.tm_min < 60 && tm.tm_sec < 60;
        const TDateTime v = ParseRfcDateTime(line, Sentinel);
        if (!valid) {
            EXPECT_EQ(Sentinel, v) << line;
            continue;
        }
        const long long want = static_cast<long long>(timegm(&tm)) - offset * 60 + 25569LL * 86400;
        EXPECT_EQ(want, SecondOf(v)) << line;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST(RealDates, HandCheckedLines) {
    const std::vector<std::string> lines = ReadLines(DatesPath);
    REQUIRE_DATA_LINES(lines, DatesPath);
    struct {
        const char* Line;
        bool Ok;
        TFields Want;
    } cases[] = {
        {"Thu, 6 Jun 1996 15:50:39 +0400 (MOW DST)", true, {1996, 6, 6, 11, 50, 39}},
        {"Sun, 7 Jul 2002 0:23:57 +-0500", true, {2002, 7, 6, 23, 33, 57}},
        {"Fri, 10 Aug 2001 00:56:48 -0-1200", true, {2001, 8, 10, 1, 8, 48}},
        {"Thu, 04 Aug 2011 19:34:45 +50000", true, {2011, 8, 4, 19, 34, 45}},
        {"Sat, 04 Apr 87 03:24:54 O", true, {1987, 4, 4, 1, 24, 54}},
        {"Thursday, 3 Feb 1994 14:46:07 PST", true, {1994, 2, 3, 22, 46, 7}},
        {"\tFri, 6 Nov 2006 18:23:37 0000", true, {2006, 11, 6, 18, 23, 37}},
        {"Tue, 17 Jul 2012 22:23:35.882 0000", true, {2012, 7, 17, 22, 23, 35}},
        {"Mon, 21 Aug 95 13:30:57 -600", true, {1995, 8, 21, 13, 30, 57}},
        {"18 Feb 01 12:29:13 AM", true, {2001, 2, 18, 12, 29, 13}},
        {"Thursday 22-Nov-2001 13:14:45", false, {}},
        {"\t, 16 Sep 2007 -03:30:06 -0300", false, {}},
        {"\t94.11.25.1540 EST", false, {}},
        {"Fri May 24 10:35:57 EDT 1991", false, {}},
        {"Wed, 20 Dec 95 19:59 CST", false, {}},
    };
    for (const auto& c : cases) {
        bool present = false;
        for (const std::string& line : lines) present = present || line == c.Line;
        EXPECT_TRUE(present) << c.Line;
        const TDateTime v = ParseRfcDateTime(c.Line, Sentinel);
        if (!c.Ok) {
            EXPECT_EQ(Sentinel, v) << c.Line;
            continue;
        }
        ExpectFields(v, c.Want, c.Line);
    }
}
