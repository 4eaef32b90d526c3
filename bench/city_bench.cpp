// CITY on city lists of real size, built from a FidoNet nodelist:
//   city_bench [nodelist]   (default: nodelist/nodelist.003 of the shared data beside the project)
// Prints the first lookup beside its floor (one section read, one sort key per line, one
// sort) on the same file, a few runs each; the first lookup against the plain key-by-key
// reading of the same file; and the cost of a later lookup on a small and on a very large
// index.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fido/City.h"
#include "win32/Win32City.h"

namespace {

struct TNode {
    std::string Address, Location;
};

// zone:net/node and location of every entry; underscores stand for blanks.
std::vector<TNode> ReadNodelist(const std::string& path) {
    std::vector<TNode> nodes;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    long zone = 0, net = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '\x1A') continue;
        std::vector<std::string> fields;
        size_t at = 0;
        for (;;) {
            const size_t comma = line.find(',', at);
            fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        if (fields.size() < 4) continue;
        const std::string& keyword = fields[0];
        const long number = std::strtol(fields[1].c_str(), nullptr, 10);
        long node = number;
        if (keyword == "Zone") {
            zone = net = number;
            node = 0;
        } else if (keyword == "Region" || keyword == "Host") {
            net = number;
            node = 0;
        }
        std::string location = fields[3];
        std::replace(location.begin(), location.end(), '_', ' ');
        nodes.push_back({std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node), location});
    }
    return nodes;
}

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(frequency.QuadPart);
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    // An old file, as a user's city list is: the platform may cache it between reads.
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    t.QuadPart -= 3600ULL * 10000000ULL;
    const FILETIME old{t.LowPart, t.HighPart};
    SetFileTime(file, nullptr, nullptr, &old);
    CloseHandle(file);
}

// Nodes copied into further zones until the list has the size asked for.
std::string CityFile(const std::vector<TNode>& nodes, size_t count) {
    std::string text = "[City]\r\n";
    for (size_t i = 0; i < count; ++i) {
        const TNode& node = nodes[i % nodes.size()];
        const size_t copy = i / nodes.size();
        text += copy ? std::to_string(copy * 10) + node.Address : node.Address;
        text += "=" + node.Location + "\r\n";
    }
    return text;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A new write time for the file: the platform's profile cache takes it as another file
// and parses it again, as on the first read in a process.
void Age(const std::string& path, int run) {
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    t.QuadPart -= (7200ULL + 10ULL * unsigned(run)) * 10000000ULL;
    const FILETIME old{t.LowPart, t.HighPart};
    SetFileTime(file, nullptr, nullptr, &old);
    CloseHandle(file);
}

// What no faithful first load can avoid: the section in one read, the locale's sort key
// of every line, one sort of the keys.
double Floor(const std::string& path, size_t& lines) {
    TWin32CityPlatform platform;
    const double start = Now();
    const std::u16string text = platform.SectionText(path, "City");
    std::vector<std::string> keys;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(u'\0', at);
        if (end == std::u16string::npos) end = text.size();
        if (end > at) {
            const std::u16string_view line(text.data() + at, end - at);
            const bool ascii = std::all_of(line.begin(), line.end(), [](char16_t c) { return c < 0x80; });
            keys.push_back(
                platform.ReadSortKey(ascii ? std::string(line.begin(), line.end()) : platform.ToAnsi(line)).Key);
        }
        at = end + 1;
    }
    std::sort(keys.begin(), keys.end());
    lines = keys.size();
    return Now() - start;
}

// The first lookup on a fresh module state: the full load of the lists.
double FirstLookup(const std::string& module, const std::string& address, std::string& city) {
    TWin32CityPlatform platform;
    TCityLookup lookup(platform, module);
    const double start = Now();
    city = lookup.LookupCity(address);
    return Now() - start;
}

// Median cost of a later lookup, over addresses of the list with a point added.
double LaterLookup(const std::string& module, const std::vector<TNode>& nodes, int& found) {
    TWin32CityPlatform platform;
    TCityLookup lookup(platform, module);
    lookup.LookupCity("1:1/1");
    std::vector<double> times;
    found = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string address = nodes[(i * 7919) % nodes.size()].Address + "." + std::to_string(i % 10);
        const double start = Now();
        const std::string city = lookup.LookupCity(address);
        times.push_back(Now() - start);
        found += !city.empty();
    }
    return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string nodelist = argc > 1 ? argv[1] : VEK_DATA_DIR "/nodelist/nodelist.003";
    const std::vector<TNode> nodes = ReadNodelist(nodelist);
    if (nodes.size() < 1000) {
        std::printf("cannot read the nodelist %s\n", nodelist.c_str());
        return 1;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "city-bench-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    std::printf("nodelist %s: %u entries\n", nodelist.c_str(), unsigned(nodes.size()));

    // The whole nodelist as one city file, as users make them.
    const std::string full = dir + "nodelist.ini";
    WriteText(full, CityFile(nodes, nodes.size()));
    WriteText(dir + "full.ini", "[Files]\r\nnodelist=" + full + "\r\n");
    const std::string sample = nodes[nodes.size() / 2].Address + ".1";

    std::string city;
    const double firstCold = FirstLookup(dir + "full.tbp", sample, city);
    std::printf("first CITY call, %u entries: %.1f ms (%s -> %s)\n", unsigned(nodes.size()), firstCold * 1e3,
                sample.c_str(), city.c_str());

    // The floor and the first call side by side, the file parsed afresh before each run.
    const int runs = 5;
    std::vector<double> floors, firsts;
    size_t floorLines = 0;
    for (int run = 0; run < runs; ++run) {
        Age(full, 2 * run);
        floors.push_back(Floor(full, floorLines));
        Age(full, 2 * run + 1);
        firsts.push_back(FirstLookup(dir + "full.tbp", sample, city));
        std::printf("  run %d: floor %.1f ms, first CITY call %.1f ms\n", run + 1, floors.back() * 1e3,
                    firsts.back() * 1e3);
    }
    const double floorMedian = Median(floors), firstMedian = Median(firsts);
    std::printf("floor (section read, %u sort keys, one sort): %.1f ms; first CITY call: %.1f ms (medians of %d)\n",
                unsigned(floorLines), floorMedian * 1e3, firstMedian * 1e3, runs);
    std::printf("first call / floor: %.2f (goal <= 1.5)\n", firstMedian / floorMedian);

    // Where the first call goes: its parts one by one, the file parsed afresh before each.
    {
        TWin32CityPlatform platform;
        Age(full, 100);
        double start = Now();
        platform.SectionText(full, "City");
        const double sectionText = Now() - start;
        Age(full, 101);
        start = Now();
        platform.KeyList(full, "City");
        const double keyList = Now() - start;
        Age(full, 102);
        start = Now();
        TSectionLines read = ReadIniSection(platform, full, "City");
        const double section = Now() - start;
        start = Now();
        const std::vector<TCityEntry> entries = MakeSortedEntries(platform, std::move(read.Lines));
        const double sorted = Now() - start;
        std::printf(
            "  parts: section text %.1f ms, key list %.1f ms; section reading %.1f ms, sorted entries %.1f ms "
            "(%u)\n",
            sectionText * 1e3, keyList * 1e3, section * 1e3, sorted * 1e3, unsigned(entries.size()));
    }

    // The real platform, counting its reads by key.
    struct TCountingPlatform : TWin32CityPlatform {
        size_t ValueReads = 0;
        std::string Value(const std::string& path, const std::string& section, const std::string& key) override {
            ++ValueReads;
            return TWin32CityPlatform::Value(path, section, key);
        }
    } platform;
    double start = Now();
    const TSectionLines section = ReadIniSection(platform, full, "City");
    const double sectionRead = Now() - start;
    std::printf("  of which the section read: %.1f ms for %u lines, %u keys read by key (probes included)\n",
                sectionRead * 1e3, unsigned(section.Lines.size()), unsigned(platform.ValueReads));

    start = Now();
    std::vector<std::string> plain;
    for (const std::string& name : platform.KeyList(full, "City"))
        plain.push_back(name + "=" + platform.Value(full, "City", name));
    const double keyByKey = Now() - start;
    std::printf("key-by-key reading of the same file: %.1f ms for %u lines (%.3f ms a key)\n", keyByKey * 1e3,
                unsigned(plain.size()), keyByKey * 1e3 / double(plain.size()));

    std::vector<double> warm;
    for (int i = 0; i < 3; ++i) warm.push_back(FirstLookup(dir + "full.tbp", sample, city));
    const double firstWarm = Median(warm);
    std::printf("first CITY call again (median of 3): %.1f ms\n", firstWarm * 1e3);
    std::printf("key-by-key / first call: %.0f x (first run), %.0f x (median of later runs); goal >= 50 x\n",
                keyByKey / firstCold, keyByKey / firstWarm);

    // Later calls: nothing changed on disk, so stamps and one lookup per tried form.
    WriteText(dir + "small.ini", CityFile(nodes, 3000));
    WriteText(dir + "large.ini", CityFile(nodes, 300000));
    WriteText(dir + "s.ini", "[Files]\r\nsmall=" + dir + "small.ini\r\n");
    WriteText(dir + "l.ini", "[Files]\r\nlarge=" + dir + "large.ini\r\n");
    const double firstLarge = FirstLookup(dir + "l.tbp", sample, city);
    std::printf("first CITY call, 300000 entries: %.1f ms\n", firstLarge * 1e3);
    std::vector<TNode> smallNodes(nodes.begin(), nodes.begin() + 3000);
    const size_t smallSize = 3000, largeSize = 300000;
    int smallFound = 0, largeFound = 0;
    const double small = LaterLookup(dir + "s.tbp", smallNodes, smallFound);
    const double large = LaterLookup(dir + "l.tbp", nodes, largeFound);
    std::printf(
        "later CITY call (median of 3000): %.1f us on %u entries (%d found), %.1f us on %u entries (%d found)\n",
        small * 1e6, unsigned(smallSize), smallFound, large * 1e6, unsigned(largeSize), largeFound);
    std::printf("large / small: %.2f (goal <= 2)\n", large / small);

    for (const char* name : {"nodelist.ini", "full.ini", "small.ini", "large.ini", "s.ini", "l.ini"})
        DeleteFileA((dir + name).c_str());
    RemoveDirectoryA(dir.c_str());
    return 0;
}
