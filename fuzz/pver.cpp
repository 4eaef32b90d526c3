// The version pattern against a file whose version resource says anything: numbers,
// values and the pattern come from the input, and so does whether the file reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "version/DllVer.h"
#include "version/PVer.h"

namespace {

class TFuzzedVersionSource : public TVersionSource {
public:
    explicit TFuzzedVersionSource(FuzzedDataProvider& input) {
        Readable = input.ConsumeBool();
        Info.ProductVersionMS = input.ConsumeIntegral<uint32_t>();
        Info.ProductVersionLS = input.ConsumeIntegral<uint32_t>();
        Info.TranslationKey = FormatTranslationKey(input.ConsumeIntegral<uint32_t>());
        for (std::string& value : Info.StringValues) {
            // The platform reader hands over zero-terminated values cut to 255 bytes.
            const std::string raw = input.ConsumeRandomLengthString(400);
            value = CutVersionValue(raw.c_str());
        }
        ModulePath = input.ConsumeRandomLengthString(64);
    }

    bool ReadVersionInfo(const std::string&, TVersionInfo& info) override {
        if (!Readable) return false;
        info = Info;
        return true;
    }

    bool Readable = false;
    TVersionInfo Info;
    std::string ModulePath;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    TFuzzedVersionSource source(input);
    const std::string path = input.ConsumeRandomLengthString(64);
    const std::string pattern = input.ConsumeRemainingBytesAsString();

    const std::string text = ExpandVersionPattern(source, path, pattern);
    if (pattern.find('#') == std::string::npos && !pattern.empty()) FUZZ_CHECK(text == pattern);
    // Fourteen tokens at most, each replaced once.
    size_t inserted = 4 * 5;
    if (source.Readable)
        for (const std::string& value : source.Info.StringValues) {
            FUZZ_CHECK(value.size() <= MaxVersionValueLength);
            inserted += value.size();
        }
    FUZZ_CHECK(text.size() <= (pattern.empty() ? 19 : pattern.size()) + inserted);
    if (!source.Readable && !pattern.empty())
        // An unreadable file: numbers 0 and empty values, so nothing grows.
        FUZZ_CHECK(text.size() <= pattern.size());

    const std::string own = OwnVersionText(source, source.ModulePath, pattern);
    if (source.ModulePath.empty())
        FUZZ_CHECK(own == DllNotFoundText);
    else
        FUZZ_CHECK(own == text);
    return 0;
}
