// Small text helpers shared by the macros.
#pragma once
#include <string>

// Removes leading and trailing spaces and tabs, nothing else.
std::string TrimBlanks(const std::string& text);

// The ASCII letters a to z as A to Z; every other byte unchanged, whatever the code page.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiUpper(std::string text);

// What the platform's sort-key mapping gave for a text; Ok false when it gave nothing.
struct TSortKeyReading {
    bool Ok = false;
    std::string Key;
};

// The bytes to compare: the platform's key, or for a failed mapping a key after every
// real one (real keys never start with two 0xFF bytes) that equals only the same text.
std::string SortKeyOrFallback(const TSortKeyReading& reading, const std::string& text);
