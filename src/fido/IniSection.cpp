#include "fido/IniSection.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "common/Tools.h"

namespace {

bool IsAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// ASCII is the same in every ANSI code page, so only other texts go to the platform.
void AppendAnsi(TProfileReader& reader, std::string& out, std::u16string_view text) {
    if (IsAscii(text))
        out.append(text.begin(), text.end());
    else
        out += reader.ToAnsi(text);
}

// A name folded one way, appended; the platform's case-blind match of two names implies
// equal lower-case or equal upper-case forms.
void AppendFolded(TProfileReader& reader, std::u16string& out, std::u16string_view name, TLetterCase letterCase) {
    if (!IsAscii(name)) {
        out += reader.MapCase(name, letterCase);
        return;
    }
    for (const char16_t c : name) out += letterCase == TLetterCase::Upper ? AsciiUpper(c) : AsciiLower(c);
}

// The strings of a zero-separated list; empty ones skipped.
std::vector<std::u16string_view> SplitList(std::u16string_view list) {
    std::vector<std::u16string_view> items;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(u'\0', at);
        if (end == std::u16string_view::npos) end = list.size();
        if (end > at) items.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

// The value as a read by key hands it out: one pair of enclosing quotes removed.
std::u16string_view WithoutQuotes(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Characters a read by key may trim from the ends of the key it is given.
bool MayBeTrimmed(char16_t c) {
    return c <= 0x20 || c == 0x7F || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Longer keys do not survive the platform's conversion of the key argument.
constexpr size_t MaxDerivedKeyLength = 16000;

// How many derived values are checked against a read by key.
constexpr size_t Probes = 8;

struct TSectionItem {
    std::u16string_view Name;
    std::u16string_view Value;
    bool HasValue = false;
};

struct TBucket {
    size_t First = 0;
    size_t Count = 0;
    bool AllAscii = true;
};

}  // namespace

TFileAccess FileAccessOf(const TFileProbe& probe) {
    if (!probe.Found) {
        const bool absent = std::find(std::begin(AbsentPathErrors), std::end(AbsentPathErrors), probe.Error) !=
                            std::end(AbsentPathErrors);
        return absent ? TFileAccess::Missing : TFileAccess::Unreadable;
    }
    if (probe.Directory) return TFileAccess::Missing;
    return probe.Opens ? TFileAccess::Readable : TFileAccess::Unreadable;
}

bool IsBareFileName(const std::string& path) {
    return path.find_first_of("\\/") == std::string::npos && !(path.size() >= 2 && path[1] == ':');
}

std::string ProfileFilePath(const std::string& path, const std::string& windowsDirectory) {
    if (!IsBareFileName(path) || windowsDirectory.empty()) return path;
    return windowsDirectory + "\\" + path;
}

std::string ResolveProfilePath(const std::string& path, const std::function<std::string()>& windowsDirectory) {
    return IsBareFileName(path) ? ProfileFilePath(path, windowsDirectory()) : path;
}

TSectionLines ReadIniSection(TProfileReader& reader, const std::string& path, const std::string& section) {
    TSectionLines read;
    if (path.empty()) return read;
    switch (reader.Access(path)) {
    case TFileAccess::Missing:
        return read;
    case TFileAccess::Unreadable:
        read.Complete = false;
        return read;
    case TFileAccess::Readable:
        break;
    }

    const std::u16string text = reader.SectionText(path, section);
    // Every line the platform keeps: key=value, or a bare key without "=".
    std::vector<TSectionItem> items;
    for (std::u16string_view line : SplitList(text)) {
        TSectionItem item;
        const size_t equals = line.find(u'=');
        item.Name = line.substr(0, equals);
        item.HasValue = equals != std::u16string_view::npos;
        if (item.HasValue) item.Value = line.substr(equals + 1);
        items.push_back(item);
    }

    // A read by key answers with the first line whose name matches ignoring case. Names
    // alone in their folding buckets answer with their own line; ASCII-only buckets with
    // their first line; anything else is asked of the platform. ASCII names that match one
    // way match the other way too: without other names one set of buckets serves both.
    const bool allAscii =
        std::all_of(items.begin(), items.end(), [](const TSectionItem& item) { return IsAscii(item.Name); });
    std::vector<TBucket> lower, upper;
    std::vector<size_t> lowerOf(items.size()), upperOf(items.size());
    for (const bool up : {false, true}) {
        if (up && allAscii) {
            upper = lower;
            upperOf = lowerOf;
            break;
        }
        std::vector<TBucket>& buckets = up ? upper : lower;
        std::vector<size_t>& bucketOf = up ? upperOf : lowerOf;
        // The folded names side by side in one buffer, found again through an open hash table.
        std::u16string folded;
        std::vector<size_t> start(items.size() + 1);
        for (size_t i = 0; i < items.size(); ++i) {
            start[i] = folded.size();
            AppendFolded(reader, folded, items[i].Name, up ? TLetterCase::Upper : TLetterCase::Lower);
        }
        start[items.size()] = folded.size();
        auto name = [&](size_t i) { return std::u16string_view(folded).substr(start[i], start[i + 1] - start[i]); };
        size_t slots = 16;
        while (slots < 2 * items.size()) slots *= 2;
        constexpr size_t Empty = ~size_t(0);
        std::vector<size_t> table(slots, Empty);  // bucket numbers
        for (size_t i = 0; i < items.size(); ++i) {
            size_t at = std::hash<std::u16string_view>()(name(i)) & (slots - 1);
            while (table[at] != Empty && name(buckets[table[at]].First) != name(i)) at = (at + 1) & (slots - 1);
            if (table[at] == Empty) {
                table[at] = buckets.size();
                buckets.push_back(TBucket{i, 0, true});
            }
            TBucket& bucket = buckets[table[at]];
            ++bucket.Count;
            bucket.AllAscii = bucket.AllAscii && IsAscii(items[i].Name);
            bucketOf[i] = table[at];
        }
    }

    // name=value, each line whole as it will be kept, with the length of its name.
    std::vector<std::string> lines;
    std::vector<size_t> nameLengths;
    lines.reserve(items.size());
    nameLengths.reserve(items.size());
    auto nameOf = [&](size_t line) { return std::string_view(lines[line]).substr(0, nameLengths[line]); };
    auto valueOf = [&](size_t line) { return std::string_view(lines[line]).substr(nameLengths[line] + 1); };
    std::vector<size_t> derived;
    bool firstNamed = true, firstNameEmpty = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const TSectionItem& item = items[i];
        // The key list leaves out lines without "="; an empty name reads as nothing.
        if (!item.HasValue) continue;
        if (firstNamed) firstNameEmpty = item.Name.empty();
        firstNamed = false;
        if (item.Name.empty()) continue;
        std::string line;
        line.reserve(item.Name.size() + 1 + item.Value.size());
        AppendAnsi(reader, line, item.Name);
        const size_t nameLength = line.size();
        const TBucket& low = lower[lowerOf[i]];
        const TBucket& up = upper[upperOf[i]];
        // The key as the read by key sees it after its trip through the code page; a name
        // cut short by a zero byte in the file can end in a blank that the read would trim.
        const bool roundTrips = (IsAscii(item.Name) || reader.ToWide(line) == item.Name) &&
                                !MayBeTrimmed(item.Name.front()) && !MayBeTrimmed(item.Name.back()) &&
                                item.Name.size() <= MaxDerivedKeyLength && nameLength <= MaxDerivedKeyLength;
        if (roundTrips && low.Count == 1 && up.Count == 1) {
            line += '=';
            AppendAnsi(reader, line, WithoutQuotes(item.Value));
            derived.push_back(lines.size());
        } else if (roundTrips && low.AllAscii && up.AllAscii) {
            const TSectionItem& first = items[std::min(low.First, up.First)];
            line += '=';
            if (first.HasValue) AppendAnsi(reader, line, WithoutQuotes(first.Value));
            derived.push_back(lines.size());
        } else {
            const std::string value = reader.Value(path, section, line);
            line += '=';
            line += value;
        }
        lines.push_back(std::move(line));
        nameLengths.push_back(nameLength);
    }

    // The platform is the judge: its key list must be ours, and a few values read by key
    // must be the ones derived. A list that starts with an empty name reads as no keys.
    std::vector<std::string> keys = reader.KeyList(path, section);
    bool agrees = keys.size() == lines.size() || (keys.empty() && firstNameEmpty);
    for (size_t i = 0; agrees && i < keys.size(); ++i) agrees = keys[i] == nameOf(i);
    const size_t count = derived.size();
    for (size_t probe = 0; agrees && probe < std::min(Probes, count); ++probe) {
        const size_t at = derived[count <= Probes ? probe : probe * (count - 1) / (Probes - 1)];
        agrees = reader.Value(path, section, std::string(nameOf(at))) == valueOf(at);
    }
    // No key at all from a section that names some: the list could not be had.
    if (keys.empty() && !lines.empty() && !firstNameEmpty) read.Complete = false;
    if (!agrees) {
        // Not what the platform does here: the plain reading, key by key.
        lines.clear();
        for (const std::string& name : keys) lines.push_back(name + "=" + reader.Value(path, section, name));
    }
    read.Lines = std::move(lines);
    return read;
}
