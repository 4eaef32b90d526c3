/*
 * Tests the uptime and install-date helpers as pure functions over values already read.
 * TUptimeReading holds what the counter and tick queries returned. TFixedFormats overrides
 * TDateFormats with locale-free stamps, and a TFakeRegistry is filled per row with the keys and
 * values GetInstallDate reads. Dates are TDateTime days since 30 Dec 1899, with the time of day as
 * a fraction, so expected moments are written as a day number plus seconds over 86400. Each test
 * drives a table through one call and names the failing row.
 */
#include <gtest/gtest.h>

#include "support/FakeRegistry.h"
#include "sysinfo/InsDate.h"
#include "sysinfo/UpTime.h"

namespace {

// Renders a split uptime as "days h:m:s" with no zero padding, the form every expected text in the
// tables uses.
std::string Text(const TUptime& u) {
    return std::to_string(u.Days) + " " + std::to_string(u.Hours) + ":" + std::to_string(u.Minutes) + ":" +
           std::to_string(u.Seconds);
}

// Builds an NT reading. TickCount holds 123456789 ms, which would read as 123456 s, that is 1
// 10:17:36, so any NT row that used it instead of the counter would fail.
TUptimeReading Counter(bool ok, int64_t frequency, int64_t counter) {
    TUptimeReading r;
    r.FrequencyOk = ok;
    r.Frequency = frequency;
    r.Counter = counter;
    r.TickCount = 123456789;  // must not be used on NT
    return r;
}

// Worked case: 90061 = 86400 + 3600 + 60 + 1 gives 1 1:1:1. The largest 32-bit count, 4294967295
// s, is 49710 days plus 23295 s, which is 6:28:15.
TEST(Uptime, SplitsSecondsIntoDaysHoursMinutesSeconds) {
    struct Row {
        uint32_t Seconds;
        const char* Text;
    } rows[] = {{0, "0 0:0:0"},        {59, "0 0:0:59"},   {90061, "1 1:1:1"},
                {86399, "0 23:59:59"}, {86400, "1 0:0:0"}, {4294967295u, "49710 6:28:15"}};
    for (const Row& row : rows) EXPECT_EQ(Text(SplitUptime(row.Seconds)), row.Text) << row.Seconds;
}

// On NT the uptime is Counter divided by Frequency, cut to whole seconds. For example, 3579545 *
// 90061 + 3579544 ticks at 3579545 Hz is 90061 s plus just under one, still 1 1:1:1. A failed
// frequency query, a failed counter query and a frequency of zero or below all give 0. Elsewhere
// TickCount milliseconds are divided by 1000, so 999 ms reads as 0 and 4294967295 ms as 4294967 s,
// which is 49 17:2:47.
TEST(Uptime, PerformanceCounterOnNtAndTickCountElsewhere) {
    struct Row {
        bool IsNT;
        TUptimeReading Reading;
        const char* Text;
    } rows[] = {
        {true, Counter(true, 1000, 90061999), "1 1:1:1"},
        {true, Counter(true, 3579545, 3579545LL * 90061 + 3579544), "1 1:1:1"},
        {true, Counter(false, 1000, 90061000), "0 0:0:0"},
        // A frequency of 0 is no division by zero.
        {true, Counter(true, 0, 90061000), "0 0:0:0"},
        // A counter query that failed: its value is no count, whatever it holds.
        {true,
         [] {
             TUptimeReading r = Counter(true, 1000, 90061000);
             r.CounterFailed = true;
             return r;
         }(),
         "0 0:0:0"},
        {true, Counter(true, -5, 90061000), "0 0:0:0"},
        // Only the low 32 bits of the seconds count: 2^32 + 90061 reads as 90061.
        {true, Counter(true, 1, (int64_t(1) << 32) + 90061), "1 1:1:1"},
        {true, Counter(true, 1, INT64_MAX), "49710 6:28:15"},
        {false, Counter(true, 1000, 1), "1 10:17:36"},
        {false,
         [] {
             TUptimeReading r;
             r.TickCount = 90061999;
             return r;
         }(),
         "1 1:1:1"},
        // The tick count wraps after 4294967295 ms, and the uptime with it.
        {false,
         [] {
             TUptimeReading r;
             r.TickCount = 4294967295u;
             return r;
         }(),
         "49 17:2:47"},
        {false,
         [] {
             TUptimeReading r;
             r.TickCount = 999;
             return r;
         }(),
         "0 0:0:0"},
    };
    for (const Row& row : rows) EXPECT_EQ(Text(UptimeOf(row.IsNT, row.Reading)), row.Text) << row.Text;
}

// Stamps every date as a two-letter tag followed by "(y-m-d h:m:s)". The expected texts thus show
// which of the three overrides FormatInstallDate called, and with which moment.
class TFixedFormats : public TDateFormats {
public:
    std::string Stamp(const char* what, const TSystemTime& t) {
        return std::string(what) + "(" + std::to_string(t.Year) + "-" + std::to_string(t.Month) + "-" +
               std::to_string(t.Day) + " " + std::to_string(t.Hour) + ":" + std::to_string(t.Minute) + ":" +
               std::to_string(t.Second) + ")";
    }
    std::string LongDate(const TSystemTime& t) override { return Stamp("LD", t); }
    std::string ShortDate(const TSystemTime& t) override { return Stamp("SD", t); }
    std::string LongTime(const TSystemTime& t) override { return Stamp("LT", t); }
};

// The rows show that 'f', 'F', '.', a zero byte and 0xE9 all give the fixed day/month/year,
// hours:minutes:seconds form, and 'o' gives the date alone. 'l' joins the long date and long time
// with ", ", while 's' joins the short date and long time with a blank and drops the time at
// exactly midnight. 'L' falls to the fixed form, so the selector's case matters.
TEST(InstallDate, FourSelectorsAndTheirFallback) {
    TFixedFormats formats;
    const TDateTime afternoon = EncodeDateTime(2010, 8, 5, 6, 15, 54, 0);
    const TDateTime midnight = EncodeDateTime(1970, 1, 1, 0, 0, 0, 0);
    struct Row {
        char Selector;
        TDateTime Date;
        const char* Text;
    } rows[] = {
        {'f', afternoon, "05/08/2010, 06:15:54"},
        {'F', afternoon, "05/08/2010, 06:15:54"},
        {'.', afternoon, "05/08/2010, 06:15:54"},
        {'\0', afternoon, "05/08/2010, 06:15:54"},
        {'\xE9', afternoon, "05/08/2010, 06:15:54"},
        {'o', afternoon, "05/08/2010"},
        {'o', midnight, "01/01/1970"},
        {'l', afternoon, "LD(2010-8-5 6:15:54), LT(2010-8-5 6:15:54)"},
        {'s', afternoon, "SD(2010-8-5 6:15:54) LT(2010-8-5 6:15:54)"},
        {'s', midnight, "SD(1970-1-1 0:0:0)"},
        {'L', afternoon, "05/08/2010, 06:15:54"},
    };
    for (const Row& row : rows) EXPECT_EQ(FormatInstallDate(row.Selector, row.Date, formats), row.Text) << row.Selector;
    EXPECT_EQ(FormatInstallDate('f', std::nullopt, formats), "");
    EXPECT_EQ(FormatInstallDate('s', std::nullopt, formats), "");
}

// A year counts as 365 days: 31536000 s is exactly one year, and 400 days plus 5 s leaves 35 days
// and 5 s. The order of the two dates does not matter, and an absent install date gives an empty
// text.
TEST(InstallDate, AgeInYearsDaysHoursMinutesSeconds) {
    const TDateTime install = EncodeDateTime(2010, 8, 5, 6, 15, 54, 0);
    // Whole seconds turned into the fraction of a day that TDateTime counts in.
    auto after = [install](int64_t seconds) { return install + static_cast<double>(seconds) / 86400.0; };
    struct Row {
        int64_t Seconds;
        const char* Text;
    } rows[] = {
        {0, "0 days, 0 hours, 0 minutes, 0 seconds"},
        {59, "0 days, 0 hours, 0 minutes, 59 seconds"},
        {90061, "1 days, 1 hours, 1 minutes, 1 seconds"},
        {400LL * 86400 + 5, "1 years, 35 days, 0 hours, 0 minutes, 5 seconds"},
        {31536000, "1 years, 0 days, 0 hours, 0 minutes, 0 seconds"},
        // Beyond the 32-bit count: still the plain reading.
        {70LL * 31536000 + 61, "70 years, 0 days, 0 hours, 1 minutes, 1 seconds"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatInstallAge(after(row.Seconds), install), row.Text) << row.Seconds;
        // A date in the future counts the same span.
        EXPECT_EQ(FormatInstallAge(install, after(row.Seconds)), row.Text) << -row.Seconds;
    }
    EXPECT_EQ(FormatInstallAge(after(59), std::nullopt), "");
}

TEST(InstallDate, WholeSecondsApartNeverLoseASecond) {
    // Every span of 0 to 2 days, from moments spread over the years, reads as the same
    // span from the epoch, where the values are small and exact (its texts are pinned by
    // the table above).
    int lost = 0;
    for (int64_t start = 1; start < 40; ++start) {
        // 31000003 s is a little under a year, so the starts span about 39 years. Steps of 997 s
        // land on uneven times of day, whose day fractions are not exact in a double.
        const TDateTime from = UnixSecondsToDate(static_cast<uint32_t>(start * 31000003));
        for (int64_t s = 0; s < 172800; s += 997) {
            const TDateTime to = UnixSecondsToDate(static_cast<uint32_t>(start * 31000003 + s));
            const std::string fromEpoch =
                FormatInstallAge(UnixSecondsToDate(static_cast<uint32_t>(s)), UnixSecondsToDate(0));
            // Mismatches are counted instead of asserted one by one, so a failure reports one
            // number rather than thousands of lines.
            lost += FormatInstallAge(to, from) != fromEpoch;
        }
    }
    EXPECT_EQ(lost, 0);
    // The last second before two full days, 172799 s, must not round up to 2 days.
    EXPECT_EQ(FormatInstallAge(UnixSecondsToDate(172799), UnixSecondsToDate(0)),
              "1 days, 23 hours, 59 minutes, 59 seconds");
}

TEST(InstallDate, PackedDosDates) {
    // Expected moments as days since 30 Dec 1899 plus seconds of the day, counted by hand.
    EXPECT_EQ(DosPackedToDate(0x00210000u).value(), 29221.0);
    // 2001-07-15 13:45:58: date (21 << 9) | (7 << 5) | 15, time (13 << 11) | (45 << 5) | 29.
    const uint32_t packed = ((21u << 9 | 7u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 29u);
    // 0x00210000 is 1 Jan 1980 at midnight, day 29221. In the packed value, 2001 is stored as 21
    // years after 1980 and the seconds field holds 29, half of 58. 49558 = 13 * 3600 + 45 * 60 +
    // 58.
    EXPECT_DOUBLE_EQ(DosPackedToDate(packed).value(), 37087 + 49558 / 86400.0);
    // Besides the marked out-of-range fields, a zero word and 0x0020 (month 1, day 0) are refused.
    for (uint32_t bad : {0x00000000u, 0x00200000u, 0x01A00000u /* month 13 */, 0x005E0000u /* 30 Feb 1980? */,
                         0x0021C000u /* hour 24 */, 0x00210780u /* minute 60 */, 0x0021001Eu /* 60 s */})
        EXPECT_FALSE(DosPackedToDate(bad).has_value()) << std::hex << bad;
    // Each given byte overwrites the matching byte of 0x00210000, lowest first. Two bytes give a
    // time on 1 Jan 1980, three also replace the low byte of the date, four replace everything and
    // five are refused.
    EXPECT_EQ(DosPackedFromBytes("").value(), 0x00210000u);
    EXPECT_EQ(DosPackedFromBytes(std::string("\x21\x43", 2)).value(), 0x00214321u);
    EXPECT_EQ(DosPackedFromBytes(std::string("\x01\x02\x03", 3)).value(), 0x00030201u);
    EXPECT_EQ(DosPackedFromBytes(std::string("\x01\x02\x03\x04", 4)).value(), 0x04030201u);
    EXPECT_FALSE(DosPackedFromBytes(std::string(5, '\x01')).has_value());
}

// The two registry paths GetInstallDate reads from. Only the one matching the OS class counts, as
// the row "NT reads no 9x key" shows.
const char* const NtKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const char* const W9xKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// NT values are unsigned Unix seconds, read as 25569 + s / 86400; 0x80000000 is 24855 days plus
// 11648 s. FirstInstallDateTime comes first, and InstallDate is used when it is not a DWORD or its
// read fails. On the other family FirstInstallDateTime is a packed local date moved by the bias.
// InstallDate takes over when that read fails or the packed value is too long or not a valid date.
// A DWORD value with the wrong size gives no date.
TEST(InstallDate, RegistryValuesOfBothFamilies) {
    // The 9x rows expect local2001 - bias, so their moment lies three hours later than the packed
    // local time.
    const double bias = -180.0 / 1440.0;  // three hours east
    // Lays the packed word out as four little-endian bytes, the way a binary registry value holds
    // it.
    const std::string packed2001 = [] {
        const uint32_t p = ((21u << 9 | 7u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 29u);
        return std::string{char(p & 0xFF), char(p >> 8 & 0xFF), char(p >> 16 & 0xFF), char(p >> 24)};
    }();
    // Expected moments as days since 30 Dec 1899 plus seconds of the day, counted by hand.
    const TDateTime local2001 = 37087 + 49558 / 86400.0;  // 15 Jul 2001 13:45:58
    struct Row {
        const char* What;
        TOSClass OSClass;
        std::function<void(TFakeRegistry&)> Setup;
        std::optional<TDateTime> Date;
    } rows[] = {
        {"NT first install", TOSClass::Nt5x,
         [](auto& r) { r.Key(NtKey).DWord("FirstInstallDateTime", 86400).DWord("InstallDate", 0); }, 25570.0},
        {"NT install date 0", TOSClass::Nt6AndLater, [](auto& r) { r.Key(NtKey).DWord("InstallDate", 0); }, 25569.0},
        // Unsigned seconds: past 19 Jan 2038 the dates go on, up to 2106.
        {"NT past 2038", TOSClass::NtUpTo4, [](auto& r) { r.Key(NtKey).DWord("InstallDate", 0x80000000u); },
         50424 + 11648 / 86400.0},  // 19 Jan 2038 03:14:08
        {"NT last second", TOSClass::Nt6AndLater, [](auto& r) { r.Key(NtKey).DWord("InstallDate", 0xFFFFFFFFu); },
         75279 + 23295 / 86400.0},  // 7 Feb 2106 06:28:15
        {"NT first install past 2038", TOSClass::Nt5x,
         [](auto& r) { r.Key(NtKey).DWord("FirstInstallDateTime", 0xFFFEAE80u).DWord("InstallDate", 0); },
         75278 + 23296 / 86400.0},  // 6 Feb 2106 06:28:16
        {"NT first not a DWORD", TOSClass::Nt50,
         [](auto& r) { r.Key(NtKey).Text("FirstInstallDateTime", "x").DWord("InstallDate", 86400 * 2); }, 25571.0},
        // A value whose read fails counts as absent: the next value is read.
        {"NT first install refused", TOSClass::Nt6AndLater,
         [](auto& r) {
             r.Key(NtKey)
                 .DWord("FirstInstallDateTime", 86400 * 3)
                 .DWord("InstallDate", 86400)
                 .FailingRead("FirstInstallDateTime", RegStatusAccessDenied);
         },
         25570.0},
        {"NT both reads failed", TOSClass::Nt5x,
         [](auto& r) {
             r.Key(NtKey)
                 .DWord("FirstInstallDateTime", 86400 * 3)
                 .DWord("InstallDate", 86400)
                 .FailingRead("FirstInstallDateTime", TFakeRegistry::KeyDeletedStatus)
                 .FailingRead("InstallDate", TFakeRegistry::KeyDeletedStatus);
         },
         std::nullopt},
        {"NT DWORD of 3 bytes", TOSClass::Nt50, [](auto& r) { r.Key(NtKey).Raw("InstallDate", RegTypeDWord, "abc"); },
         std::nullopt},
        {"NT reads no 9x key", TOSClass::Nt50, [](auto& r) { r.Key(W9xKey).DWord("InstallDate", 0); }, std::nullopt},
        {"9x packed", TOSClass::Windows98,
         [&](auto& r) { r.Key(W9xKey).Raw("FirstInstallDateTime", RegTypeBinary, packed2001); }, local2001 - bias},
        {"9x packed wins over install date", TOSClass::WindowsMe,
         [&](auto& r) { r.Key(W9xKey).Raw("FirstInstallDateTime", RegTypeBinary, packed2001).DWord("InstallDate", 0); },
         local2001 - bias},
        {"9x packed whose read failed", TOSClass::WindowsMe,
         [&](auto& r) {
             r.Key(W9xKey)
                 .Raw("FirstInstallDateTime", RegTypeBinary, packed2001)
                 .DWord("InstallDate", 86400)
                 .FailingRead("FirstInstallDateTime", TFakeRegistry::KeyDeletedStatus);
         },
         25570.0},
        {"9x two bytes: the time only", TOSClass::OtherNonNt,
         [](auto& r) { r.Key(W9xKey).Raw("FirstInstallDateTime", RegTypeBinary, std::string("\x3D\x6D", 2)); },
         29221 + 49318 / 86400.0 - bias},  // 1 Jan 1980 13:41:58
        {"9x too long", TOSClass::Unknown,
         [&](auto& r) {
             r.Key(W9xKey).Raw("FirstInstallDateTime", RegTypeBinary, packed2001 + "x").DWord("InstallDate", 0);
         },
         25569.0},
        {"9x not binary", TOSClass::Windows98,
         [&](auto& r) { r.Key(W9xKey).Raw("FirstInstallDateTime", RegTypeString, packed2001); }, std::nullopt},
        {"9x invalid date", TOSClass::Windows98,
         [](auto& r) {
             r.Key(W9xKey)
                 .Raw("FirstInstallDateTime", RegTypeBinary, std::string("\0\0\0\0", 4))
                 .DWord("InstallDate", 86400);
         },
         25570.0},
        {"no key", TOSClass::Nt5x, [](auto&) {}, std::nullopt},
        {"key refused", TOSClass::Nt5x, [](auto& r) { r.Key(NtKey).DWord("InstallDate", 0).Denied = true; },
         std::nullopt},
    };
    for (const Row& row : rows) {
        TFakeRegistry registry;
        row.Setup(registry);
        // Each row gets a fresh registry so values from one row cannot answer another.
        const std::optional<TDateTime> date = GetInstallDate(registry, row.OSClass, bias);
        // Presence is compared first; on a mismatch the ASSERT ends the test before an empty
        // optional is dereferenced.
        ASSERT_EQ(date.has_value(), row.Date.has_value()) << row.What;
        if (date) {
            EXPECT_DOUBLE_EQ(*date, *row.Date) << row.What;
        }
    }
}

}  // namespace
