#include "cpu/CPI.h"

TPowerMHz QueryPowerMHz(const TPowerReading& reading) {
    if (reading.Status != 0) return {};
    return {reading.Record.CurrentMhz, reading.Record.MaxMhz};
}
