// The SYSINFO platform in memory: version records and counters, the clock, the locale's
// formats and sort keys, version resources and the processor's readings. A call that a
// fault plan fails answers as the platform does when that call fails.
#pragma once
#include <string>
#include <vector>

#include "cpu/Cpu.h"
#include "support/FakeRegistry.h"
#include "support/FaultPlan.h"
#include "sysinfo/Sources.h"

class TFakeSysInfoPlatform : public TSysInfoPlatform {
public:
    TWinVerReadings Readings;
    TUptimeReading Uptime;
    TSystemInfoReadings System;
    // The processor's readings but the system information, which the sources pass in.
    TCpuReadings Cpu;
    int SortKeys = 0, SystemReads = 0;
    std::vector<TSystemInfoReading> CpuPlatformsAsked;
    TFaultPlan* Faults = nullptr;

    // Each part is a platform call of its own. GetSystemInfo cannot fail on the platform:
    // a fault reads as nothing. The other two are looked up in kernel32 and called only
    // where the machine has them: a fault reads as the function missing.
    TSystemInfoReadings ReadSystemInfo() override {
        ++SystemReads;
        TSystemInfoReadings r = System;
        if (::Fails(Faults, "GetSystemInfo")) r.Process = TSystemInfoReading();
        if (System.HasNative && ::Fails(Faults, "GetNativeSystemInfo")) {
            r.HasNative = false;
            r.Native = TSystemInfoReading();
        }
        if (System.HasActiveCount && ::Fails(Faults, "GetActiveProcessorCount")) {
            r.HasActiveCount = false;
            r.ActiveProcessorCount = 0;
        }
        return r;
    }
    // The two version queries fail on their own, each leaving its record unread;
    // RtlGetVersion, where ntdll has it, reports a failure status with nothing filled in.
    // The metrics have no failure of their own.
    TWinVerReadings ReadWinVer() override {
        TWinVerReadings r = Readings;
        if (::Fails(Faults, "GetVersionEx 156")) r.Extended = TVersionReading();
        if (::Fails(Faults, "GetVersionEx 148")) r.Basic = TVersionReading();
        if (Readings.True.Found && ::Fails(Faults, "RtlGetVersion")) {
            r.True = TTrueVersionReading();
            r.True.Found = true;
            r.True.Status = static_cast<int32_t>(0xC0000001u);
        }
        return r;
    }
    // Each processor reading is a platform call of its own.
    TCpuReadings ReadCpuPlatform(const TSystemInfoReading& system) override {
        CpuPlatformsAsked.push_back(system);
        TCpuReadings r = Cpu;
        r.System = system;
        // The identification bit does not toggle.
        if (::Fails(Faults, "Cpuid")) r.Cpuid = TCpuidSnapshot();
        // The counter, then its frequency, each reporting failure on its own.
        if (::Fails(Faults, "ClockCounter")) r.Clock.CounterFailed = true;
        if (::Fails(Faults, "ClockFrequency")) r.Clock.FrequencyFailed = true;
        // The power query or its library missing.
        if (::Fails(Faults, "PowerInformation")) r.Power = TPowerReading();
        // No decimal separator from the locale.
        if (::Fails(Faults, "DecimalSeparator")) r.DecimalSeparator.clear();
        return r;
    }
    // The counter is asked only when its frequency is known; the tick count cannot fail.
    TUptimeReading ReadUptime() override {
        TUptimeReading r = Uptime;
        if (::Fails(Faults, "QueryPerformanceFrequency")) {
            r.FrequencyOk = false;
            r.Frequency = r.Counter = 0;
        }
        if (r.FrequencyOk && ::Fails(Faults, "QueryPerformanceCounter")) {
            r.CounterFailed = true;
            r.Counter = 0;
        }
        return r;
    }
    TSortKeyReading ReadSortKey(const std::string& text) override {
        if (::Fails(Faults, "SortKey", text)) return TSortKeyReading();
        ++SortKeys;
        return TSortKeyReading{true, AsciiUpper(text)};
    }
};

class TFakeClock : public TClock {
public:
    TSystemTime Now;
    TTimeZoneReading Zone;
    TFaultPlan* Faults = nullptr;

    // TIME_ZONE_ID_INVALID with nothing filled in.
    TTimeZoneReading ReadTimeZone() override { return ::Fails(Faults, "ReadTimeZone") ? TTimeZoneReading() : Zone; }
    // The wall clock cannot fail on the platform; a fault gives an impossible reading.
    TSystemTime LocalTime() override { return ::Fails(Faults, "LocalTime") ? TSystemTime() : Now; }
};

// "long 1971", "short 1971", "time 3"; a failed format gives nothing.
class TPlainFormats : public TDateFormats {
public:
    TFaultPlan* Faults = nullptr;
    std::string LongDate(const TSystemTime& t) override {
        return ::Fails(Faults, "LongDate") ? std::string() : "long " + std::to_string(t.Year);
    }
    std::string ShortDate(const TSystemTime& t) override {
        return ::Fails(Faults, "ShortDate") ? std::string() : "short " + std::to_string(t.Year);
    }
    std::string LongTime(const TSystemTime& t) override {
        return ::Fails(Faults, "LongTime") ? std::string() : "time " + std::to_string(t.Hour);
    }
};

// Every file holds Info; none when Readable is false or the read fails.
class TFakeVersions : public TVersionSource {
public:
    TVersionInfo Info;
    bool Readable = true;
    TFaultPlan* Faults = nullptr;
    bool ReadVersionInfo(const std::string& path, TVersionInfo& info) override {
        if (::Fails(Faults, "ReadVersionInfo", path) || !Readable) return false;
        info = Info;
        return true;
    }
};
