// SYSINFO patterns of any bytes, with source values that hold tokens themselves: each
// source runs at most once, only for its trigger, and the one-pass replacement gives
// what replacing token after token gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "sysinfo/SysInfo.h"

namespace {

class TFuzzedSources : public TSysInfoSources {
public:
    explicit TFuzzedSources(FuzzedDataProvider& input) : Input(input) {}

    TWinVer GetWinVer() override {
        ++Calls[0];
        TWinVer w;
        w.IsDesktopWindows = Input.ConsumeBool();
        w.Name = Text();
        w.Edition = Text();
        w.EditionAbbr = Text();
        w.ServicePack = Text();
        w.CodeName = Text();
        w.MajorVersion = Input.ConsumeIntegral<int32_t>();
        w.BuildNumber = Input.ConsumeIntegral<int32_t>();
        return w;
    }
    TUptime GetUptime(bool) override {
        ++Calls[1];
        return {Input.ConsumeIntegral<uint32_t>(), Input.ConsumeIntegral<uint8_t>(), 0, 0};
    }
    TCPU GetCPU() override {
        ++Calls[2];
        TCPU cpu;
        cpu.ProcessorCount = Input.ConsumeIntegral<uint8_t>();
        cpu.Info.Manufacturer = Text();
        cpu.Info.Name = Text();
        cpu.Speed.SpeedText = Text();
        return cpu;
    }
    THotFix GetHotFixes() override {
        ++Calls[3];
        return {Input.ConsumeIntegral<int32_t>(), Text()};
    }
    std::string InstallDateText(char) override { return ++Calls[4], Text(); }
    std::string InstallAgeText() override { return ++Calls[5], Text(); }
    std::string OwnVersionText(const std::string&) override { return ++Calls[6], Text(); }
    TMemory GetMemory() override { return ++Calls[7], TMemory{Text(), Text(), Text()}; }
    TGraphics GetGraphics() override { return ++Calls[8], TGraphics{Text(), Text(), Text(), Text()}; }
    TDisks GetDisks() override { return ++Calls[9], TDisks{Text(), Text()}; }

    int Calls[10] = {};

private:
    // Values often hold tokens, so that later tokens are searched in inserted text.
    std::string Text() {
        std::string text = Input.ConsumeRandomLengthString(24);
        if (Input.ConsumeBool()) text += SysInfoTokens[Input.ConsumeIntegralInRange<int>(0, SysInfoTokenCount - 1)];
        return text;
    }
    FuzzedDataProvider& Input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string pattern = input.ConsumeRandomLengthString(size);
    TFuzzedSources sources(input);
    const std::string text = ExpandSysInfo(pattern, sources);
    for (int calls : sources.Calls) FUZZ_CHECK(calls <= 1);
    if (!pattern.empty() && pattern.find('#') == std::string::npos) {
        FUZZ_CHECK(text == pattern);
        for (int calls : sources.Calls) FUZZ_CHECK(calls == 0);
    }
    // Without version tokens, whose deletion can join text into a trigger, a source runs
    // only for a trigger the pattern holds.
    if (!pattern.empty() && pattern.find("#w") == std::string::npos) {
        if (pattern.find("#c") == std::string::npos) FUZZ_CHECK(sources.Calls[2] == 0);
        if (pattern.find("#hf") == std::string::npos) FUZZ_CHECK(sources.Calls[3] == 0);
        if (pattern.find("#m") == std::string::npos) FUZZ_CHECK(sources.Calls[7] == 0);
        if (pattern.find("#g") == std::string::npos) FUZZ_CHECK(sources.Calls[8] == 0);
        if (pattern.find("#d") == std::string::npos) FUZZ_CHECK(sources.Calls[9] == 0);
    }

    std::string values[SysInfoTokenCount];
    for (std::string& value : values) value = input.ConsumeRandomLengthString(16);
    std::string fast = pattern, plain = pattern;
    ReplaceTokens(fast, values);
    ReplaceTokensInOrder(plain, values);
    FUZZ_CHECK(fast == plain);
    return 0;
}
