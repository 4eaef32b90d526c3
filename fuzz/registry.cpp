// The registry readings of SYSINFO over a registry whose every answer comes from the
// input: keys that open or not, subkeys of any names and number, values of any type
// and size, as an odd machine or another process changing the registry could give.
// The Windows identification, the hotfix walk, the install date and its texts never
// fail; the hotfix list numbers one line per entry, names trimmed and upper-cased and
// each once; an install date is a date the texts can show.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "common/Tools.h"
#include "sysinfo/Citrix.h"
#include "sysinfo/HotFix.h"
#include "sysinfo/InsDate.h"
#include "sysinfo/WinVer.h"

namespace {

// Opens past this many end the walk, as a registry of that size would take a while.
constexpr int MaxOpens = 3000;

class TFuzzedRegistry : public TRegistryView {
public:
    explicit TFuzzedRegistry(FuzzedDataProvider& input) : Input(input) {}

    std::unique_ptr<TRegKey> OpenLocalMachine(const std::string&) override { return Open(); }

private:
    class TFuzzedKey : public TRegKey {
    public:
        explicit TFuzzedKey(TFuzzedRegistry& owner) : Owner(owner) {}
        std::unique_ptr<TRegKey> OpenSubkey(const std::string&) override { return Owner.Open(); }
        TRegSubkeyListing SubkeyNames() override {
            TRegSubkeyListing listing;
            listing.Names.resize(Owner.Input.ConsumeIntegralInRange<size_t>(0, 12));
            for (std::string& name : listing.Names) name = Owner.Name();
            listing.Status = Owner.Status();
            return listing;
        }
        TRegValue ReadValue(const std::string&) override { return Owner.Value(); }

    private:
        TFuzzedRegistry& Owner;
    };

    std::unique_ptr<TRegKey> Open() {
        if (Opens >= MaxOpens || !Input.ConsumeBool()) return nullptr;
        ++Opens;
        return std::make_unique<TFuzzedKey>(*this);
    }

    // Names as hotfix trees hold them, with blanks, lower case and any other byte.
    std::string Name() {
        static const char* const Stems[] = {"KB", "Q", "kb", " Q", "SP", "Hotfix", ""};
        std::string name = Stems[Input.ConsumeIntegralInRange<size_t>(0, sizeof Stems / sizeof *Stems - 1)];
        return name + Input.ConsumeRandomLengthString(16);
    }

    // Read, missing, refused, a key deleted meanwhile, or any other status.
    uint32_t Status() {
        return Input.ConsumeBool()
                   ? Input.PickValueInArray<uint32_t>({0, RegStatusNotFound, RegStatusAccessDenied, 1018})
                   : Input.ConsumeIntegral<uint32_t>();
    }

    TRegValue Value() {
        TRegValue value;
        value.Status = Status();
        // The types the readings expect, their neighbours, and any other number.
        value.Type =
            Input.ConsumeBool() ? Input.ConsumeIntegralInRange<uint32_t>(0, 11) : Input.ConsumeIntegral<uint32_t>();
        // Sizes around the expected ones, and texts with and without their zero.
        const size_t size = Input.ConsumeBool() ? Input.ConsumeIntegralInRange<size_t>(0, 8)
                                                : Input.ConsumeIntegralInRange<size_t>(0, 600);
        value.Data = Input.ConsumeBytesAsString(size);
        return value;
    }

    FuzzedDataProvider& Input;
    int Opens = 0;
};

TVersionReading Reading(FuzzedDataProvider& input) {
    TVersionReading r;
    r.Ok = input.ConsumeBool();
    const bool plain = input.ConsumeBool();
    r.MajorVersion = plain ? input.ConsumeIntegralInRange<uint32_t>(3, 10) : input.ConsumeIntegral<uint32_t>();
    r.MinorVersion = plain ? input.ConsumeIntegralInRange<uint32_t>(0, 90) : input.ConsumeIntegral<uint32_t>();
    r.BuildNumber = input.ConsumeIntegral<uint32_t>();
    r.PlatformId = plain ? input.ConsumeIntegralInRange<uint32_t>(0, 3) : input.ConsumeIntegral<uint32_t>();
    r.ServicePackField = input.ConsumeBytesAsString(128);
    r.ServicePackField.resize(128, '\0');
    r.SuiteMask = input.ConsumeIntegral<uint16_t>();
    r.ProductType = input.ConsumeIntegral<uint8_t>();
    return r;
}

class TFixedFormats : public TDateFormats {
public:
    std::string LongDate(const TSystemTime&) override { return "long date"; }
    std::string ShortDate(const TSystemTime&) override { return "short date"; }
    std::string LongTime(const TSystemTime&) override { return "long time"; }
};

// A case-blind key, as the locale's would be for ASCII.
std::string SortKey(const std::string& text) { return AsciiUpper(text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    TWinVerReadings readings;
    readings.Architecture =
        input.ConsumeBool() ? input.PickValueInArray<uint16_t>({0, 6, 9}) : input.ConsumeIntegral<uint16_t>();
    readings.Extended = Reading(input);
    readings.Basic = Reading(input);
    // The true version of today's NT, or whatever ntdll might say.
    readings.True.Found = input.ConsumeBool();
    readings.True.Status = input.ConsumeBool() ? 0 : input.ConsumeIntegral<int32_t>();
    readings.True.MajorVersion = input.ConsumeIntegralInRange<uint32_t>(5, 11);
    readings.True.MinorVersion = input.ConsumeIntegralInRange<uint32_t>(0, 4);
    readings.True.BuildNumber = input.ConsumeIntegral<uint32_t>();
    for (int32_t* metric : {&readings.TabletPC, &readings.MediaCenter, &readings.Starter, &readings.ServerR2})
        *metric = input.ConsumeIntegralInRange<int32_t>(-1, 1);
    // Eight of the classes and the unknown one.
    const TOSClass osClass = TOSClass(input.PickValueInArray<uint8_t>({0, 1, 2, 3, 4, 5, 6, 7, 255}));
    // A zone of at most a day either way.
    const double biasDays = input.ConsumeIntegralInRange<int32_t>(-1440, 1440) / 1440.0;
    const TDateTime now = 29221.0 + input.ConsumeIntegralInRange<int32_t>(0, 60000);

    TFuzzedRegistry registry(input);
    IdentifyWindows(readings, registry);
    IsCitrixPresent(registry);

    const std::vector<THotFixEntry> entries = CollectHotFixes(registry, SortKey);
    std::set<std::string> names;
    for (const THotFixEntry& entry : entries) {
        FUZZ_CHECK(names.insert(SortKey(entry.Name)).second);
        for (char c : entry.Name) FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
        if (!entry.Name.empty()) {
            FUZZ_CHECK(entry.Name.front() != ' ' && entry.Name.front() != '\t');
            FUZZ_CHECK(entry.Name.back() != ' ' && entry.Name.back() != '\t');
        }
    }
    const THotFix hotFixes = FormatHotFixes(entries);
    FUZZ_CHECK(hotFixes.Count == static_cast<int32_t>(entries.size()));
    FUZZ_CHECK(hotFixes.List.empty() == entries.empty());
    // Names and descriptions pass as read, line breaks included; without them, one line each.
    bool breaks = false;
    for (const THotFixEntry& entry : entries)
        breaks = breaks || (entry.Name + entry.Description).find_first_of("\r\n") != std::string::npos;
    size_t lines = hotFixes.List.empty() ? 0 : 1, at = 0;
    while ((at = hotFixes.List.find("\r\n", at)) != std::string::npos) ++lines, at += 2;
    if (!breaks) FUZZ_CHECK(lines == entries.size());
    const THotFix walked = GetHotFixes(registry, SortKey);
    FUZZ_CHECK(walked.Count >= 0 && walked.List.empty() == (walked.Count == 0));

    const std::optional<TDateTime> date = GetInstallDate(registry, osClass, biasDays);
    TFixedFormats formats;
    if (date) {
        // Between 1901 (seconds read as signed) and 2108 (the packed dates' last year).
        FUZZ_CHECK(std::isfinite(*date) && *date > 0.0 && *date < 76000.0);
        FUZZ_CHECK(FormatInstallDate('f', date, formats).size() == 20);
        FUZZ_CHECK(FormatInstallDate('o', date, formats).size() == 10);
    }
    for (char selector : {'f', 'o', 'l', 's', ' ', '\0'}) {
        const std::string text = FormatInstallDate(selector, date, formats);
        if (!date) FUZZ_CHECK(text.empty());
    }
    const std::string age = FormatInstallAge(now, date);
    if (!date) FUZZ_CHECK(age.empty());
    return 0;
}
