// Terminal-services detection for server editions.
#pragma once
#include "sysinfo/Registry.h"

// True when the Citrix key holds a non-empty product version.
bool IsCitrixPresent(TRegistryView& registry);
