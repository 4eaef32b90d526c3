// The processor record as SYSINFO gathers it: what one identification costs beyond
// its clock-measuring sleep.
//   cpu_bench [calls]   (default 10)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "win32/Win32Cpu.h"

namespace {

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / frequency;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double Seconds(F f, int repeat) {
    const double start = Now();
    for (int i = 0; i < repeat; ++i) f();
    return (Now() - start) / repeat;
}

}  // namespace

int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::vector<double> totals, beyond;
    TCPU cpu;
    for (int i = 0; i < calls; ++i) {
        const double start = Now();
        const TCpuReadings platform = ReadCpuPlatform();
        cpu = GetCPU(platform);
        const double total = Now() - start;
        const double interval = static_cast<double>(platform.Clock.Counter1 - platform.Clock.Counter0) /
                                static_cast<double>(platform.Clock.Frequency);
        totals.push_back(total);
        beyond.push_back(total - interval);
    }
    std::printf("processor: %s %s, %s\n", cpu.Info.Manufacturer.c_str(), cpu.Info.Name.c_str(),
                cpu.Speed.SpeedText.c_str());
    std::printf(
        "GetCPU on this machine, %d calls: median %.2f ms in all, of which %.3f ms beyond the measuring interval"
        " (worst %.3f ms)\n",
        calls, Median(totals) * 1e3, Median(beyond) * 1e3, *std::max_element(beyond.begin(), beyond.end()) * 1e3);
    if (calls > 1)
        std::printf(
            "  first call %.3f ms beyond the interval (loads the power library); later calls at worst %.3f ms\n",
            beyond[0] * 1e3, *std::max_element(beyond.begin() + 1, beyond.end()) * 1e3);

    const TCpuReadings platform = ReadCpuPlatform();
    const int repeat = 1000;
    std::printf("  CPUID snapshot (13 leaves): %.2f us\n", Seconds([] { ReadCpuidSnapshot(); }, repeat) * 1e6);
    const uint32_t records = PowerRecordCount(platform.System.NumberOfProcessors);
    std::printf("  power information query:   %.2f us\n",
                Seconds([&] { ReadPowerInformation(records); }, repeat) * 1e6);
    std::printf("  identification, naming, clock text and number from the readings: %.2f us\n",
                Seconds([&] { GetCPU(platform); }, repeat) * 1e6);
    return 0;
}
