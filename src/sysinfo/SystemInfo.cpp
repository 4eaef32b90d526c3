#include "sysinfo/SystemInfo.h"

uint16_t MachineArchitecture(const TSystemInfoReadings& readings) {
    return readings.HasNative ? readings.Native.ProcessorArchitecture : readings.Process.ProcessorArchitecture;
}

uint32_t LogicalProcessorCount(const TSystemInfoReadings& readings) {
    if (readings.HasActiveCount && readings.ActiveProcessorCount > 0) return readings.ActiveProcessorCount;
    if (readings.HasNative) return readings.Native.NumberOfProcessors;
    return readings.Process.NumberOfProcessors;
}

TSystemInfoReading ProcessorSystemInfo(const TSystemInfoReadings& readings) {
    TSystemInfoReading system = readings.Process;
    system.NumberOfProcessors = LogicalProcessorCount(readings);
    return system;
}
