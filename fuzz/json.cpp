// The stand-in host's JSON reader on any text: it either reads a value or reports a
// parse error, and what it reads is written in a form that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    json::Value value;
    try {
        value = json::Parse(text);
    } catch (const json::ParseError& e) {
        FUZZ_CHECK(e.offset <= text.size());
        return 0;
    }
    const std::string written = json::Dump(value);
    for (unsigned char c : written) FUZZ_CHECK(c >= 0x20 && c < 0x7F);
    const std::string again = json::Dump(json::Parse(written));
    FUZZ_CHECK(again == written);
    int32_t n = 0;
    if (json::AsInt32(value, n)) FUZZ_CHECK(static_cast<double>(n) == value.number);
    return 0;
}
