// citylist's conversion of a real nodelist:
//   citylist_bench [nodelist]   (default: nodelist/nodelist.003 of the shared data)
// Prints the conversion time (list in memory to city list text) and the city list's
// line count against one line per node.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "NodeList.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : std::string(VEK_DATA_DIR) + "/nodelist/nodelist.003";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    if (text.empty()) {
        std::fprintf(stderr, "citylist_bench: cannot read %s\n", path.c_str());
        return 2;
    }

    constexpr int Rounds = 9;
    std::vector<double> times;
    TCityListStats stats;
    size_t bytes = 0;
    for (int round = 0; round < Rounds; ++round) {
        const double start = Now();
        TCityListBuilder builder;
        builder.AddList(path, text);
        builder.Finish();
        const std::string list = builder.CityListText();
        times.push_back(Now() - start);
        stats = builder.Stats();
        bytes = list.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("nodelist: %s (%u bytes)\n", path.c_str(), unsigned(text.size()));
    std::printf("conversion: median %.1f ms, best %.1f ms, worst %.1f ms over %d rounds\n", times[Rounds / 2] * 1e3,
                times.front() * 1e3, times.back() * 1e3, Rounds);
    std::printf("entries: %u (one line per node: %u lines)\n", unsigned(stats.Entries), unsigned(stats.Entries));
    std::printf(
        "city list: %u lines (%u nets + %u nodes and points that differ), %u bytes, %.1f%% of one line per node\n",
        unsigned(stats.Lines), unsigned(stats.Nets), unsigned(stats.Lines - stats.Nets), unsigned(bytes),
        100.0 * double(stats.Lines) / double(stats.Entries));
    return 0;
}
