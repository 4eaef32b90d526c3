// The city lookup's platform: file stamps, the private-profile reading of ini sections,
// the ANSI code page and the user locale's case-blind sort keys. It only reads; what the
// readings mean is decided by the lookup.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fido/City.h"

class TWin32CityPlatform : public TCityPlatform {
public:
    // A name without a directory is the one in the Windows directory, as for the reading.
    TFileProbe ProbeFile(const std::string& path) override;
    TFileTimeReading ReadFileTime(const std::string& path) override;
    std::u16string SectionText(const std::string& path, const std::string& section) override;
    std::vector<std::string> KeyList(const std::string& path, const std::string& section) override;
    std::string Value(const std::string& path, const std::string& section, const std::string& key) override;
    std::string ToAnsi(std::u16string_view text) override;
    std::u16string ToWide(std::string_view text) override;
    std::u16string MapCase(std::u16string_view text, TLetterCase letterCase) override;
    TSortKeyReading ReadSortKey(const std::string& text) override;
};
