// Lines of a data file, CR LF or LF; empty when the file is missing.
#pragma once
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A data-driven test fails without its data, so that no run passes by testing nothing;
// VEK_ALLOW_MISSING_DATA=1 turns that into a skip on a machine without the shared data.
#define REQUIRE_DATA_LINES(lines, path)                                                     \
    do {                                                                                    \
        if (!(lines).empty()) break;                                                        \
        if (std::getenv("VEK_ALLOW_MISSING_DATA")) GTEST_SKIP() << "no data at " << (path); \
        FAIL() << "no data at " << (path) << " (set VEK_ALLOW_MISSING_DATA=1 to skip)";     \
    } while (false)
