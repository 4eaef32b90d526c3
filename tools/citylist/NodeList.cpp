#include "NodeList.h"

#include <algorithm>
#include <tuple>

#include "common/Tools.h"

namespace {

constexpr uint32_t MaxFtnNumber = 65535;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A line of a city list cannot carry these: the reading ends the value there.
size_t LineBreakAt(std::string_view text) { return text.find_first_of(std::string_view("\0\r\n", 3)); }

// A decimal FTN number, 0 to 65535, digits only.
bool ParseNumber(std::string_view text, uint32_t& number) {
    text = Trimmed(text);
    if (text.empty() || text.size() > 5) return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value > MaxFtnNumber) return false;
    number = value;
    return true;
}

// zone:net/node, the zone optional (then the given one), "@domain" ignored.
bool ParseNodeAddress(std::string_view text, bool zoneKnown, uint32_t zone, TFtnKey& key) {
    text = Trimmed(text);
    const size_t at = text.find('@');
    if (at != std::string_view::npos) text = text.substr(0, at);
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        if (!ParseNumber(text.substr(0, colon), zone)) return false;
        zoneKnown = true;
        text.remove_prefix(colon + 1);
    }
    const size_t slash = text.find('/');
    uint32_t net = 0, node = 0;
    if (!zoneKnown || slash == std::string_view::npos || !ParseNumber(text.substr(0, slash), net) ||
        !ParseNumber(text.substr(slash + 1), node))
        return false;
    key = TFtnKey{zone, net, int32_t(node), 0};
    return true;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t comma = line.find(',');
        fields.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

enum class TKeyword { Zone, Region, Host, Hub, Node, Point, Boss, Unknown };

TKeyword KeywordOf(std::string_view word) {
    word = Trimmed(word);
    static const std::pair<const char*, TKeyword> names[] = {
        {"Zone", TKeyword::Zone},   {"Region", TKeyword::Region}, {"Host", TKeyword::Host}, {"Hub", TKeyword::Hub},
        {"Pvt", TKeyword::Node},    {"Hold", TKeyword::Node},     {"Down", TKeyword::Node}, {"", TKeyword::Node},
        {"Point", TKeyword::Point}, {"Boss", TKeyword::Boss}};
    for (const auto& name : names)
        if (AsciiEqualIgnoringCase(word, name.first)) return name.second;
    return TKeyword::Unknown;
}

}  // namespace

bool TFtnKey::operator<(const TFtnKey& other) const {
    return std::tie(Zone, Net, Node, Point) < std::tie(other.Zone, other.Net, other.Node, other.Point);
}

bool TFtnKey::operator==(const TFtnKey& other) const {
    return std::tie(Zone, Net, Node, Point) == std::tie(other.Zone, other.Net, other.Node, other.Point);
}

std::string TFtnKey::Text() const {
    std::string text = std::to_string(Zone) + ":" + std::to_string(Net);
    if (Node >= 0) text += "/" + std::to_string(Node);
    if (Point > 0) text += "." + std::to_string(Point);
    return text;
}

std::string CityAnswer(std::string_view location) {
    location = location.substr(0, std::min(location.find(';'), LineBreakAt(location)));
    return std::string(Trimmed(location));
}

std::string CityValueText(std::string_view location) {
    location = location.substr(0, LineBreakAt(location));
    if (location.empty()) return {};
    const char first = location.front(), last = location.back();
    const bool pairedQuotes = location.size() >= 2 && (first == '"' || first == '\'') && last == first;
    // Vertical tab and form feed: the reading trims them, CITY's own trimming does not.
    auto trimmedByReading = [](char c) { return c == '\v' || c == '\f'; };
    if (pairedQuotes || trimmedByReading(first) || trimmedByReading(last)) return Quoted(location);
    return std::string(location);
}

std::string InexactReason(std::string_view location) {
    if (LineBreakAt(location) != std::string_view::npos) return "a zero byte or line break ends it in a city list";
    if (location.find(';') != std::string_view::npos) return "a \";\" starts a comment in a city list";
    if (!location.empty() && (IsBlank(location.front()) || IsBlank(location.back())))
        return "CITY drops blanks at its ends";
    return {};
}

TCityListBuilder::TCityListBuilder(std::vector<uint32_t> zones) : Zones(std::move(zones)) {}

bool TCityListBuilder::ZoneWanted(uint32_t zone) const {
    return Zones.empty() || std::find(Zones.begin(), Zones.end(), zone) != Zones.end();
}

void TCityListBuilder::Report(const std::string& file, size_t line, const std::string& text) {
    MessageList.push_back({file, line, text});
}

void TCityListBuilder::AddEntry(const TFtnKey& key, TEntry entry) {
    if (!ZoneWanted(key.Zone)) return;
    const std::string reason = InexactReason(entry.Location);
    if (!reason.empty())
        Report(entry.File, entry.Line,
               "location " + Quoted(entry.Location) + ": " + reason + "; CITY answers " +
                   Quoted(CityAnswer(entry.Location)));
    auto found = Entries.find(key);
    if (found == Entries.end()) {
        Entries.emplace(key, std::move(entry));
        return;
    }
    if (found->second.File == entry.File)
        Report(entry.File, entry.Line,
               key.Text() + " listed again (first on line " + std::to_string(found->second.Line) +
                   "); this entry is kept");
    found->second = std::move(entry);
}

void TCityListBuilder::AddList(const std::string& fileName, std::string_view text) {
    FileNames.push_back(fileName);
    // An end-of-file byte ends the list.
    text = text.substr(0, text.find('\x1A'));

    bool zoneKnown = !Zones.empty(), netKnown = false;
    uint32_t zone = Zones.empty() ? 0 : Zones.front(), net = 0;
    bool haveNode = false;  // the last node, for Point lines of a nodelist
    TFtnKey lastNode;
    bool inBoss = false, bossValid = false;  // within a point list's Boss block
    TFtnKey boss;

    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (Trimmed(line).empty() || line.front() == ';') continue;

        auto skip = [&](const std::string& why) { Report(fileName, lineNumber, why + "; line skipped"); };
        const std::vector<std::string_view> fields = SplitFields(line);
        const TKeyword keyword = KeywordOf(fields[0]);
        if (keyword == TKeyword::Unknown) {
            skip("unknown keyword " + Quoted(Trimmed(fields[0])));
            continue;
        }
        if (keyword == TKeyword::Boss) {
            inBoss = true;
            bossValid = fields.size() >= 2 && ParseNodeAddress(fields[1], zoneKnown, zone, boss);
            if (!bossValid) skip("Boss without a zone:net/node address");
            continue;
        }
        uint32_t number = 0;
        if (fields.size() < 4) {
            skip("fewer than four fields");
            continue;
        }
        if (!ParseNumber(fields[1], number)) {
            skip("number " + Quoted(fields[1]) + " is not 0 to 65535");
            continue;
        }
        std::string location(fields[3]);
        std::replace(location.begin(), location.end(), '_', ' ');
        TEntry entry{location, fileName, lineNumber, false};

        // Points of a Boss block: its plain, Pvt, Hold, Down and Point lines.
        const bool point = keyword == TKeyword::Point || (inBoss && keyword == TKeyword::Node);
        if (point) {
            const bool ofBoss = inBoss;
            if (ofBoss ? !bossValid : !haveNode) {
                skip(ofBoss ? "point of a Boss line that could not be read" : "point without a node before it");
                continue;
            }
            if (number == 0) {
                skip("point number 0");
                continue;
            }
            TFtnKey key = ofBoss ? boss : lastNode;
            key.Point = number;
            AddEntry(key, std::move(entry));
            continue;
        }
        inBoss = false;

        switch (keyword) {
        case TKeyword::Zone:
            zoneKnown = netKnown = true;
            zone = net = number;
            break;
        case TKeyword::Region:
        case TKeyword::Host:
            if (!zoneKnown) {
                skip("no Zone line before it (give the zone with --zone)");
                netKnown = false;
                continue;
            }
            netKnown = true;
            net = number;
            break;
        default:
            if (!zoneKnown || !netKnown) {
                skip(zoneKnown ? "no net before it" : "no Zone line before it (give the zone with --zone)");
                continue;
            }
            break;
        }
        const bool opensNet = keyword == TKeyword::Zone || keyword == TKeyword::Region || keyword == TKeyword::Host;
        entry.OpensNet = opensNet;
        lastNode = TFtnKey{zone, net, opensNet ? 0 : int32_t(number), 0};
        haveNode = true;
        AddEntry(lastNode, std::move(entry));
    }
}

void TCityListBuilder::Finish() {
    Lines.clear();
    auto at = Entries.begin();
    while (at != Entries.end()) {
        const uint32_t zone = at->first.Zone, net = at->first.Net;
        std::string netAnswer;
        if (at->first.Node == 0 && at->first.Point == 0 && at->second.OpensNet) {
            netAnswer = CityAnswer(at->second.Location);
            if (!netAnswer.empty()) Lines.push_back({TFtnKey{zone, net, -1, 0}, CityValueText(at->second.Location)});
        }
        // What zone:net/node answers, for the node's points.
        int32_t node = -1;
        std::string nodeAnswer;
        for (; at != Entries.end() && at->first.Zone == zone && at->first.Net == net; ++at) {
            const TFtnKey& key = at->first;
            const TEntry& entry = at->second;
            if (key.Point == 0) {
                node = key.Node;
                nodeAnswer.clear();
            }
            const std::string& shorter = key.Point == 0 || key.Node != node ? netAnswer : nodeAnswer;
            const std::string answer = CityAnswer(entry.Location);
            if (answer.empty() && !shorter.empty())
                Report(entry.File, entry.Line,
                       key.Text() + " has no location, and a city list cannot say so; CITY answers " + Quoted(shorter));
            if (!answer.empty() && answer != shorter) Lines.push_back({key, CityValueText(entry.Location)});
            if (key.Point == 0) nodeAnswer = answer.empty() ? netAnswer : answer;
        }
    }
}

std::string TCityListBuilder::CityListText() const {
    std::string text = "; City list for CITY, made by citylist from";
    for (const std::string& name : FileNames) text += " " + name;
    text += "\r\n[City]\r\n";
    for (const auto& line : Lines) text += line.first.Text() + "=" + line.second + "\r\n";
    return text;
}

TCityListStats TCityListBuilder::Stats() const {
    TCityListStats stats;
    stats.Entries = Entries.size();
    stats.Lines = Lines.size();
    stats.Nets =
        size_t(std::count_if(Lines.begin(), Lines.end(), [](const auto& line) { return line.first.Node < 0; }));
    return stats;
}
