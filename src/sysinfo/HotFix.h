// The updates and hotfixes recorded in the registry: a depth-first walk of
// three trees, one entry per leaf key, and on NT 6.0 and later the servicing
// store's installed updates, merged, sorted and listed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sysinfo/Registry.h"

struct THotFix {
    int32_t Count = 0;
    std::string List;  // numbered lines joined by CR LF
};

struct THotFixEntry {
    std::string Name;  // trimmed, ASCII upper case
    std::string Description;
};

// Bytes whose memcmp order is the user locale's case-blind collation.
using TSortKey = std::function<std::string(const std::string&)>;

extern const std::string HotFixRoots[3];

class TServicingFiles;

// The entries of the three roots, then those of the servicing store when its files
// are given, merged by name (compared as sort keys) and sorted by their
// "NAME=description" lines.
std::vector<THotFixEntry> CollectHotFixes(TRegistryView& registry, const TSortKey& sortKey,
                                          TServicingFiles* servicing = nullptr);

// "[n]: NAME - description" lines, numbers zero-padded to the count's width
// and names padded to the longest.
THotFix FormatHotFixes(const std::vector<THotFixEntry>& entries);

THotFix GetHotFixes(TRegistryView& registry, const TSortKey& sortKey, TServicingFiles* servicing = nullptr);
