// A nodelist read the plain way, as the oracle for citylist's answers: keyword,
// number, name, location; Zone, Region and Host lines open a net; underscores
// are blanks.
#pragma once
#include <sstream>
#include <string>
#include <vector>

// What CITY answers for a value it read, written out here rather than taken from
// citylist: the text before a ";" comment, without spaces and tabs at its ends.
inline std::string CityReadsAs(const std::string& value) {
    const std::string text = value.substr(0, value.find(';'));
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

struct TPlainNode {
    std::string Address, Location;
    size_t Line;  // 1-based
};

inline std::vector<TPlainNode> ReadPlainNodes(const std::string& text) {
    std::vector<TPlainNode> nodes;
    std::istringstream in(text);
    std::string line, zone, net;
    size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '\x1A') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (fields.size() < 4) continue;
        std::string node = fields[1];
        if (fields[0] == "Zone") zone = net = fields[1], node = "0";
        if (fields[0] == "Region" || fields[0] == "Host") net = fields[1], node = "0";
        std::string location = fields[3];
        for (char& c : location)
            if (c == '_') c = ' ';
        nodes.push_back({zone + ":" + net + "/" + node, location, number});
    }
    return nodes;
}
