#include "fido/IniSection.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "common/Tools.h"

namespace {

bool IsAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// ASCII is the same in every ANSI code page, so only other texts go to the platform.
std::string ToAnsi(TProfileReader& reader, std::u16string_view text) {
    if (IsAscii(text)) return std::string(text.begin(), text.end());
    return reader.ToAnsi(text);
}

// A name folded one way; the platform's case-blind match of two names implies equal
// lower-case or equal upper-case forms.
std::u16string Folded(TProfileReader& reader, std::u16string_view name, TLetterCase letterCase) {
    if (!IsAscii(name)) return reader.MapCase(name, letterCase);
    std::u16string folded(name);
    for (char16_t& c : folded) c = letterCase == TLetterCase::Upper ? AsciiUpper(c) : AsciiLower(c);
    return folded;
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
    // their first line; anything else is asked of the platform.
    std::unordered_map<std::u16string, TBucket> lower, upper;
    std::vector<const TBucket*> lowerOf(items.size()), upperOf(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const bool ascii = IsAscii(items[i].Name);
        for (const bool up : {false, true}) {
            auto& buckets = up ? upper : lower;
            const TLetterCase letterCase = up ? TLetterCase::Upper : TLetterCase::Lower;
            TBucket& bucket = buckets.try_emplace(Folded(reader, items[i].Name, letterCase)).first->second;
            if (bucket.Count++ == 0) bucket.First = i;
            bucket.AllAscii = bucket.AllAscii && ascii;
            (up ? upperOf : lowerOf)[i] = &bucket;
        }
    }

    std::vector<std::string> names, values;
    std::vector<size_t> derived;
    bool firstNamed = true, firstNameEmpty = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const TSectionItem& item = items[i];
        // The key list leaves out lines without "="; an empty name reads as nothing.
        if (!item.HasValue) continue;
        if (firstNamed) firstNameEmpty = item.Name.empty();
        firstNamed = false;
        if (item.Name.empty()) continue;
        std::string name = ToAnsi(reader, item.Name);
        const TBucket& low = *lowerOf[i];
        const TBucket& up = *upperOf[i];
        // The key as the read by key sees it after its trip through the code page; a name
        // cut short by a zero byte in the file can end in a blank that the read would trim.
        const bool roundTrips = (IsAscii(item.Name) || reader.ToWide(name) == item.Name) &&
                                !MayBeTrimmed(item.Name.front()) && !MayBeTrimmed(item.Name.back()) &&
                                item.Name.size() <= MaxDerivedKeyLength && name.size() <= MaxDerivedKeyLength;
        std::string value;
        if (roundTrips && low.Count == 1 && up.Count == 1) {
            value = ToAnsi(reader, WithoutQuotes(item.Value));
            derived.push_back(names.size());
        } else if (roundTrips && low.AllAscii && up.AllAscii) {
            const TSectionItem& first = items[std::min(low.First, up.First)];
            if (first.HasValue) value = ToAnsi(reader, WithoutQuotes(first.Value));
            derived.push_back(names.size());
        } else {
            value = reader.Value(path, section, name);
        }
        names.push_back(std::move(name));
        values.push_back(std::move(value));
    }

    // The platform is the judge: its key list must be ours, and a few values read by key
    // must be the ones derived. A list that starts with an empty name reads as no keys.
    std::vector<std::string> keys = reader.KeyList(path, section);
    bool agrees = keys == names || (keys.empty() && firstNameEmpty);
    const size_t count = derived.size();
    for (size_t probe = 0; agrees && probe < std::min(Probes, count); ++probe) {
        const size_t at = derived[count <= Probes ? probe : probe * (count - 1) / (Probes - 1)];
        agrees = reader.Value(path, section, names[at]) == values[at];
    }
    // No key at all from a section that names some: the list could not be had.
    if (keys.empty() && !names.empty() && !firstNameEmpty) read.Complete = false;
    if (!agrees) {
        // Not what the platform does here: the plain reading, key by key.
        names = std::move(keys);
        values.clear();
        for (const std::string& name : names) values.push_back(reader.Value(path, section, name));
    }

    read.Lines.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) read.Lines.push_back(names[i] + "=" + values[i]);
    return read;
}
