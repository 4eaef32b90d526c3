#include "common/Tools.h"

std::string TrimBlanks(const std::string& text) {
    const char* const blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string SortKeyOrFallback(const TSortKeyReading& reading, const std::string& text) {
    if (reading.Ok) return reading.Key;
    return std::string(2, '\xFF') + text;
}
