// City lists as users write them, saved again, changed, locked and deleted between
// lookups of any addresses: the lookup answers what a plain sorted list with a linear
// scan answers, and the fast section reading equals the key-by-key reading.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "common/Tools.h"
#include "fido/City.h"
#include "support/FakeProfile.h"
#include "support/PlainShorten.h"

namespace {

// In-memory ini files behind the profile functions of a single-byte code page; byte 1
// weighs nothing in the comparison.
class TFuzzPlatform : public TFakeProfile<TCityPlatform> {
public:
    struct TFile {
        std::vector<std::string> Lines;
        int32_t Stamp = 1;
        bool Present = true;
        bool Locked = false;
    };
    std::map<std::string, TFile> Files;

    TFileProbe ProbeFile(const std::string& path) override {
        const auto found = Files.find(path);
        if (found == Files.end() || !found->second.Present) return TFileProbe{false, 2, false, false};
        return TFileProbe{true, 0, false, !found->second.Locked};
    }
    TFileTimeReading ReadFileTime(const std::string& path) override {
        const auto found = Files.find(path);
        if (found == Files.end() || !found->second.Present) return TFileTimeReading();
        return TFileTimeReading{true, false, true, 0, static_cast<uint16_t>(found->second.Stamp)};
    }
    std::vector<std::string> Lines(const std::string& path, const std::string&) override { return Files[path].Lines; }
    TSortKeyReading ReadSortKey(const std::string& text) override {
        std::string key = AsciiLower(text);
        key.erase(std::remove(key.begin(), key.end(), '\x01'), key.end());
        return TSortKeyReading{true, key};
    }
};

const char* const Module = "C:\\Mail\\TBPvekMacro.tbp";
const char* const MainIni = "C:\\Mail\\TBPvekMacro.ini";
const char* const CityFiles[2] = {"C:\\a.ini", "C:\\b.ini"};

// Keys and values from a small alphabet, so that lines collide, shorten and match.
std::string Piece(FuzzedDataProvider& input, size_t most) {
    static const char alphabet[] = "25:0/.@aAdt;=\"' \t\x01\xC4\xE4";
    std::string text;
    const size_t length = input.ConsumeIntegralInRange<size_t>(0, most);
    for (size_t i = 0; i < length && input.remaining_bytes(); ++i) {
        const uint8_t b = input.ConsumeIntegral<uint8_t>();
        text += b < 200 ? alphabet[b % (sizeof alphabet - 1)] : char(b);
    }
    return text;
}

std::vector<std::string> CityLines(FuzzedDataProvider& input) {
    std::vector<std::string> lines;
    const size_t count = input.ConsumeIntegralInRange<size_t>(0, 24);
    for (size_t i = 0; i < count && input.remaining_bytes(); ++i)
        lines.push_back(input.ConsumeBool() ? Piece(input, 8) + "=" + Piece(input, 12) : Piece(input, 10));
    return lines;
}

// The lookup done the plain way: every line of every readable list, sorted, equal lines
// kept once from the earlier file, and a scan from the first line for each form.
std::string PlainLookup(TFuzzPlatform& platform, const std::string& address) {
    struct TLine {
        std::string Key, Line;
        size_t File;
    };
    std::vector<TLine> all;
    for (size_t file = 0; file < 2; ++file)
        for (const std::string& line : ReadIniSection(platform, CityFiles[file], "City").Lines)
            all.push_back({platform.SortKey(line), line, file});
    std::stable_sort(all.begin(), all.end(),
                     [](const TLine& a, const TLine& b) { return a.Key != b.Key ? a.Key < b.Key : a.File < b.File; });
    all.erase(std::unique(all.begin(), all.end(), [](const TLine& a, const TLine& b) { return a.Key == b.Key; }),
              all.end());
    if (all.empty()) return {};

    const bool email = address.find('@') != std::string::npos;
    std::string key = address, result;
    while (!key.empty() && result.empty()) {
        for (const TLine& line : all) {
            const size_t equals = line.Line.find('=');
            if (equals != std::string::npos && platform.SortKey(line.Line.substr(0, equals)) == platform.SortKey(key)) {
                result = line.Line.substr(equals + 1);
                break;
            }
        }
        if (result.empty()) key = PlainShortened(key, email);
    }
    return TrimBlanks(result.substr(0, result.find(';')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    TFuzzPlatform platform;
    platform.Files[MainIni].Lines = {std::string("a=") + CityFiles[0], std::string("b=") + CityFiles[1]};
    for (const char* path : CityFiles) platform.Files[path].Lines = CityLines(input);
    TCityLookup lookup(platform, Module);

    while (input.remaining_bytes()) {
        TFuzzPlatform::TFile& file = platform.Files[CityFiles[input.ConsumeIntegralInRange<int>(0, 1)]];
        switch (input.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:  // saved again unchanged
            ++file.Stamp;
            break;
        case 1:  // changed
            file.Lines = CityLines(input);
            ++file.Stamp;
            break;
        case 2:  // deleted, or back again
            file.Present = !file.Present;
            ++file.Stamp;
            break;
        case 3:  // locked, or free again
            file.Locked = !file.Locked;
            ++file.Stamp;
            break;
        default:
            break;
        }
        const std::string address = input.ConsumeBool() ? Piece(input, 16) : input.ConsumeRandomLengthString(64);
        const std::string city = lookup.LookupCity(address);
        FUZZ_CHECK(city == PlainLookup(platform, address));
    }
    // On consistent profile functions the fast reading is the plain one, unless an empty
    // name cut the platform's list short.
    for (const char* path : CityFiles) {
        const std::vector<std::string> plain = ReadKeyByKey(platform, path, "City");
        const TSectionLines read = ReadIniSection(platform, path, "City");
        if (plain.size() == read.Lines.size()) FUZZ_CHECK(plain == read.Lines);
    }
    return 0;
}
