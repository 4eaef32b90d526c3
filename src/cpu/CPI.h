// The platform's processor power information: the current and maximum clock.
#pragma once
#include <cstdint>

// Information level of the processor power query.
constexpr int32_t ProcessorInformationLevel = 11;

// The platform's per-processor power record, six 32-bit values.
struct TProcessorPowerInformation {
    uint32_t Number = 0, MaxMhz = 0, CurrentMhz = 0, MhzLimit = 0, MaxIdleState = 0, CurrentIdleState = 0;
};

// One call of the power query: its status (0 is success; anything else, a missing
// library or entry point included, is failure) and the first processor's record.
struct TPowerReading {
    int32_t Status = -1;
    TProcessorPowerInformation Record;
};

// The records the query is given room for: the platform fills one per processor and
// refuses a buffer for fewer, so a single record fails on every multiprocessor.
uint32_t PowerRecordCount(uint32_t processors);

struct TPowerMHz {
    uint32_t Current = 0, Max = 0;
};

// (current, maximum) on success, (0, 0) otherwise.
TPowerMHz QueryPowerMHz(const TPowerReading& reading);
