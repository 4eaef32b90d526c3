#include "cpu/BrandName.h"

#include <cstring>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EndsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// "(R)" and "(TM)" in either case become a blank, or vanish before a "-" ("FX(tm)-8150").
std::string WithoutMarks(const std::string& brand) {
    static const char* const marks[] = {"(R)", "(r)", "(TM)", "(tm)"};
    std::string out;
    for (size_t i = 0; i < brand.size();) {
        size_t length = 0;
        for (const char* mark : marks)
            if (brand.compare(i, std::strlen(mark), mark) == 0) length = std::strlen(mark);
        if (length == 0) {
            out += brand[i++];
            continue;
        }
        i += length;
        if (i >= brand.size() || brand[i] != '-') out += ' ';
    }
    return out;
}

// Everything from the first " w/ " (the graphics) and from the first "@" (the clock) on.
std::string WithoutTail(std::string text) {
    const size_t with = text.find(" w/ ");
    if (with != std::string::npos) text.erase(with);
    const size_t at = text.find('@');
    if (at != std::string::npos) text.erase(at);
    return text;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + ' ') {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// "2.66GHz", "800MHz".
bool IsClock(const std::string& word) {
    if (!EndsWith(word, "MHz") && !EndsWith(word, "GHz")) return false;
    const std::string number = word.substr(0, word.size() - 3);
    const size_t point = number.find('.');
    const std::string units = number.substr(0, point);
    const std::string fraction = point == std::string::npos ? "1" : number.substr(point + 1);
    if (units.empty() || fraction.empty()) return false;
    for (char c : units + fraction)
        if (!IsDigit(c)) return false;
    return true;
}

// "11th", "12th": the generation in front of "Gen".
bool IsOrdinal(const std::string& word) {
    if (word.size() < 3 || !IsDigit(word[0])) return false;
    size_t i = 0;
    while (i < word.size() && IsDigit(word[i])) ++i;
    const std::string suffix = word.substr(i);
    return suffix == "th" || suffix == "st" || suffix == "nd" || suffix == "rd";
}

bool IsNoiseWord(const std::string& word) {
    static const char* const noise[] = {"CPU", "Processor", "processor", "Genuine", "Intel",
                                        "AMD", "VIA",       "Hygon",     "ZHAOXIN"};
    for (const char* n : noise)
        if (word == n) return true;
    return EndsWith(word, "-Core") || EndsWith(word, "-core") || IsClock(word);
}

}  // namespace

std::string NameFromBrand(const std::string& brand) {
    const std::vector<std::string> words = Words(WithoutTail(WithoutMarks(brand)));
    std::string name;
    bool digitsOnly = true;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::string next = i + 1 < words.size() ? words[i + 1] : "";
        if ((word == "Dual" && next == "Core") || (word == "model" && next == "unknown") ||
            (IsOrdinal(word) && next == "Gen")) {
            ++i;
            continue;
        }
        if (IsNoiseWord(word)) continue;
        if (!name.empty()) name += ' ';
        name += word;
        for (char c : word) digitsOnly = digitsOnly && IsDigit(c);
    }
    return digitsOnly ? "" : name;
}
