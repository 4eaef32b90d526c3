// Version resources: the record read from a file and the PVER pattern filled from it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int VersionValueCount = 10;
// The string values read, in token order.
extern const char* const VersionValueNames[VersionValueCount];
extern const char* const DefaultVersionPattern;
// The pattern's tokens in substitution order: the four numbers, then the string values.
constexpr int VersionTokenCount = 4 + VersionValueCount;
extern const char* const VersionTokens[VersionTokenCount];
constexpr size_t MaxVersionValueLength = 255;

struct TVersionInfo {
    uint32_t ProductVersionMS = 0;
    uint32_t ProductVersionLS = 0;
    std::string TranslationKey;
    std::array<std::string, VersionValueCount> StringValues;
};

// What the reader needs from the platform.
class TVersionSource {
public:
    virtual ~TVersionSource() = default;
    // Fills info from the file's version resource; false (info untouched) when unreadable.
    virtual bool ReadVersionInfo(const std::string& path, TVersionInfo& info) = 0;
};

// 8 upper-case hex digits: language then code page, from the first translation entry
// (language in its low word, code page in its high word).
std::string FormatTranslationKey(uint32_t translation);

// \StringFileInfo\<key>\<name>
std::string VersionStringPath(const std::string& key, const std::string& name);

// A zero-terminated value found in version data, cut to its first 255 bytes.
std::string CutVersionValue(const char* value);

// Replaces the first occurrence of each token, in table order.
std::string SubstituteVersionTokens(const std::string& pattern, const TVersionInfo& info);

std::string ExpandVersionPattern(TVersionSource& source, const std::string& path, const std::string& pattern);
