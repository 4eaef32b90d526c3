#include "win32/Win32SysInfo.h"

#include <windows.h>

#include "win32/Win32Clock.h"
#include "win32/Win32Cpu.h"
#include "win32/Win32Locale.h"
#include "win32/Win32Module.h"

namespace {

// The metrics that name editions; older headers lack them.
constexpr int MetricTabletPC = 86, MetricMediaCenter = 87, MetricStarter = 88, MetricServerR2 = 89;

void CopyVersionFields(const OSVERSIONINFOA& info, TVersionReading& reading) {
    reading.MajorVersion = info.dwMajorVersion;
    reading.MinorVersion = info.dwMinorVersion;
    reading.BuildNumber = info.dwBuildNumber;
    reading.PlatformId = info.dwPlatformId;
    reading.ServicePackField.assign(info.szCSDVersion, sizeof info.szCSDVersion);
}

TSystemInfoReading SystemInfoFrom(const SYSTEM_INFO& info) {
    TSystemInfoReading r;
    r.NumberOfProcessors = info.dwNumberOfProcessors;
    r.ActiveProcessorMask = static_cast<uint32_t>(info.dwActiveProcessorMask);
    r.ProcessorArchitecture = info.wProcessorArchitecture;
    r.ProcessorLevel = info.wProcessorLevel;
    r.ProcessorRevision = info.wProcessorRevision;
    return r;
}

TTrueVersionReading ReadTrueVersion() {
    typedef LONG(WINAPI * TRtlGetVersion)(OSVERSIONINFOW*);
    TTrueVersionReading reading;
    const auto rtlGetVersion = SystemFunction<TRtlGetVersion>("ntdll.dll", "RtlGetVersion");
    if (!rtlGetVersion) return reading;
    reading.Found = true;
    OSVERSIONINFOW info;
    ZeroMemory(&info, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    reading.Status = rtlGetVersion(&info);
    reading.MajorVersion = info.dwMajorVersion;
    reading.MinorVersion = info.dwMinorVersion;
    reading.BuildNumber = info.dwBuildNumber;
    return reading;
}

// The platform's formatting into a buffer that grows when it is too small.
template <typename Format>
std::string Formatted(Format format) {
    char small[256];
    int n = format(small, static_cast<int>(sizeof small));
    if (n > 0) return std::string(small, n - 1);
    n = format(nullptr, 0);
    if (n <= 0) return {};
    std::string text(n, '\0');
    n = format(&text[0], n);
    text.resize(n > 0 ? n - 1 : 0);
    return text;
}

}  // namespace

TVersionReading ReadBasicVersion() {
    OSVERSIONINFOA info;
    ZeroMemory(&info, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;  // 148
    TVersionReading reading;
    reading.Ok = GetVersionExA(&info) != FALSE;
    CopyVersionFields(info, reading);
    return reading;
}

TSystemInfoReadings ReadSystemInformation() {
    typedef void(WINAPI * TGetNativeSystemInfo)(SYSTEM_INFO*);
    typedef DWORD(WINAPI * TGetActiveProcessorCount)(WORD);
    constexpr WORD AllProcessorGroups = 0xFFFF;
    TSystemInfoReadings r;
    SYSTEM_INFO info;
    ZeroMemory(&info, sizeof info);
    GetSystemInfo(&info);
    r.Process = SystemInfoFrom(info);
    if (const auto native = SystemFunction<TGetNativeSystemInfo>("kernel32.dll", "GetNativeSystemInfo")) {
        ZeroMemory(&info, sizeof info);
        native(&info);
        r.HasNative = true;
        r.Native = SystemInfoFrom(info);
    }
    if (const auto count = SystemFunction<TGetActiveProcessorCount>("kernel32.dll", "GetActiveProcessorCount")) {
        r.HasActiveCount = true;
        r.ActiveProcessorCount = count(AllProcessorGroups);
    }
    return r;
}

TSystemInfoReadings TWin32SysInfoPlatform::ReadSystemInfo() { return ReadSystemInformation(); }

TCpuReadings TWin32SysInfoPlatform::ReadCpuPlatform(const TSystemInfoReading& system) {
    return ::ReadCpuPlatform(system);
}

TWinVerReadings TWin32SysInfoPlatform::ReadWinVer() {
    TWinVerReadings r;
    OSVERSIONINFOEXA extended;
    ZeroMemory(&extended, sizeof extended);
    extended.dwOSVersionInfoSize = sizeof extended;  // 156
    r.Extended.Ok = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended)) != FALSE;
    CopyVersionFields(*reinterpret_cast<OSVERSIONINFOA*>(&extended), r.Extended);
    r.Extended.SuiteMask = extended.wSuiteMask;
    r.Extended.ProductType = extended.wProductType;

    r.Basic = ReadBasicVersion();
    r.True = ReadTrueVersion();
    r.TabletPC = GetSystemMetrics(MetricTabletPC);
    r.MediaCenter = GetSystemMetrics(MetricMediaCenter);
    r.Starter = GetSystemMetrics(MetricStarter);
    r.ServerR2 = GetSystemMetrics(MetricServerR2);
    return r;
}

TUptimeReading TWin32SysInfoPlatform::ReadUptime() {
    TUptimeReading r;
    LARGE_INTEGER frequency, counter;
    frequency.QuadPart = 0;
    counter.QuadPart = 0;
    r.FrequencyOk = QueryPerformanceFrequency(&frequency) != FALSE;
    r.Frequency = frequency.QuadPart;
    if (r.FrequencyOk) r.CounterFailed = !QueryPerformanceCounter(&counter);
    r.Counter = counter.QuadPart;
    r.TickCount = GetTickCount();
    return r;
}

TSortKeyReading TWin32SysInfoPlatform::ReadSortKey(const std::string& text) { return ReadCaseBlindSortKey(text); }

std::string TWin32DateFormats::LongDate(const TSystemTime& t) {
    const SYSTEMTIME s = ToSystemTime(t);
    return Formatted([&](char* buffer, int size) {
        return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &s, nullptr, buffer, size);
    });
}

std::string TWin32DateFormats::ShortDate(const TSystemTime& t) {
    const SYSTEMTIME s = ToSystemTime(t);
    return Formatted([&](char* buffer, int size) {
        return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &s, nullptr, buffer, size);
    });
}

std::string TWin32DateFormats::LongTime(const TSystemTime& t) {
    const SYSTEMTIME s = ToSystemTime(t);
    return Formatted(
        [&](char* buffer, int size) { return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &s, nullptr, buffer, size); });
}
