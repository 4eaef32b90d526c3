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

    // GetSystemInfo cannot fail on the platform; a fault reads as nothing.
    TSystemInfoReadings ReadSystemInfo() override {
        ++SystemReads;
        return ::Fails(Faults, "SystemInfo") ? TSystemInfoReadings() : System;
    }
    // A failed version query leaves both records unread.
    TWinVerReadings ReadWinVer() override { return ::Fails(Faults, "ReadWinVer") ? TWinVerReadings() : Readings; }
    // Each processor reading is a platform call of its own.
    TCpuReadings ReadCpuPlatform(const TSystemInfoReading& system) override {
        CpuPlatformsAsked.push_back(system);
        TCpuReadings r = Cpu;
        r.System = system;
        // The identification bit does not toggle.
        if (::Fails(Faults, "Cpuid")) r.Cpuid = TCpuidSnapshot();
        // No performance counter.
        if (::Fails(Faults, "ClockCounters")) r.Clock = TClockReadings();
        // The power query or its library missing.
        if (::Fails(Faults, "PowerInformation")) r.Power = TPowerReading();
        // No decimal separator from the locale.
        if (::Fails(Faults, "DecimalSeparator")) r.DecimalSeparator.clear();
        return r;
    }
    // The counter's frequency unavailable; the tick count cannot fail.
    TUptimeReading ReadUptime() override {
        if (!::Fails(Faults, "ReadUptime")) return Uptime;
        TUptimeReading failed;
        failed.TickCount = Uptime.TickCount;
        return failed;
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
