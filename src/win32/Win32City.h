// The city lookup's platform: the library's own path, file stamps, the private-profile
// reading of ini sections and the user locale's case-blind sort keys.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fido/City.h"

class TWin32CityPlatform : public TCityPlatform {
public:
    std::string OwnModulePath() override;
    // A name without a directory is the one in the Windows directory, as for the reading.
    int32_t FileStamp(const std::string& path) override;
    // One section read, with the per-key results derived from it; keys whose result
    // cannot be derived for certain are read one by one. A file that exists but cannot
    // be opened for reading (locked, no access) reads as incomplete.
    TSectionLines ReadSection(const std::string& path, const std::string& section) override;
    std::string SortKey(const std::string& text) override;
};

// The plain reading: the key list, then each key's value, with growing buffers. Keys
// after an empty key name (a line "=value") are kept: the list goes on past it.
std::vector<std::string> ReadSectionKeyByKey(const std::string& path, const std::string& section);

// How the last ReadSection went: keys it read one by one, and whether the platform
// disagreed with the derived lines so that the whole section was read key by key.
struct TSectionReadStats {
    size_t KeysReadSingly = 0;
    bool Rejected = false;
};
TSectionReadStats LastSectionReadStats();
