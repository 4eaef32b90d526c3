// The servicing store of NT 6.0 and later from the input: package keys of any name
// and number, states of any type and size, manifests of any content and length (the
// platform may even hand back more than asked), folders that cannot be read. The
// manifest reader and the package walk never fail; every entry is "KB" and 1 to 9
// digits with a trimmed description; at most one manifest is read per package.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "common/Tools.h"
#include "sysinfo/HotFix.h"
#include "sysinfo/Servicing.h"

namespace {

constexpr int MaxOpens = 3000;

bool IsUpdateName(const std::string& name) {
    if (name.size() < 3 || name.size() > 11 || name.compare(0, 2, "KB") != 0) return false;
    for (size_t i = 2; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// Pieces of real manifests and package names, so that the input reaches the element.
std::string Piece(FuzzedDataProvider& input) {
    static const char* const Pieces[] = {"<package",
                                         " identifier=\"KB5034441\"",
                                         " releaseType='Security Update'",
                                         "identifier",
                                         "releaseType",
                                         "=",
                                         "\"",
                                         "'",
                                         ">",
                                         "/>",
                                         "<!--",
                                         "-->",
                                         "&amp;",
                                         "\xEF\xBB\xBF",
                                         "Package_for_KB",
                                         "Package_12_for_KB4474419~",
                                         "Package_for_RollupFix~31bf3856ad364e35~amd64~~26100.2605.1.7",
                                         "~",
                                         "123",
                                         " "};
    return Pieces[input.ConsumeIntegralInRange<size_t>(0, sizeof Pieces / sizeof *Pieces - 1)];
}

std::string Text(FuzzedDataProvider& input, size_t pieces) {
    std::string text;
    const size_t count = input.ConsumeIntegralInRange<size_t>(0, pieces);
    for (size_t i = 0; i < count; ++i) text += input.ConsumeBool() ? Piece(input) : input.ConsumeRandomLengthString(24);
    return text;
}

class TFuzzedStore : public TRegistryView, public TServicingFiles {
public:
    explicit TFuzzedStore(FuzzedDataProvider& input) : Input(input) {}

    int Reads = 0;
    size_t Names = 0;

    std::unique_ptr<TRegKey> OpenLocalMachine(const std::string&) override { return Open(); }

    TWindowsFolderReading ReadSystemWindowsFolder() override {
        TWindowsFolderReading reading;
        reading.Found = Input.ConsumeBool();
        reading.Status = Input.ConsumeBool() ? 0 : Input.ConsumeIntegral<uint32_t>();
        reading.Path = Input.ConsumeBool() ? "C:\\WINDOWS" : Input.ConsumeRandomLengthString(300);
        return reading;
    }

    TFileHeadReading ReadFileHead(const std::string& path, size_t maxBytes) override {
        ++Reads;
        FUZZ_CHECK(!path.empty() && maxBytes == ManifestReadLimit);
        TFileHeadReading reading;
        reading.Status = Input.ConsumeBool() ? 0 : Input.ConsumeIntegral<uint32_t>();
        reading.Data = Text(Input, 16);
        // Long files, cut as asked or, by a faulty platform, not at all.
        if (Input.ConsumeBool() && !reading.Data.empty()) {
            const size_t length = Input.ConsumeIntegralInRange<size_t>(0, 3 * ManifestReadLimit);
            while (reading.Data.size() < length) reading.Data += reading.Data;
            if (Input.ConsumeBool()) reading.Data.resize(std::min(reading.Data.size(), maxBytes));
        }
        return reading;
    }

private:
    class TFuzzedKey : public TRegKey {
    public:
        explicit TFuzzedKey(TFuzzedStore& owner) : Owner(owner) {}
        std::unique_ptr<TRegKey> OpenSubkey(const std::string&) override { return Owner.Open(); }
        TRegSubkeyListing SubkeyNames() override {
            TRegSubkeyListing listing;
            listing.Names.resize(Owner.Input.ConsumeIntegralInRange<size_t>(0, 40));
            for (std::string& name : listing.Names) name = Text(Owner.Input, 6);
            Owner.Names += listing.Names.size();
            // The listing reached its end, or stopped on an error after these names.
            listing.Status = Owner.Input.ConsumeBool() ? 0 : Owner.Input.ConsumeIntegral<uint32_t>();
            return listing;
        }
        TRegValue ReadValue(const std::string&) override {
            FuzzedDataProvider& input = Owner.Input;
            TRegValue value;
            value.Status = input.ConsumeBool() ? 0 : input.ConsumeIntegral<uint32_t>();
            value.Type = input.ConsumeBool() ? 4 : input.ConsumeIntegral<uint32_t>();
            if (input.ConsumeBool()) {
                const uint32_t state = input.PickValueInArray<uint32_t>({0x70, 0x80, 0x40, 0x50, 0xFFFFFFF0u});
                value.Data.assign(reinterpret_cast<const char*>(&state), 4);
            } else {
                value.Data = input.ConsumeRandomLengthString(8);
            }
            return value;
        }

    private:
        TFuzzedStore& Owner;
    };

    std::unique_ptr<TRegKey> Open() {
        if (Opens >= MaxOpens || !Input.ConsumeBool()) return nullptr;
        ++Opens;
        return std::make_unique<TFuzzedKey>(*this);
    }

    FuzzedDataProvider& Input;
    int Opens = 0;
};

std::string SortKey(const std::string& text) { return AsciiUpper(text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        // The manifest reader on the bytes as they come.
        TManifestPackage package;
        const std::string bytes = input.ConsumeRemainingBytesAsString();
        if (!ParseManifest(bytes, package)) FUZZ_CHECK(package.Identifier.empty() && package.ReleaseType.empty());
        FUZZ_CHECK(package.Identifier.size() <= bytes.size() && package.ReleaseType.size() <= bytes.size());
        const std::string number = UpdateNumber(package.Identifier);
        FUZZ_CHECK(number.empty() || IsUpdateName(number));
        return 0;
    }
    TFuzzedStore store(input);
    const std::vector<THotFixEntry> updates = CollectServicingUpdates(store, store);
    FUZZ_CHECK(updates.size() <= store.Names);
    FUZZ_CHECK(static_cast<size_t>(store.Reads) <= store.Names);
    for (const THotFixEntry& update : updates) {
        FUZZ_CHECK(IsUpdateName(update.Name));
        FUZZ_CHECK(update.Description == TrimBlanks(update.Description));
    }
    const std::vector<THotFixEntry> merged = CollectHotFixes(store, SortKey, &store);
    const THotFix listed = FormatHotFixes(merged);
    FUZZ_CHECK(listed.Count == static_cast<int32_t>(merged.size()));
    return 0;
}
