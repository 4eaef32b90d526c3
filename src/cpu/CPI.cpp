#include "cpu/CPI.h"

uint32_t PowerRecordCount(uint32_t processors) { return processors > 0 ? processors : 1; }

TPowerMHz QueryPowerMHz(const TPowerReading& reading) {
    if (reading.Status != 0) return {};
    return {reading.Record.CurrentMhz, reading.Record.MaxMhz};
}
