// Date texts as mail headers bring them: the parser, the zone reader and SWATCH take
// any bytes, and a date the parser accepts survives being written and read back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "datetime/DateTime.h"
#include "datetime/Swatch.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void CheckSwatch(const std::string& text) {
    const std::string beats = FormatSwatchTime(text);
    FUZZ_CHECK(beats.size() == 4 && beats[0] == '@' && IsDigit(beats[1]) && IsDigit(beats[2]) && IsDigit(beats[3]));
}

void CheckZone(const std::string& text) {
    const int32_t bias = ZoneToBias(text);
    FUZZ_CHECK(bias > -1440 && bias < 1440);
    FUZZ_CHECK(ZoneToBias(BiasToZone(bias)) == bias);
}

bool SameToTheSecond(const TSystemTime& a, const TSystemTime& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
           a.Second == b.Second;
}

// What the parser accepted, written in some zone and read again, is the same moment.
void CheckRoundTrip(const std::string& text, int32_t bias) {
    const TDateTime utc = ParseRfcDateTime(text, NAN);
    if (std::isnan(utc)) return;
    FUZZ_CHECK(std::isfinite(utc));
    TSystemTime fields;
    FUZZ_CHECK(TryDecodeDateTimeFields(utc, fields));
    // Years below 100 are read as 19xx/20xx, and a zone may move the local date a day.
    if (fields.Year <= 100 || fields.Year >= 9999) return;
    for (const std::string& zone : {std::string("GMT"), BiasToZone(bias)}) {
        const std::string written = FormatRfcDateTime(zone, utc);
        FUZZ_CHECK(!written.empty());
        const TDateTime back = ParseRfcDateTime(written, NAN);
        FUZZ_CHECK(!std::isnan(back));
        TSystemTime again;
        FUZZ_CHECK(TryDecodeDateTimeFields(back, again));
        FUZZ_CHECK(SameToTheSecond(fields, again));
    }
}

// Any stored value, however odd, is decoded or formatted without harm.
void CheckAnyValue(const uint8_t* data, size_t size, const std::string& zone) {
    if (size < sizeof(double)) return;
    double value;
    std::memcpy(&value, data, sizeof value);
    TSystemTime fields;
    if (TryDecodeDateTimeFields(value, fields)) {
        FUZZ_CHECK(fields.Month >= 1 && fields.Month <= 12 && fields.Day >= 1 && fields.Day <= 31);
        FUZZ_CHECK(fields.Hour < 24 && fields.Minute < 60 && fields.Second < 60 && fields.Milliseconds < 1000);
    }
    FormatRfcDateTime(zone, value);
    FormatRfcDateTime("", value);
    (void)FromLinearDays(ToLinearDays(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckSwatch(text);
    CheckZone(text);
    int32_t bias = 0;
    for (size_t i = 0; i < size && i < 4; ++i) bias = bias * 31 + data[i];
    CheckRoundTrip(text, bias % 2879 - 1439);
    CheckAnyValue(data, size, text.substr(0, 40));
    return 0;
}
