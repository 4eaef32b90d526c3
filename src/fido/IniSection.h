// Reading one ini section as the platform's profile functions do, fast: the whole
// section in one read, with the value that a read by key would give derived from it,
// and the platform asked only where the derivation is not certain.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class TFileAccess { Missing, Readable, Unreadable };

// The platform's profile functions and code-page services, as plain reads.
class TProfileReader {
public:
    virtual ~TProfileReader() = default;
    // Missing reads as empty; Unreadable is a file that is there but cannot be opened.
    virtual TFileAccess Access(const std::string& path) = 0;
    // The section's lines (comments dropped) as one read hands them out, each ended by a zero.
    virtual std::u16string SectionText(const std::string& path, const std::string& section) = 0;
    // The section's key names as the platform lists them.
    virtual std::vector<std::string> KeyList(const std::string& path, const std::string& section) = 0;
    // One value read by key.
    virtual std::string Value(const std::string& path, const std::string& section, const std::string& key) = 0;
    // The ANSI code page's conversions and the platform's case mapping; only ever
    // asked for texts that hold something other than ASCII.
    virtual std::string ToAnsi(std::u16string_view text) = 0;
    virtual std::u16string ToWide(std::string_view text) = 0;
    virtual std::u16string Fold(std::u16string_view text, bool upper) = 0;
};

struct TSectionLines {
    // key=value in the order of the key list.
    std::vector<std::string> Lines;
    // False for a file that is there but could not be read: try again later.
    bool Complete = true;
    // Values read by key because they could not be derived for certain.
    size_t KeysReadSingly = 0;
    // The platform disagreed with the derivation, so the section was read key by key.
    bool Rejected = false;
};

// The section as reading the key list and then each key's value gives it.
TSectionLines ReadIniSection(TProfileReader& reader, const std::string& path, const std::string& section);

// The plain reading: the key list, then each value by key.
std::vector<std::string> ReadIniSectionKeyByKey(TProfileReader& reader, const std::string& path,
                                                const std::string& section);
