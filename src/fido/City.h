// The CITY lookup: city lists named by the main ini beside the library, combined
// into one index that is brought up to date from the files' stamps before each lookup.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Tools.h"
#include "fido/IniSection.h"

// What the platform tells of a file's last write: whether its attributes could be read,
// whether it is a directory, and the time in local time as a DOS date and time, when the
// conversion succeeded.
struct TFileTimeReading {
    bool Found = false;
    bool Directory = false;
    bool TimeOk = false;
    uint16_t DosDate = 0, DosTime = 0;
};

constexpr int32_t MissingFileStamp = -1;

// The DOS date (high word) and time (low word) packed; -1 for a missing file, a directory
// or a time that could not be had.
int32_t FileStampOf(const TFileTimeReading& reading);

// What the lookup needs from the platform: the profile reading, file stamps and the
// locale's case-blind collation.
class TCityPlatform : public TProfileReader {
public:
    virtual TFileTimeReading ReadFileTime(const std::string& path) = 0;
    // The file's stamp; -1 for an empty path.
    int32_t FileStamp(const std::string& path) {
        return path.empty() ? MissingFileStamp : FileStampOf(ReadFileTime(path));
    }
    // The locale's case-blind sort key of a text, as the platform maps it.
    virtual TSortKeyReading ReadSortKey(const std::string& text) = 0;
    // Bytes whose memcmp order and equality are those of the locale's case-blind comparison.
    std::string SortKey(const std::string& text) { return SortKeyOrFallback(ReadSortKey(text), text); }
};

extern const char* const MainIniFilesSection;  // "Files"
extern const char* const CityFileSection;  // "City"

// The module path with the file name's extension replaced by ".ini" (appended when there
// is none). Empty for an empty module path: without a path there is no main ini.
std::string MainIniPath(const std::string& modulePath);

// One line of a city list, with the sort keys the index works with.
struct TCityEntry {
    std::string Line;
    std::string SortKey;  // of Line
    // Of the text before the first "=", once known; the lookup may ask for it only when
    // a text it looks for could equal the key.
    mutable std::string KeySortKey;
    mutable bool KeySortKeyKnown = false;
    size_t KeyLength = 0;  // bytes before the first "="
    bool HasKey = false;  // the line holds a "="

    std::string_view Key() const { return std::string_view(Line).substr(0, KeyLength); }
    std::string_view Value() const {
        return HasKey ? std::string_view(Line).substr(KeyLength + 1) : std::string_view();
    }
};

// Lines sorted by sort key, later lines equal to an earlier one dropped. keysRead, when
// given, turns false if the platform gave no sort key for some text: the entries then
// hold a stand-in key, and the file is to be read again. keysDeferred, when given, lets
// the sort keys of the keys wait until a lookup needs them, and turns true when they do:
// only when every line's sort key was had and a few keys, asked now, show that each
// line's sort key begins with the first section of its key's (see FirstSortKeySection),
// so that a lookup finds every line whose key may equal a text among the lines that
// begin so.
std::vector<TCityEntry> MakeSortedEntries(TCityPlatform& platform, std::vector<std::string> lines,
                                          bool* keysRead = nullptr, bool* keysDeferred = nullptr);

// The sort key up to its first 0x01 byte: the weights that come first, to which the
// weights of an appended text are appended.
std::string_view FirstSortKeySection(std::string_view sortKey);

// One city file.
class TIni {
public:
    TIni(TCityPlatform& platform, std::string fileName);
    TIni(const TIni&) = delete;
    TIni& operator=(const TIni&) = delete;

    // Reads the "City" section, replacing the entries.
    void Load();
    // True when the stamp is unchanged; otherwise loads again, takes the new stamp, false.
    bool Refresh();
    // The stamp to keep after a load: the file's, or 0 when it could not be read, so
    // that the next lookup tries again.
    int32_t StampAfterLoad();

    const std::vector<TCityEntry>& Entries() const { return EntryList; }
    // The sort keys of the keys wait for the lookup (see MakeSortedEntries).
    bool KeysDeferred() const { return Deferred; }

    std::string FileName;
    int32_t Stamp = 0;

private:
    TCityPlatform& Platform;
    std::vector<TCityEntry> EntryList;
    bool Complete = true;
    bool Deferred = false;
};

// Owns its TIni objects; clearing frees them from the last to the first.
class TIniList {
public:
    TIniList() = default;
    TIniList(const TIniList&) = delete;
    TIniList& operator=(const TIniList&) = delete;
    ~TIniList() { Clear(); }

    void Add(std::unique_ptr<TIni> ini) { Items.push_back(std::move(ini)); }
    void Clear();
    size_t Count() const { return Items.size(); }
    TIni& operator[](size_t index) const { return *Items[index]; }

private:
    std::vector<std::unique_ptr<TIni>> Items;
};

// The module state of the lookup and its operations.
class TCityLookup {
public:
    // The main ini lies beside the module at modulePath; without a path there is none.
    TCityLookup(TCityPlatform& platform, const std::string& modulePath);
    TCityLookup(const TCityLookup&) = delete;
    TCityLookup& operator=(const TCityLookup&) = delete;

    // The city of an FTN or e-mail address; empty when none is listed.
    std::string LookupCity(const std::string& address);
    // Full load when the main ini's stamp changed, else reloads the changed city files.
    // If anything throws on the way, the index is left empty and the next call loads afresh.
    void EnsureCityIndex();

private:
    void UpdateIndex();
    void FullLoad(int32_t stamp);
    void RebuildIndex();
    // The value of the first index line whose key equals the text, if any.
    const TCityEntry* FindKey(const std::string& key);
    // The same among the lines whose sort key begins as the text's, asking for the sort
    // keys of their keys as needed; sure turns false when one could not be had.
    const TCityEntry* FindAmongCandidates(const std::string& sortKey, bool& sure);
    const std::array<bool, 256>& IgnorableBytes();
    size_t Weight(std::string_view text);

    TCityPlatform& Platform;
    const std::string MainIni;
    // Points into the entries of CityFiles: rebuilt whenever any of them is loaded.
    std::vector<const TCityEntry*> CityIndex;
    TIniList CityFiles;
    int32_t MainIniStamp = 0;

    // Sort key -> the first line in index order whose key has it (nullptr: none). Whole
    // when some file's keys were all asked up front; else filled as lookups find them.
    std::unordered_map<std::string, const TCityEntry*> FirstByKey;
    bool KeysDeferred = false;
    // Bytes that weigh nothing in the comparison (their sort key is that of the empty text).
    std::array<bool, 256> Ignorable{};
    bool IgnorableKnown = false;
    size_t MaxKeyWeight = 0;
};
