/*
 * Pins down how a clock is measured, shown and used. MeasureMHz turns time-stamp ticks, counted
 * over an interval of a counter of known frequency, into whole MHz. SnapToNominalMHz moves that
 * value to a nominal one. GetCPUSpeed joins the measurement, a power reading and a decimal
 * separator into the shown text. The power query, the choice of separator, the count of power
 * records and RefineModelNumber, which completes a model-number stem from the clock by a numbered
 * rule, are each checked on their own.
 */
#include "cpu/CPI.h"
#include "cpu/CPUNum.h"
#include "cpu/CPUSpeed.h"

#include <gtest/gtest.h>

namespace {

// Readings over 125 ms of a 1 MHz counter, an interval that binary fractions hold
// exactly: 125000 time-stamp ticks make one MHz.
TClockReadings Readings(uint64_t tscTicks) {
    TClockReadings r;
    // Both start values are nonzero, so a result built from absolute readings instead of the
    // differences Tsc1-Tsc0 and Counter1-Counter0 would miss the expected MHz.
    r.Tsc0 = 5000000000ull;
    r.Tsc1 = r.Tsc0 + tscTicks;
    r.Counter0 = 123456789;
    r.Counter1 = r.Counter0 + 125000;
    r.Frequency = 1000000;
    return r;
}

// The cast truncates toward zero: Ticks(2394.5) is exactly 299312500, and Ticks(0.4) is 50000, a
// rate of 0.4 MHz.
uint64_t Ticks(double mhz) { return static_cast<uint64_t>(mhz * 125000); }

// The record counts only when Status is 0, as QueryPowerMHz checks below, so -1 is how these tests
// say there is no power reading.
TPowerReading Power(int32_t status, uint32_t current, uint32_t max) {
    TPowerReading p;
    p.Status = status;
    p.Record.CurrentMhz = current;
    p.Record.MaxMhz = max;
    return p;
}

// A max of 0 means no reported maximum. In RefineModelNumber a nonzero max is used even when it is
// below the measurement: Clock(3000, 2793) refines as 2793 MHz.
TCPUSpeed Clock(uint32_t measured, uint32_t max = 0) {
    TCPUSpeed s;
    s.MeasuredMHz = measured;
    s.MaxMHz = max;
    return s;
}

}  // namespace

TEST(MeasureMHz, TicksOverElapsedTime) {
    struct {
        TClockReadings Readings;
        uint32_t MHz;
    } cases[] = {
        {Readings(Ticks(2394)), 2394},
        {Readings(Ticks(2394.5) - 1), 2394},
        {Readings(Ticks(2394.5)), 2394},  // the half goes to the even neighbour
        {Readings(Ticks(2395.5)), 2396},
        {Readings(Ticks(2394.5) + 1), 2395},
        {Readings(Ticks(998)), 998},
        {Readings(Ticks(0.4)), 0},
        {Readings(0), 0},
    };
    // Rounding goes to the nearest MHz, with ties to even: 2394.5 MHz gives 2394 but 2395.5 gives
    // 2396. One tick either side of the half (299312499 or 299312501) settles it plainly. Both 0.4
    // MHz and no ticks at all give 0.
    for (const auto& c : cases) EXPECT_EQ(c.MHz, MeasureMHz(c.Readings)) << c.Readings.Tsc1 - c.Readings.Tsc0;
}

TEST(MeasureMHz, NoClockWithoutElapsedTime) {
    TClockReadings noFrequency = Readings(Ticks(2394));
    noFrequency.Frequency = 0;
    TClockReadings stoppedCounter = Readings(Ticks(2394));
    stoppedCounter.Counter1 = stoppedCounter.Counter0;
    TClockReadings backwards = Readings(Ticks(2394));
    backwards.Counter1 = backwards.Counter0 - 5;
    TClockReadings tscBackwards = Readings(0);
    tscBackwards.Tsc1 = tscBackwards.Tsc0 - 1;
    // Each reading lacks a positive elapsed time or tick count: no frequency, a counter that did
    // not move or moved back by 5, and a TSC one tick below its start, which an unsigned
    // subtraction would turn into 2^64-1 ticks. All of them must give 0, not a huge rate.
    for (const TClockReadings& r : {noFrequency, stoppedCounter, backwards, tscBackwards}) EXPECT_EQ(0u, MeasureMHz(r));
}

TEST(MeasureMHz, NoClockFromAFailedQuery) {
    // Readings that would give 2394 MHz, but one query reported failure.
    TClockReadings counterFailed = Readings(Ticks(2394));
    counterFailed.CounterFailed = true;
    TClockReadings frequencyFailed = Readings(Ticks(2394));
    frequencyFailed.FrequencyFailed = true;
    // The untouched readings are checked first, so a 0 below comes from the failure flag alone and
    // not from the values.
    EXPECT_EQ(2394u, MeasureMHz(Readings(Ticks(2394))));
    EXPECT_EQ(0u, MeasureMHz(counterFailed));
    EXPECT_EQ(0u, MeasureMHz(frequencyFailed));
}

TEST(MeasureMHz, HugeRatesSaturate) {
    TClockReadings r = Readings(0);
    r.Tsc1 = ~0ull;
    r.Tsc0 = 0;
    r.Counter1 = r.Counter0 + 1;
    // 2^64-1 ticks over one tick of a 1 MHz counter is about 1.8e19 MHz, and the tick count times
    // the frequency already passes 64 bits. The result must clamp to the largest 32-bit value
    // instead of wrapping.
    EXPECT_EQ(0xFFFFFFFFu, MeasureMHz(r));
}

TEST(SnapToNominalMHz, NearestEnding) {
    // Pairs of measured and snapped MHz. 2394 goes down to 2390 and 2395 up to 2400. 1666 stays
    // while 1667 goes to 1666, and 1027 goes up to 1033. 4 falls to 0, and the largest 32-bit
    // value becomes 0xFFFFFFFA without overflowing.
    const uint32_t cases[][2] = {
        {2394, 2390}, {2395, 2400},
        {1666, 1666}, {1667, 1666},
        {1011, 1020}, {998, 1000},
        {1001, 1000}, {996, 1000},
        {1010, 1020}, {1009, 1000},
        {1026, 1020}, {1027, 1033},
        {1041, 1033}, {1042, 1050},
        {1055, 1060}, {1063, 1066},
        {1073, 1080}, {1085, 1090},
        {1095, 1100}, {0, 0},
        {4, 0},       {0xFFFFFFFFu, 0xFFFFFFFFu - 5},
    };
    for (const auto& c : cases) EXPECT_EQ(c[1], SnapToNominalMHz(c[0])) << c[0];
}

TEST(GetCPUSpeed, TextAndClocks) {
    struct {
        double MHz;  // as measured
        TPowerReading Power;
        const char* Separator;
        uint32_t Measured, Current, Max;
        // The expected speed text. The non-breaking-space case is written as two literals, "3\xA0"
        // and "00 GHz", because "\xA000" would be read as a single hex escape.
        const char* Text;
    } cases[] = {
        {2394, Power(-1, 0, 0), ".", 2394, 0, 0, "2.39 GHz"},
        {2395, Power(-1, 0, 0), ",", 2395, 0, 0, "2,40 GHz"},
        {996, Power(-1, 0, 0), ".", 996, 0, 0, "1000 MHz"},
        {1011, Power(-1, 0, 0), ".", 1011, 0, 0, "1.02 GHz"},
        {1667, Power(-1, 0, 0), ",", 1667, 0, 0, "1,67 GHz"},
        // Slowed down: the reported maximum decides the text, the readings stay.
        {998, Power(0, 998, 2400), ",", 998, 998, 2400, "2,40 GHz"},
        // A failed query reports nothing even when its record holds values.
        {998, Power(0xC0000023, 998, 2400), ".", 998, 0, 0, "1000 MHz"},
        {0, Power(-1, 0, 0), ".", 0, 0, 0, "0 MHz"},
        {400, Power(0, 400, 450), ".", 400, 400, 450, "450 MHz"},
        {3000, Power(0, 2000, 2400), "\xA0", 3000, 2000, 2400,
         "3\xA0"
         "00 GHz"},
        {2394, Power(-1, 0, 0), "", 2394, 0, 0, "2.39 GHz"},
    };
    // The text follows the larger of the measured clock and a successfully reported maximum: 998
    // against 2400 shows 2,40 GHz, but 3000 against 2400 shows 3 00 GHz. After snapping, values up
    // to 1000 show as whole MHz (996 snaps to 1000 and reads 1000 MHz); values above show as GHz
    // with two decimals. An empty separator gives a full stop.
    for (const auto& c : cases) {
        const TCPUSpeed s = GetCPUSpeed(Readings(Ticks(c.MHz)), c.Power, c.Separator);
        EXPECT_EQ(c.Measured, s.MeasuredMHz) << c.Text;
        EXPECT_EQ(c.Current, s.CurrentMHz) << c.Text;
        EXPECT_EQ(c.Max, s.MaxMHz) << c.Text;
        EXPECT_EQ(c.Text, s.SpeedText);
    }
}

// The user's separator stands only when the locale answered with one; a failed answer
// shows a full stop whatever the buffer held.
TEST(ShownDecimalSeparator, TheUsersOwnOrAFullStop) {
    const struct {
        uint32_t Status;
        const char* Text;
        const char* Shown;
    } rows[] = {
        {0, ",", ","},   {0, "\xA0", "\xA0"}, {0, ".", "."}, {0, "", "."}, {87, "", "."},  // ERROR_INVALID_PARAMETER
        {122, ",", "."},  // ERROR_INSUFFICIENT_BUFFER
        {1004, "", "."},  // ERROR_INVALID_FLAGS
    };
    // The single-byte non-breaking space comes back unchanged, so the separator is passed on as
    // bytes rather than checked as a character.
    for (const auto& row : rows) {
        TDecimalSeparatorReading reading;
        reading.Status = row.Status;
        reading.Text = row.Text;
        EXPECT_EQ(ShownDecimalSeparator(reading), row.Shown) << row.Status << " " << row.Text;
    }
}

TEST(GetCPUSpeed, ZeroFrequencyGivesZeroClock) {
    TClockReadings r = Readings(Ticks(2394));
    r.Frequency = 0;
    EXPECT_EQ("0 MHz", GetCPUSpeed(r, Power(1, 0, 0), ".").SpeedText);
    // With no measured clock, a successful maximum alone still gives text. A status of 1 counts as
    // a failure, just as -1 does.
    EXPECT_EQ("2.40 GHz", GetCPUSpeed(r, Power(0, 0, 2400), ".").SpeedText);
}

TEST(QueryPowerMHz, OnlySuccessCounts) {
    EXPECT_EQ(1800u, QueryPowerMHz(Power(0, 1800, 2400)).Current);
    EXPECT_EQ(2400u, QueryPowerMHz(Power(0, 1800, 2400)).Max);
    // Any status other than 0, negative or positive, zeroes both values even though the record
    // holds 1800 and 2400.
    for (int32_t status : {-1, 1, static_cast<int32_t>(0xC0000023)}) {
        EXPECT_EQ(0u, QueryPowerMHz(Power(status, 1800, 2400)).Current) << status;
        EXPECT_EQ(0u, QueryPowerMHz(Power(status, 1800, 2400)).Max) << status;
    }
}

// One record per processor, and room for one when the count is unknown.
TEST(PowerRecordCount, OnePerProcessor) {
    // Zero processors still gets one record, so the buffer is never sized for zero. GetCPU passes
    // this count to ReadPower, which is why CpuTest expects power(1) for a processor count of 0.
    EXPECT_EQ(1u, PowerRecordCount(0));
    EXPECT_EQ(1u, PowerRecordCount(1));
    EXPECT_EQ(2u, PowerRecordCount(2));
    EXPECT_EQ(64u, PowerRecordCount(64));
}

// Rule numbers are cast to TModelNumberRule from int8_t. Stem 500 under rule 3 at 3000 MHz gives
// 530. Stem 505 under rule 2 gives 511 at 2800 and 519K at 3060, where the K is added only when no
// J is already there. Stem 300 under rule 5 gives 310 at 1200 but stays at 1050, and rule 8 leaves
// 705 at both clocks shown.
TEST(RefineModelNumber, WorkedResults) {
    struct {
        const char* Stem;
        int8_t Rule;
        TCPUSpeed Speed;
        const char* Result;
    } cases[] = {
        {"8", 4, Clock(2800), "820"},
        {"500", 3, Clock(3000), "530"},
        {"505", 2, Clock(2800), "511"},
        {"505J", 2, Clock(3060), "519J"},
        {"505", 2, Clock(3060), "519K"},
        {"505", 2, Clock(2900), "515"},
        {"300J", 1, Clock(2400), "320J"},
        {"300", 5, Clock(1200), "310"},
        {"300", 5, Clock(1050), "300"},
        {"300", 6, Clock(1300), "350"},
        {"705", 9, Clock(1600), "725"},
        {"700", 10, Clock(1600), "730"},
        {"700", 10, Clock(1000), "710"},
        {"705", 8, Clock(1600), "705"},
        {"705", 8, Clock(2100), "705"},
        {"601", 4, Clock(3000), "631"},
        // The reported maximum wins over the measurement.
        {"500", 3, Clock(2793, 3000), "530"},
        {"500", 3, Clock(3000, 2793), "520"},
        // Range bounds are inclusive.
        {"300", 1, Clock(3400), "355"},
        {"300", 1, Clock(3401), "300"},
        {"505", 2, Clock(2845), "511"},
        {"505", 2, Clock(2846), "505"},
        {"500", 7, Clock(2900), "532"},
        {"500", 7, Clock(3600), "552"},
        {"300", 1, Clock(1999), "300"},
        {"9", 4, Clock(4200), "980"},
        {"300", 13, Clock(3000), "300"},
        {"300", 29, Clock(3000), "300"},
    };
    // Rule 1 on 300 gives 355 at 3400 MHz and leaves 300 both at 3401 and at 1999. Rule 2 on 505
    // gives 511 up to 2845 and leaves 505 at 2846. Rules 13 and 29 leave the stem unchanged at
    // 3000.
    for (const auto& c : cases)
        EXPECT_EQ(c.Result, RefineModelNumber(c.Stem, c.Speed, TModelNumberRule(c.Rule)))
            << c.Stem << " rule " << int(c.Rule) << " at " << c.Speed.MeasuredMHz << "/" << c.Speed.MaxMHz;
}

// These cases give an empty result rather than the stem: rule 0 with any stem, the stem 000 under
// rules 4 and 29, an empty stem, and rule -1.
TEST(RefineModelNumber, EmptyResults) {
    EXPECT_EQ("", RefineModelNumber("705", Clock(1600), TModelNumberRule(0)));
    EXPECT_EQ("", RefineModelNumber("T2000", Clock(1600), TModelNumberRule(0)));
    EXPECT_EQ("", RefineModelNumber("000", Clock(2800), TModelNumberRule(4)));
    EXPECT_EQ("", RefineModelNumber("000", Clock(2800), TModelNumberRule(29)));
    EXPECT_EQ("", RefineModelNumber("", Clock(2800), TModelNumberRule(4)));
    EXPECT_EQ("", RefineModelNumber("500", Clock(2800), TModelNumberRule(-1)));
}

// A letter prefix is kept, and rule 11 replaces the hundreds digit according to the clock. T2000
// becomes T2300 at 1660, T2400 at 1830, T2500 at 2000 and T2600 at 2160, and stays T2000 at 999.
// Other rules, a stem as long as T20000, and 3M are all left as they are.
TEST(RefineModelNumber, StemsThatAreNoNumber) {
    struct {
        const char* Stem;
        int8_t Rule;
        uint32_t Clock;
        const char* Result;
    } cases[] = {
        {"T2000", 11, 1660, "T2300"}, {"T1000", 11, 1660, "T1300"},   {"T2000", 11, 1830, "T2400"},
        {"T2000", 11, 2000, "T2500"}, {"T2000", 11, 2160, "T2600"},   {"T2000", 11, 999, "T2000"},
        {"T2000", 4, 2800, "T2000"},  {"T20000", 11, 1660, "T20000"}, {"3M", 1, 2400, "3M"},
        {"955", 4, 3460, "955"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Result, RefineModelNumber(c.Stem, Clock(c.Clock), TModelNumberRule(c.Rule))) << c.Stem;
}

// Rule 30 keeps the stem and rule 31 gives the clock itself. Rule 32 gives a rating with + that
// moves in steps: 1500 and 1533 both give 1800+, 1819 gives 2200+, and 1820 gives nothing. Rule 33
// gives nothing at 1500. The lowest clock shown with a rating is 367, which gives 100+.
TEST(RefineModelNumber, AmdRules) {
    struct {
        const char* Stem;
        int8_t Rule;
        uint32_t Clock;
        const char* Result;
    } cases[] = {
        {"3200+", 30, 2000, "3200+"},
        {"000", 30, 2000, "000"},
        {"000", 31, 1200, "1200"},
        {"000", 32, 1533, "1800+"},
        {"000", 32, 1500, "1800+"},
        {"000", 32, 1819, "2200+"},
        {"000", 32, 1820, ""},
        {"000", 32, 1000, "1000+"},
        {"000", 33, 1500, ""},
        // A rating of 0 or less is none: an unknown clock (0) or a very slow one.
        {"000", 32, 0, ""},
        {"000", 32, 300, ""},
        {"000", 32, 366, ""},
        {"000", 32, 367, "100+"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Result, RefineModelNumber(c.Stem, Clock(c.Clock), TModelNumberRule(c.Rule))) << c.Clock;
}
