#include "version/PVer.h"

#include <cstdio>
#include <cstring>

const char* const VersionValueNames[VersionValueCount] = {
    "CompanyName",     "FileDescription",  "FileVersion", "InternalName",   "LegalCopyright",
    "LegalTradeMarks", "OriginalFilename", "ProductName", "ProductVersion", "Comments"};

const char* const DefaultVersionPattern = "#vma.#vmi.#vad.#vbd";

// Substitution order; the string tokens follow VersionValueNames.
const char* const VersionTokens[VersionTokenCount] = {"#vma",  "#vmi",  "#vad",  "#vbd",  "#vecn", "#vefd", "#vefv",
                                                      "#vein", "#velc", "#velt", "#veof", "#vepn", "#vepv", "#vecm"};

namespace {

const char* const* const NumberTokens = VersionTokens;
const char* const* const ValueTokens = VersionTokens + 4;

void ReplaceFirst(std::string& text, const char* token, const std::string& replacement) {
    const size_t at = text.find(token);
    if (at != std::string::npos) text.replace(at, std::strlen(token), replacement);
}

}  // namespace

std::string FormatTranslationKey(uint32_t translation) {
    const unsigned language = translation & 0xFFFF;
    const unsigned codePage = translation >> 16;
    char key[9];
    std::snprintf(key, sizeof key, "%04X%04X", language, codePage);
    return key;
}

std::string VersionStringPath(const std::string& key, const std::string& name) {
    return "\\StringFileInfo\\" + key + "\\" + name;
}

std::string CutVersionValue(const char* value) {
    if (!value) return {};
    size_t length = 0;
    while (length < MaxVersionValueLength && value[length]) ++length;
    return std::string(value, length);
}

std::string SubstituteVersionTokens(const std::string& pattern, const TVersionInfo& info) {
    const uint32_t numbers[4] = {info.ProductVersionMS >> 16, info.ProductVersionMS & 0xFFFF,
                                 info.ProductVersionLS >> 16, info.ProductVersionLS & 0xFFFF};
    std::string text = pattern;
    for (int i = 0; i < 4; ++i) ReplaceFirst(text, NumberTokens[i], std::to_string(numbers[i]));
    for (int i = 0; i < VersionValueCount; ++i) ReplaceFirst(text, ValueTokens[i], info.StringValues[i]);
    return text;
}

std::string ExpandVersionPattern(TVersionSource& source, const std::string& path, const std::string& pattern) {
    // An unreadable file leaves the record as created: numbers 0, values empty.
    TVersionInfo info;
    source.ReadVersionInfo(path, info);
    return SubstituteVersionTokens(pattern.empty() ? DefaultVersionPattern : pattern, info);
}
