#include "win32/Win32Cpu.h"

#include <windows.h>

#include <cpuid.h>

#include <vector>

#include "win32/Win32SysInfo.h"

namespace {

// The identification bit of EFLAGS can be toggled only where CPUID exists.
bool CpuidAvailable() {
    uint32_t original, toggled;
    __asm__ volatile(
        "pushfl\n\t"
        "pushfl\n\t"
        "popl %0\n\t"
        "movl %0, %1\n\t"
        "xorl $0x200000, %1\n\t"
        "pushl %1\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "popl %1\n\t"
        "popfl\n\t"
        : "=&r"(original), "=&r"(toggled)
        :
        : "cc");
    return ((original ^ toggled) & 0x200000) != 0;
}

TCpuidRegs Cpuid(uint32_t leaf) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, 0, a, b, c, d);
    return TCpuidRegs{a, b, c, d};
}

uint64_t ReadTsc() {
    uint32_t low, high;
    __asm__ volatile("rdtsc" : "=a"(low), "=d"(high));
    return static_cast<uint64_t>(high) << 32 | low;
}

// The counter's value, or nothing read when the counter fails.
bool PerformanceCounter(int64_t& value) {
    LARGE_INTEGER counter;
    if (!QueryPerformanceCounter(&counter)) return false;
    value = counter.QuadPart;
    return true;
}

TDecimalSeparatorReading DecimalSeparator() {
    TDecimalSeparatorReading reading;
    char text[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, sizeof text) > 0)
        reading.Text = text;
    else
        reading.Status = GetLastError();
    return reading;
}

}  // namespace

TCpuidSnapshot ReadCpuidSnapshot() {
    TCpuidSnapshot snapshot;
    snapshot.HasCpuid = CpuidAvailable();
    if (!snapshot.HasCpuid) return snapshot;
    for (uint32_t leaf : CpuidLeavesRead) snapshot.Leaves[leaf] = Cpuid(leaf);
    return snapshot;
}

TClockReadings ReadClock() {
    TClockReadings r;
    r.Tsc0 = ReadTsc();
    bool counted = PerformanceCounter(r.Counter0);
    Sleep(100);
    r.Tsc1 = ReadTsc();
    counted = PerformanceCounter(r.Counter1) && counted;
    r.CounterFailed = !counted;
    LARGE_INTEGER frequency;
    r.FrequencyFailed = !QueryPerformanceFrequency(&frequency);
    if (!r.FrequencyFailed) r.Frequency = frequency.QuadPart;
    return r;
}

TPowerReading ReadPowerInformation(uint32_t records) {
    typedef LONG(WINAPI * TCallNtPowerInformation)(int, PVOID, ULONG, PVOID, ULONG);
    TPowerReading reading;
    // Loading and unloading the library on every call would cost milliseconds; once
    // loaded it stays, as a delay-loaded import would.
    HMODULE library = GetModuleHandleA("powrprof.dll");
    if (!library) library = LoadLibraryA("powrprof.dll");
    if (!library) return reading;
    const auto call = reinterpret_cast<TCallNtPowerInformation>(
        reinterpret_cast<void*>(GetProcAddress(library, "CallNtPowerInformation")));
    if (!call) return reading;
    static_assert(sizeof(TProcessorPowerInformation) == 24, "one record of six 32-bit values");
    // The room the core asks for; the first record is read back when there is one.
    std::vector<TProcessorPowerInformation> buffer(records);
    const ULONG bytes = static_cast<ULONG>(buffer.size() * sizeof(TProcessorPowerInformation));
    reading.Status = call(ProcessorInformationLevel, nullptr, 0, buffer.data(), bytes);
    if (!buffer.empty()) reading.Record = buffer.front();
    return reading;
}

TWin32CpuReader::TWin32CpuReader(const TSystemInfoReading& system) : System(system) {}

TSystemInfoReading TWin32CpuReader::ReadSystemInfo() {
    return System ? *System : ProcessorSystemInfo(ReadSystemInformation());
}
TCpuidSnapshot TWin32CpuReader::ReadCpuid() { return ReadCpuidSnapshot(); }
TPowerReading TWin32CpuReader::ReadPower(uint32_t records) { return ReadPowerInformation(records); }
TClockReadings TWin32CpuReader::ReadClock() { return ::ReadClock(); }
TDecimalSeparatorReading TWin32CpuReader::ReadDecimalSeparator() { return DecimalSeparator(); }

TCpuReadings ReadCpuPlatform(const TSystemInfoReading& system) {
    TWin32CpuReader reader(system);
    return ReadCpuPlatform(reader);
}

TCpuReadings ReadCpuPlatform() {
    TWin32CpuReader reader;
    return ReadCpuPlatform(reader);
}

TCPU Win32GetCPU() {
    TWin32CpuReader reader;
    return GetCPU(reader);
}
