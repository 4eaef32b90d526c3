#include "fido/City.h"

#include <algorithm>
#include <numeric>

#include "common/Tools.h"

const char* const MainIniFilesSection = "Files";
const char* const CityFileSection = "City";

namespace {

bool IsSeparator(char c) { return c == '.' || c == '/' || c == ':' || c == '@'; }

bool IsPathDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

int32_t FileStampOf(const TFileTimeReading& reading) {
    if (!reading.Found || reading.Directory || !reading.TimeOk) return MissingFileStamp;
    return static_cast<int32_t>((uint32_t(reading.DosDate) << 16) | reading.DosTime);
}

std::string MainIniPath(const std::string& modulePath) {
    if (modulePath.empty()) return {};
    size_t nameStart = modulePath.size();
    while (nameStart > 0 && !IsPathDelimiter(modulePath[nameStart - 1])) --nameStart;
    const size_t dot = modulePath.rfind('.');
    // A dot in a directory name is no extension.
    if (dot != std::string::npos && dot >= nameStart) return modulePath.substr(0, dot) + ".ini";
    return modulePath + ".ini";
}

std::string_view FirstSortKeySection(std::string_view sortKey) { return sortKey.substr(0, sortKey.find('\x01')); }

namespace {

// How many keys are asked at load to show that their sort keys may wait.
constexpr size_t KeyProbes = 8;

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

}  // namespace

std::vector<TCityEntry> MakeSortedEntries(TCityPlatform& platform, std::vector<std::string> lines, bool* keysRead,
                                          bool* keysDeferred) {
    bool linesRead = true;
    auto sortKey = [&](const std::string& text) {
        TSortKeyReading reading = platform.ReadSortKey(text);
        if (reading.Ok) return std::move(reading.Key);
        linesRead = false;
        if (keysRead) *keysRead = false;
        return SortKeyOrFallback(reading, text);
    };
    std::vector<std::string> keys(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) keys[i] = sortKey(lines[i]);
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Stable, so that of equal lines the one read first stays.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });

    std::vector<TCityEntry> entries;
    entries.reserve(lines.size());
    std::vector<size_t> keyed;
    for (size_t i : order) {
        if (!entries.empty() && entries.back().SortKey == keys[i]) continue;
        TCityEntry entry;
        entry.Line = std::move(lines[i]);
        entry.SortKey = std::move(keys[i]);
        const size_t equals = entry.Line.find('=');
        entry.HasKey = equals != std::string::npos;
        if (entry.HasKey) {
            entry.KeyLength = equals;
            keyed.push_back(entries.size());
        }
        entries.push_back(std::move(entry));
    }

    // A few keys spread over the list, asked now: the platform shows whether the others may
    // wait. A stand-in line key begins with no key's: then every key is asked.
    bool deferred = keysDeferred != nullptr && linesRead;
    const size_t count = keyed.size();
    for (size_t probe = 0; deferred && probe < std::min(KeyProbes, count); ++probe) {
        const TCityEntry& entry = entries[keyed[count <= KeyProbes ? probe : probe * (count - 1) / (KeyProbes - 1)]];
        const TSortKeyReading reading = platform.ReadSortKey(std::string(entry.Key()));
        if (!reading.Ok && keysRead) *keysRead = false;
        entry.KeySortKey = SortKeyOrFallback(reading, std::string(entry.Key()));
        entry.KeySortKeyKnown = true;
        deferred = reading.Ok && StartsWith(entry.SortKey, FirstSortKeySection(entry.KeySortKey));
    }
    if (keysDeferred) *keysDeferred = deferred;
    if (deferred) return entries;
    for (size_t i : keyed) {
        TCityEntry& entry = entries[i];
        if (entry.KeySortKeyKnown) continue;
        entry.KeySortKey = sortKey(entry.Line.substr(0, entry.KeyLength));
        entry.KeySortKeyKnown = true;
    }
    return entries;
}

TIni::TIni(TCityPlatform& platform, std::string fileName) : FileName(std::move(fileName)), Platform(platform) {}

void TIni::Load() {
    TSectionLines read = ReadIniSection(Platform, FileName, CityFileSection);
    Complete = read.Complete;
    EntryList = MakeSortedEntries(Platform, std::move(read.Lines), &Complete, &Deferred);
}

int32_t TIni::StampAfterLoad() { return Complete ? Platform.FileStamp(FileName) : 0; }

bool TIni::Refresh() {
    if (Platform.FileStamp(FileName) == Stamp) return true;
    Load();
    Stamp = StampAfterLoad();
    return false;
}

void TIniList::Clear() {
    while (!Items.empty()) Items.pop_back();
}

TCityLookup::TCityLookup(TCityPlatform& platform, const std::string& modulePath)
    : Platform(platform), MainIni(MainIniPath(modulePath)) {}

void TCityLookup::EnsureCityIndex() {
    try {
        UpdateIndex();
    } catch (...) {
        // The index may point into lines just replaced: drop it and start afresh next time.
        FirstByKey.clear();
        CityIndex.clear();
        MainIniStamp = 0;
        throw;
    }
}

void TCityLookup::UpdateIndex() {
    const int32_t stamp = MainIni.empty() ? MissingFileStamp : Platform.FileStamp(MainIni);
    if (stamp != MainIniStamp) {
        FullLoad(stamp);
        return;
    }
    bool reloaded = false;
    for (size_t i = 0; i < CityFiles.Count(); ++i)
        if (!CityFiles[i].Refresh()) reloaded = true;
    // A reload replaces the file's entries, even when its lines are the same, and the
    // index points into them.
    if (reloaded) RebuildIndex();
}

void TCityLookup::FullLoad(int32_t stamp) {
    MainIniStamp = stamp;
    FirstByKey.clear();
    CityIndex.clear();
    std::vector<TCityEntry> files;
    if (!MainIni.empty()) {
        TSectionLines read = ReadIniSection(Platform, MainIni, MainIniFilesSection);
        files = MakeSortedEntries(Platform, std::move(read.Lines), &read.Complete);
        // An unreadable main ini is tried again on the next lookup.
        if (!read.Complete) MainIniStamp = 0;
    }
    CityFiles.Clear();
    // A name listed twice (ignoring case) takes the path of its first line.
    std::unordered_map<std::string_view, std::string_view> firstPath;
    for (const TCityEntry& entry : files)
        if (entry.HasKey) firstPath.emplace(entry.KeySortKey, entry.Value());
    for (const TCityEntry& entry : files) {
        const std::string path = entry.HasKey ? std::string(firstPath[entry.KeySortKey]) : std::string();
        auto ini = std::make_unique<TIni>(Platform, path);
        ini->Load();
        ini->Stamp = ini->StampAfterLoad();
        CityFiles.Add(std::move(ini));
    }
    RebuildIndex();
}

void TCityLookup::RebuildIndex() {
    FirstByKey.clear();
    CityIndex.clear();
    MaxKeyWeight = 0;

    // Each file's entries are sorted already: merge them, the earlier file first among equals.
    struct THead {
        const std::vector<TCityEntry>* List;
        size_t Position;
        size_t File;
    };
    auto after = [](const THead& a, const THead& b) {
        const int order = (*a.List)[a.Position].SortKey.compare((*b.List)[b.Position].SortKey);
        return order != 0 ? order > 0 : a.File > b.File;
    };
    std::vector<THead> heads;
    size_t total = 0;
    for (size_t i = 0; i < CityFiles.Count(); ++i) {
        const std::vector<TCityEntry>& entries = CityFiles[i].Entries();
        total += entries.size();
        if (!entries.empty()) heads.push_back({&entries, 0, i});
    }
    CityIndex.reserve(total);
    std::make_heap(heads.begin(), heads.end(), after);
    while (!heads.empty()) {
        std::pop_heap(heads.begin(), heads.end(), after);
        THead& head = heads.back();
        const TCityEntry& entry = (*head.List)[head.Position];
        if (CityIndex.empty() || CityIndex.back()->SortKey != entry.SortKey) CityIndex.push_back(&entry);
        if (++head.Position < head.List->size())
            std::push_heap(heads.begin(), heads.end(), after);
        else
            heads.pop_back();
    }

    KeysDeferred = true;
    for (size_t i = 0; i < CityFiles.Count(); ++i) KeysDeferred = KeysDeferred && CityFiles[i].KeysDeferred();
    if (KeysDeferred) {
        // Any keyed line may turn out first of its key: the heaviest of them all bounds the texts.
        for (const TCityEntry* entry : CityIndex)
            if (entry->HasKey) MaxKeyWeight = std::max(MaxKeyWeight, Weight(entry->Key()));
        return;
    }
    FirstByKey.reserve(CityIndex.size());
    for (const TCityEntry* entry : CityIndex) {
        if (!entry->HasKey) continue;
        if (!entry->KeySortKeyKnown) {
            entry->KeySortKey = Platform.SortKey(std::string(entry->Key()));
            entry->KeySortKeyKnown = true;
        }
        if (FirstByKey.emplace(entry->KeySortKey, entry).second)
            MaxKeyWeight = std::max(MaxKeyWeight, Weight(entry->Key()));
    }
}

const std::array<bool, 256>& TCityLookup::IgnorableBytes() {
    if (!IgnorableKnown) {
        // Until every key has been had, a byte without one counts as weighing, and the
        // bytes are asked again next time.
        const TSortKeyReading empty = Platform.ReadSortKey(std::string());
        IgnorableKnown = empty.Ok;
        for (int b = 0; b < 256; ++b) {
            const TSortKeyReading key = Platform.ReadSortKey(std::string(1, char(b)));
            IgnorableKnown = IgnorableKnown && key.Ok;
            Ignorable[b] = empty.Ok && key.Ok && key.Key == empty.Key;
        }
    }
    return Ignorable;
}

size_t TCityLookup::Weight(std::string_view text) {
    const std::array<bool, 256>& ignorable = IgnorableBytes();
    size_t weight = 0;
    for (char c : text) weight += !ignorable[static_cast<unsigned char>(c)];
    return weight;
}

const TCityEntry* TCityLookup::FindKey(const std::string& key) {
    const std::string sortKey = Platform.SortKey(key);
    const auto found = FirstByKey.find(sortKey);
    if (found != FirstByKey.end()) return found->second;
    if (!KeysDeferred) return nullptr;
    bool sure = true;
    const TCityEntry* entry = FindAmongCandidates(sortKey, sure);
    // Not kept when a key could not be had: it may be had next time.
    if (sure) FirstByKey.emplace(sortKey, entry);
    return entry;
}

const TCityEntry* TCityLookup::FindAmongCandidates(const std::string& sortKey, bool& sure) {
    // A key equal to the text has its sort key, so its line's begins with the first
    // section of it: those lines, in index order.
    auto before = [](const TCityEntry* entry, std::string_view key) { return std::string_view(entry->SortKey) < key; };
    const std::string_view head = FirstSortKeySection(sortKey);
    for (auto at = std::lower_bound(CityIndex.begin(), CityIndex.end(), head, before);
         at != CityIndex.end() && StartsWith((*at)->SortKey, head); ++at) {
        const TCityEntry& entry = **at;
        if (!entry.HasKey) continue;
        if (!entry.KeySortKeyKnown) {
            const TSortKeyReading reading = Platform.ReadSortKey(std::string(entry.Key()));
            if (!reading.Ok) {
                sure = false;
                continue;
            }
            entry.KeySortKey = reading.Key;
            entry.KeySortKeyKnown = true;
        }
        if (entry.KeySortKey == sortKey) return &entry;
    }
    return nullptr;
}

std::string TCityLookup::LookupCity(const std::string& address) {
    const bool email = address.find('@') != std::string::npos;
    EnsureCityIndex();
    if (CityIndex.empty()) return {};

    // A text equals a key only if its weight (bytes that count in the comparison) is
    // within 4 x the heaviest key + 8; the slack covers expansions such as a ligature
    // equal to two letters. Heavier forms are not sent to the comparison at all, so a
    // huge address costs one pass over it.
    const std::array<bool, 256>& ignorable = IgnorableBytes();
    const size_t limit = 4 * MaxKeyWeight + 8;
    auto weighs = [&](char c) { return size_t(!ignorable[static_cast<unsigned char>(c)]); };

    size_t begin = 0, end = address.size();
    size_t weight = Weight(address);
    std::string result;
    while (begin < end) {
        if (weight <= limit) {
            if (const TCityEntry* entry = FindKey(address.substr(begin, end - begin))) result = entry->Value();
            if (!result.empty()) break;
        }
        // The next shorter form, kept as a range of the address.
        if (email) {
            size_t at = begin;
            while (at < end && !IsSeparator(address[at])) weight -= weighs(address[at++]);
            if (at == end) break;
            weight -= weighs(address[at]);
            begin = at + 1;
        } else {
            size_t at = end;
            while (at > begin && !IsSeparator(address[at - 1])) weight -= weighs(address[--at]);
            if (at == begin) break;
            weight -= weighs(address[--at]);
            end = at;
        }
    }

    const size_t comment = result.find(';');
    if (comment != std::string::npos) result.erase(comment);
    return TrimBlanks(result);
}
