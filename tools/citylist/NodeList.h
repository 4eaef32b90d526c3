// FidoNet nodelists and point lists turned into a city list for CITY: one key per net
// and a longer key only where an entry's location differs from what the shorter key
// already answers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// zone:net/node.point; a net's own key has no node.
struct TFtnKey {
    uint32_t Zone = 0, Net = 0;
    int32_t Node = -1;  // -1: the net itself
    uint32_t Point = 0;

    bool operator<(const TFtnKey& other) const;
    bool operator==(const TFtnKey& other) const;
    // "1:2", "1:2/3" or "1:2/3.4"
    std::string Text() const;
};

// Something said about a line of an input list.
struct TCityListMessage {
    std::string File;
    size_t Line = 0;  // 1-based
    std::string Text;
};

// What CITY answers for a location written by CityValueText: the text before the
// first ";" (or a byte a line cannot carry), without blanks and tabs at its ends.
std::string CityAnswer(std::string_view location);

// The value to write after "key=" so that the profile reading hands the location back
// as it is: a location that starts and ends with the same quote, or with a character
// the reading trims, gets a pair of double quotes, since the reading strips one pair.
std::string CityValueText(std::string_view location);

// Why CITY cannot answer the location as it is; empty when it can.
std::string InexactReason(std::string_view location);

struct TCityListStats {
    size_t Entries = 0;  // addresses kept (net hosts, nodes and points, each once)
    size_t Nets = 0;  // zone:net lines
    size_t Lines = 0;  // key lines written
};

class TCityListBuilder {
public:
    // Only entries of these zones are kept (all when empty); lines before the first
    // Zone line of a list are taken to be in the first of them.
    explicit TCityListBuilder(std::vector<uint32_t> zones = {});

    // Reads one nodelist, nodelist segment or point list. A later entry for an address
    // replaces an earlier one.
    void AddList(const std::string& fileName, std::string_view text);

    // Decides the key lines; reports entries whose location the list cannot give.
    void Finish();

    // After Finish: the key lines in address order, and the whole list: a comment,
    // "[City]" and the key lines, each line ended by CR LF.
    const std::vector<std::pair<TFtnKey, std::string>>& CityLines() const { return Lines; }
    std::string CityListText() const;

    const std::vector<TCityListMessage>& Messages() const { return MessageList; }
    TCityListStats Stats() const;

private:
    struct TEntry {
        std::string Location;
        std::string File;
        size_t Line = 0;
        bool OpensNet = false;  // a Zone, Region or Host line
    };
    void Report(const std::string& file, size_t line, const std::string& text);
    void AddEntry(const TFtnKey& key, TEntry entry);
    bool ZoneWanted(uint32_t zone) const;

    std::vector<uint32_t> Zones;
    std::map<TFtnKey, TEntry> Entries;  // every key has a node; a net's host is node 0
    std::vector<std::string> FileNames;
    std::vector<TCityListMessage> MessageList;
    std::vector<std::pair<TFtnKey, std::string>> Lines;
};
