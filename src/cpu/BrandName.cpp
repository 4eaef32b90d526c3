#include "cpu/BrandName.h"

#include <string_view>
#include <vector>

namespace {

using std::string_view;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EndsWith(string_view text, string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool AllDigits(string_view text) {
    for (char c : text)
        if (!IsDigit(c)) return false;
    return !text.empty();
}

// "(R)" and "(TM)" in either case become a blank, or vanish before a "-" ("FX(tm)-8150").
std::string WithoutMarks(string_view brand) {
    static const string_view marks[] = {"(R)", "(r)", "(TM)", "(tm)"};
    std::string out;
    out.reserve(brand.size());
    for (size_t i = 0; i < brand.size();) {
        size_t length = 0;
        if (brand[i] == '(')
            for (string_view mark : marks)
                if (brand.substr(i, mark.size()) == mark) length = mark.size();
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
string_view WithoutTail(string_view text) {
    text = text.substr(0, text.find(" w/ "));
    return text.substr(0, text.find('@'));
}

std::vector<string_view> Words(string_view text) {
    std::vector<string_view> words;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ' && text[i] != '\t') continue;
        if (i > start) words.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return words;
}

// "2.66GHz", "800MHz".
bool IsClock(string_view word) {
    if (!EndsWith(word, "MHz") && !EndsWith(word, "GHz")) return false;
    const string_view number = word.substr(0, word.size() - 3);
    const size_t point = number.find('.');
    if (point == string_view::npos) return AllDigits(number);
    return AllDigits(number.substr(0, point)) && AllDigits(number.substr(point + 1));
}

// "11th", "12th": the generation in front of "Gen".
bool IsOrdinal(string_view word) {
    size_t i = 0;
    while (i < word.size() && IsDigit(word[i])) ++i;
    const string_view suffix = word.substr(i);
    return i > 0 && (suffix == "th" || suffix == "st" || suffix == "nd" || suffix == "rd");
}

bool IsNoiseWord(string_view word) {
    static const string_view noise[] = {"CPU", "Processor", "processor", "Genuine", "Intel",
                                        "AMD", "VIA",       "Hygon",     "ZHAOXIN"};
    for (string_view n : noise)
        if (word == n) return true;
    return EndsWith(word, "-Core") || EndsWith(word, "-core") || IsClock(word);
}

}  // namespace

std::string NameFromBrand(const std::string& brand) {
    const std::string unmarked = WithoutMarks(brand);
    const std::vector<string_view> words = Words(WithoutTail(unmarked));
    std::string name;
    bool digitsOnly = true;
    for (size_t i = 0; i < words.size(); ++i) {
        const string_view word = words[i];
        const string_view next = i + 1 < words.size() ? words[i + 1] : string_view();
        if ((word == "Dual" && next == "Core") || (word == "model" && next == "unknown") ||
            (IsOrdinal(word) && next == "Gen")) {
            ++i;
            continue;
        }
        if (IsNoiseWord(word)) continue;
        if (!name.empty()) name += ' ';
        name += word;
        digitsOnly = digitsOnly && AllDigits(word);
    }
    return digitsOnly ? "" : name;
}
