// The memory, display and disk readings of SYSINFO with every answer from the input: a
// drive list of any bytes, devices of any names and flags, sizes up to 2^64 - 1. Nothing
// fails; every size is a number below 1,024 of its unit (TB aside) within half a tenth of
// a unit of the bytes it stands for; refresh and monitor texts are never 0 or 1, or 0; a
// disk space is asked only of a fixed drive, and the sums are both there or both empty.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "sysinfo/Hardware.h"

namespace {

class TFuzzedHardware : public THardwarePlatform {
public:
    explicit TFuzzedHardware(FuzzedDataProvider& input) : Input(input) {}

    TInstalledMemoryReading ReadInstalledMemory() override {
        return {Input.ConsumeBool(), Input.ConsumeBool(), Input.ConsumeIntegral<uint64_t>()};
    }
    TMemoryStatusReading ReadMemoryStatusEx() override { return Status(); }
    TMemoryStatusReading ReadMemoryStatus() override { return Status(); }
    TDisplayDevicesReading ReadDisplayDevices() override {
        TDisplayDevicesReading r{Input.ConsumeBool(), {}};
        for (size_t n = Input.ConsumeIntegralInRange<size_t>(0, 8); n > 0; --n)
            r.Devices.push_back({Input.ConsumeRandomLengthString(40), Input.ConsumeRandomLengthString(140),
                                 Input.ConsumeIntegral<uint32_t>()});
        return r;
    }
    TDisplayModeReading ReadDisplayMode(const std::string&) override {
        return {Input.ConsumeBool(), Input.ConsumeIntegral<uint32_t>(), Input.ConsumeIntegral<uint32_t>(),
                Input.ConsumeIntegral<uint32_t>()};
    }
    int32_t ReadMonitorCount() override { return Input.ConsumeIntegral<int32_t>(); }
    TDriveListReading ReadDriveList() override { return {Input.ConsumeBool(), Input.ConsumeRandomLengthString(300)}; }
    uint32_t ReadDriveType(const std::string&) override {
        const uint32_t type = Input.ConsumeIntegralInRange<uint32_t>(0, 7);
        Fixed += type == 3;
        return type;
    }
    TDiskSpaceReading ReadDiskSpace(const std::string&) override {
        ++SpaceAsked;
        // Mostly there: a missing function ends the walk.
        return {Input.ConsumeIntegralInRange<int>(0, 7) != 0, Input.ConsumeBool(), Input.ConsumeIntegral<uint64_t>(),
                Input.ConsumeIntegral<uint64_t>()};
    }

    int Fixed = 0, SpaceAsked = 0;

private:
    TMemoryStatusReading Status() {
        return {Input.ConsumeBool(), Input.ConsumeBool(), Input.ConsumeIntegral<uint64_t>(),
                Input.ConsumeIntegral<uint64_t>(), Input.ConsumeIntegral<uint32_t>()};
    }
    FuzzedDataProvider& Input;
};

// The tenths and the unit's exponent of a size text; false for any other text.
bool ParseSize(const std::string& text, uint64_t& tenths, int& unit) {
    static const char* const units[] = {" KB", " MB", " GB", " TB"};
    size_t digits = 0;
    uint64_t whole = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        if (whole > UINT64_MAX / 100) return false;
        whole = whole * 10 + uint64_t(text[digits] - '0');
        ++digits;
    }
    if (digits == 0 || (digits > 1 && text[0] == '0')) return false;
    tenths = whole * 10;
    size_t at = digits;
    if (at < text.size() && text[at] == '.') {
        if (at + 1 >= text.size() || text[at + 1] < '1' || text[at + 1] > '9') return false;
        tenths += uint64_t(text[at + 1] - '0');
        at += 2;
    }
    for (unit = 0; unit < 4; ++unit)
        if (text.compare(at, std::string::npos, units[unit]) == 0) return true;
    return false;
}

void CheckSize(uint64_t bytes) {
    const std::string text = FormatSize(bytes);
    uint64_t tenths = 0;
    int unit = 0;
    FUZZ_CHECK(ParseSize(text, tenths, unit));
    if (unit < 3) FUZZ_CHECK(tenths < 10240);
    if (unit > 0) FUZZ_CHECK(tenths >= 10);
    // |tenths * size / 10 - bytes| <= size / 20, in 128 bits.
    const unsigned __int128 size = static_cast<unsigned __int128>(1) << (10 * (unit + 1));
    const unsigned __int128 shown = tenths * size, exact = static_cast<unsigned __int128>(bytes) * 10;
    FUZZ_CHECK((shown > exact ? shown - exact : exact - shown) * 2 <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    CheckSize(input.ConsumeIntegral<uint64_t>());
    CheckSize(input.ConsumeIntegralInRange<uint64_t>(0, 1u << 20));
    TFuzzedHardware platform(input);

    const TMemory memory = ReadMemory(platform);
    for (const std::string* text : {&memory.Installed, &memory.Available}) {
        uint64_t tenths = 0;
        int unit = 0;
        if (!text->empty()) FUZZ_CHECK(ParseSize(*text, tenths, unit));
    }
    FUZZ_CHECK(memory.Available.empty() == memory.Load.empty());

    const TGraphics graphics = ReadGraphics(platform);
    FUZZ_CHECK(graphics.Refresh != "0" && graphics.Refresh != "1");
    FUZZ_CHECK(graphics.Monitors != "0" && graphics.Monitors.find('-') == std::string::npos);
    FUZZ_CHECK(graphics.Mode.empty() || graphics.Mode.find('x') != std::string::npos);

    const TDisks disks = ReadDisks(platform);
    FUZZ_CHECK(disks.Total.empty() == disks.Free.empty());
    FUZZ_CHECK(platform.SpaceAsked <= platform.Fixed);
    if (platform.SpaceAsked == 0) FUZZ_CHECK(disks.Total.empty());
    return 0;
}
