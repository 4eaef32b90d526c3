#include "datetime/Swatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "datetime/DateTime.h"

TEST(Swatch, Texts) {
    struct {
        const char* Text;
        const char* Beats;
    } cases[] = {
        {"Tue, 08 Dec 2026 00:00:00 GMT", "@041"},
        {"Tue, 08 Dec 2026 12:00:00 GMT", "@541"},
        {"Tue, 08 Dec 2026 22:59:59 GMT", "@999"},
        {"Tue, 08 Dec 2026 23:00:00 GMT", "@000"},
        {"Tue, 08 Dec 2026 23:01:26 GMT", "@000"},
        {"Tue, 08 Dec 2026 23:01:27 GMT", "@001"},
        {"Tue, 08 Dec 2026 22:58:33 GMT", "@998"},
        {"Tue, 08 Dec 2026 22:58:34 GMT", "@999"},
        {"Tue, 08 Dec 2026 23:59:59 GMT", "@041"},
        {"Wed, 09 Dec 2026 00:00:00 +0100", "@000"},
        {"Tue, 08 Dec 2026 07:08:43 +0300", "@214"},
        {"Tue, 08 Dec 2026 07:08:43 MSK", "@339"},
        {"", "@041"},
        {"   ", "@041"},
        {"Tue, 08 Dec 2026 07:08 +0300", "@041"},
        {"\xC2\xF2, 08 \xE4\xE5\xEA 2026", "@041"},
        // Before the old epoch and past year 9999 the time of day still counts.
        {"29 Dec 1899 06:00:00 GMT", "@291"},
        {"01 Jan 100 00:00:00 +0100", "@000"},
        {"31 Dec 9999 23:59:59 -2359", "@040"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Beats, FormatSwatchTime(c.Text)) << '"' << c.Text << '"';
}

// Every second of a day against whole-number arithmetic; the date never matters.
TEST(Swatch, EverySecondOfTheDay) {
    const char* dates[] = {"08 Dec 2026", "29 Feb 2000", "01 Jan 1980"};
    for (int second = 0; second < 86400; ++second) {
        const long long ms = (second + 3600) * 1000LL % 86400000;
        char want[8];
        std::snprintf(want, sizeof want, "@%03lld", ms / 86400);
        for (const char* date : dates) {
            char text[64];
            std::snprintf(text, sizeof text, "%s %02d:%02d:%02d GMT", date, second / 3600, second / 60 % 60,
                          second % 60);
            ASSERT_EQ(want, FormatSwatchTime(text)) << text;
        }
    }
}

TEST(Swatch, SameMomentInAnyZone) {
    const TDateTime moment = EncodeDateTime(2026, 12, 8, 4, 8, 43, 0);
    const char* zones[] = {"GMT", "+0300", "-0500", "+0530", "EST", "Y", "A", "-2359", "+2359"};
    for (const char* zone : zones) EXPECT_EQ("@214", FormatSwatchTime(FormatRfcDateTime(zone, moment))) << zone;
}
