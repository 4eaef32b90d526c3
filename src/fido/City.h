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

// A section as read: its key=value lines, and whether the file could be read at all
// (a missing file or section reads completely as nothing; a locked file does not).
struct TSectionLines {
    std::vector<std::string> Lines;
    bool Complete = true;
};

// What the lookup needs from the platform.
class TCityPlatform {
public:
    virtual ~TCityPlatform() = default;
    // The library's own file; empty when the platform cannot tell.
    virtual std::string OwnModulePath() = 0;
    // Last-write time in local time, packed as DOS date (high word) and time (low word);
    // -1 for a missing file, a directory or a failure.
    virtual int32_t FileStamp(const std::string& path) = 0;
    // The section as key=value lines, in key order, exactly as reading the key list
    // and then each key's value gives them. Missing file or section: no lines.
    virtual TSectionLines ReadSection(const std::string& path, const std::string& section) = 0;
    // Bytes whose memcmp order and equality are those of the locale's case-blind comparison.
    virtual std::string SortKey(const std::string& text) = 0;
};

constexpr int32_t MissingFileStamp = -1;
extern const char* const MainIniFilesSection;  // "Files"
extern const char* const CityFileSection;      // "City"

// The module path with the file name's extension replaced by ".ini" (appended when there
// is none). Empty for an empty module path: without a path there is no main ini.
std::string MainIniPath(const std::string& modulePath);

enum class TShortenDirection { FromEnd, FromFront };

// Everything before the last separator (FromEnd) or after the first (FromFront);
// empty without one. Separators: . / : @
std::string ShortenAddress(const std::string& text, TShortenDirection direction);

// One line of a city list, with the sort keys the index works with.
struct TCityEntry {
    std::string Line;
    std::string SortKey;     // of Line
    std::string KeySortKey;  // of the text before the first "="
    size_t KeyLength = 0;    // bytes before the first "="
    bool HasKey = false;     // the line holds a "="

    std::string_view Key() const { return std::string_view(Line).substr(0, KeyLength); }
    std::string_view Value() const {
        return HasKey ? std::string_view(Line).substr(KeyLength + 1) : std::string_view();
    }
};

// Lines sorted by sort key, later lines equal to an earlier one dropped.
std::vector<TCityEntry> MakeSortedEntries(TCityPlatform& platform, std::vector<std::string> lines);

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
    // Whether the last load changed the lines.
    bool EntriesChanged() const { return Changed; }

    std::string FileName;
    int32_t Stamp = 0;

private:
    TCityPlatform& Platform;
    std::vector<TCityEntry> EntryList;
    bool Complete = true;
    bool Changed = false;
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
    explicit TCityLookup(TCityPlatform& platform);
    TCityLookup(const TCityLookup&) = delete;
    TCityLookup& operator=(const TCityLookup&) = delete;

    // The city of an FTN or e-mail address; empty when none is listed.
    std::string LookupCity(const std::string& address);
    // Full load when the main ini's stamp changed, else reloads the changed city files.
    // If anything throws on the way, the index is left empty and the next call loads afresh.
    void EnsureCityIndex();

    // The combined index in sorted order, as lines.
    std::vector<std::string> IndexLines() const;
    size_t IndexSize() const { return CityIndex.size(); }
    const TIniList& Files() const { return CityFiles; }
    int32_t IniStamp() const { return MainIniStamp; }

private:
    void UpdateIndex();
    void FullLoad(const std::string& mainIni, int32_t stamp);
    void RebuildIndex();
    // The value of the first index line whose key equals the text, if any.
    const TCityEntry* FindKey(const std::string& key);
    const std::array<bool, 256>& IgnorableBytes();
    size_t Weight(std::string_view text);

    TCityPlatform& Platform;
    std::vector<const TCityEntry*> CityIndex;
    TIniList CityFiles;
    int32_t MainIniStamp = 0;

    // Key sort key -> the first line in index order with that key.
    std::unordered_map<std::string_view, const TCityEntry*> FirstByKey;
    // Bytes that weigh nothing in the comparison (their sort key is that of the empty text).
    std::array<bool, 256> Ignorable{};
    bool IgnorableKnown = false;
    size_t MaxKeyWeight = 0;
};
