// Small text helpers shared by the macros.
#pragma once
#include <string>
#include <string_view>

// Removes leading and trailing spaces and tabs, nothing else.
std::string TrimBlanks(const std::string& text);

// The ASCII letters a to z as A to Z, or A to Z as a to z; every other character
// unchanged, whatever the code page. The one ASCII case folding of the plug-in and its tools.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}
constexpr char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
inline std::string AsciiUpper(std::string text) {
    for (char& c : text) c = AsciiUpper(c);
    return text;
}
inline std::string AsciiLower(std::string text) {
    for (char& c : text) c = AsciiLower(c);
    return text;
}
// Equal when the ASCII letters are compared without regard to case.
inline bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// What the platform's sort-key mapping gave for a text; Ok false when it gave nothing.
struct TSortKeyReading {
    bool Ok = false;
    std::string Key;
};

// The bytes to compare: the platform's key, or for a failed mapping a key after every
// real one (real keys never start with two 0xFF bytes) that equals only the same text.
std::string SortKeyOrFallback(const TSortKeyReading& reading, const std::string& text);
