// Nodelists, segments and point lists of any bytes through citylist's reader. The input
// may start with "--zone N" lines, as on the command line, and holds one or more lists
// separated by "--next" lines. The city list written is whole CR LF lines, its keys in
// address order within the zones asked for; read by the lookup, every key it writes
// answers, and answers otherwise than the key one step shorter (else it would not be
// written); reading every list twice over writes the same list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "common/Tools.h"
#include "NodeList.h"
#include "fido/City.h"
#include "support/FakeProfile.h"

namespace {

struct TInput {
    std::vector<uint32_t> Zones;
    std::vector<std::string_view> Lists;
};

TInput Split(std::string_view text) {
    TInput input;
    const std::string_view zoneOption = "--zone ";
    while (text.substr(0, zoneOption.size()) == zoneOption) {
        const size_t end = text.find('\n');
        const std::string_view number = text.substr(zoneOption.size(), end - zoneOption.size());
        uint32_t zone = 0;
        bool digits = !number.empty() && number.size() <= 5;
        for (char c : number) {
            digits = digits && c >= '0' && c <= '9';
            zone = zone * 10 + uint32_t(c - '0');
        }
        // As citylist's command line takes them: 1 to 65535.
        if (digits && zone >= 1 && zone <= 65535) input.Zones.push_back(zone);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    const std::string_view next = "\n--next\n";
    for (;;) {
        const size_t at = text.find(next);
        input.Lists.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + next.size());
    }
    return input;
}

const char* const Module = "C:\\Mail\\TBPvekMacro.tbp";
const char* const MainIni = "C:\\Mail\\TBPvekMacro.ini";
const char* const CityFile = "C:\\Fido\\cities.ini";

// The written list behind the lookup's profile reading.
class TListPlatform : public TFakeProfile<TCityPlatform> {
public:
    std::vector<std::string> CityLines;

    TFileProbe ProbeFile(const std::string&) override {
        TFileProbe probe;
        probe.Found = probe.Opens = true;
        return probe;
    }
    TFileTimeReading ReadFileTime(const std::string&) override {
        TFileTimeReading reading;
        reading.Found = reading.TimeOk = true;
        reading.DosTime = 1;
        return reading;
    }
    std::vector<std::string> Lines(const std::string& path, const std::string&) override {
        if (path == MainIni) return {std::string("nodes=") + CityFile};
        return path == CityFile ? CityLines : std::vector<std::string>();
    }
    TSortKeyReading ReadSortKey(const std::string& text) override {
        // A case-blind key, as the locale's would be for ASCII.
        return TSortKeyReading{true, AsciiUpper(text)};
    }
};

TCityListBuilder Build(const TInput& input, int times) {
    TCityListBuilder builder(input.Zones);
    for (int time = 0; time < times; ++time)
        for (size_t i = 0; i < input.Lists.size(); ++i) builder.AddList("list" + std::to_string(i), input.Lists[i]);
    builder.Finish();
    return builder;
}

bool InZones(const TInput& input, uint32_t zone) {
    if (input.Zones.empty()) return true;
    for (uint32_t wanted : input.Zones)
        if (wanted == zone) return true;
    return false;
}

// Keys checked through the lookup; the rest of a long list only for its form.
constexpr size_t LookedUpKeys = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TInput input = Split(std::string_view(reinterpret_cast<const char*>(data), size));
    const TCityListBuilder builder = Build(input, 1);
    const auto& lines = builder.CityLines();

    // Whole CR LF lines: the comment, "[City]" and one line per key.
    const std::string text = builder.CityListText();
    size_t lineCount = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        FUZZ_CHECK(text[i] != '\0');
        if (text[i] == '\r') FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
        if (text[i] != '\n') continue;
        FUZZ_CHECK(i > 0 && text[i - 1] == '\r');
        ++lineCount;
    }
    FUZZ_CHECK(!text.empty() && text.back() == '\n');
    FUZZ_CHECK(lineCount == lines.size() + 2);
    FUZZ_CHECK(text.find("\r\n[City]\r\n") != std::string::npos);

    size_t nets = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TFtnKey& key = lines[i].first;
        if (i > 0) FUZZ_CHECK(lines[i - 1].first < key);
        FUZZ_CHECK(InZones(input, key.Zone));
        FUZZ_CHECK(key.Node >= 0 || key.Point == 0);
        FUZZ_CHECK(!lines[i].second.empty());
        if (key.Node < 0) ++nets;
    }
    FUZZ_CHECK(builder.Stats().Lines == lines.size());
    FUZZ_CHECK(builder.Stats().Nets == nets);

    TListPlatform platform;
    for (const auto& line : lines) platform.CityLines.push_back(line.first.Text() + "=" + line.second);
    TCityLookup lookup(platform, Module);
    for (size_t i = 0; i < lines.size() && i < LookedUpKeys; ++i) {
        const TFtnKey& key = lines[i].first;
        const std::string answer = lookup.LookupCity(key.Text());
        FUZZ_CHECK(!answer.empty());
        if (key.Node < 0) continue;
        TFtnKey shorter = key;
        if (shorter.Point > 0)
            shorter.Point = 0;
        else
            shorter.Node = -1;
        FUZZ_CHECK(answer != lookup.LookupCity(shorter.Text()));
    }

    // A later entry replaces an earlier one: the lists read twice over say the same.
    const TCityListBuilder twice = Build(input, 2);
    FUZZ_CHECK(twice.CityLines() == lines);
    return 0;
}
