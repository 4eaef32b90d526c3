// citylist: FidoNet nodelists and point lists in, a city list for CITY out.
//   citylist [--zone N]... [-o FILE] LIST...
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "NodeList.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 2;  // bad command line, a list that cannot be read, output that cannot be written

const char* const UsageText =
    "usage: citylist [--zone N]... [-o FILE] LIST...\n"
    "Turns FidoNet nodelists, nodelist segments and point lists into a city list for\n"
    "CITY ([City] section, CR LF) on standard output or in FILE.\n"
    "  --zone N  keep only zone N (may be given more than once); lines before the\n"
    "            first Zone line of a list are taken to be in the first zone given\n"
    "  -o FILE   write the city list to FILE instead of standard output\n"
    "Lines that cannot be read, and locations a city list cannot give exactly, are\n"
    "reported on standard error as FILE:LINE: and do not stop the conversion.\n";

int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "citylist: %s\n", problem.c_str());
    std::fputs(UsageText, stderr);
    return ExitFailed;
}

bool ReadFile(const std::string& path, std::string& text) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    text.clear();
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool WriteAll(FILE* file, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

bool ParseZone(const char* text, uint32_t& zone) {
    if (!*text || std::strlen(text) > 5) return false;
    uint32_t value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + uint32_t(*c - '0');
    }
    if (value == 0 || value > 65535) return false;
    zone = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The list's CR LF and its bytes go out as they are.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::vector<uint32_t> zones;
    std::string output;
    std::vector<std::string> lists;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && (arg == "-h" || arg == "--help")) {
            std::fputs(UsageText, stdout);
            return ExitDone;
        }
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--zone" || arg == "-o")) {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            const char* value = argv[++i];
            if (arg == "-o") {
                output = value;
                continue;
            }
            uint32_t zone = 0;
            if (!ParseZone(value, zone)) return Usage(std::string("zone ") + value + " is not 1 to 65535");
            zones.push_back(zone);
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else {
            lists.push_back(arg);
        }
    }
    if (lists.empty()) return Usage("no list given");

    TCityListBuilder builder(zones);
    for (const std::string& path : lists) {
        std::string text;
        if (!ReadFile(path, text)) {
            std::fprintf(stderr, "citylist: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
            return ExitFailed;
        }
        builder.AddList(path, text);
    }
    builder.Finish();
    for (const TCityListMessage& message : builder.Messages())
        std::fprintf(stderr, "%s:%lu: %s\n", message.File.c_str(), static_cast<unsigned long>(message.Line),
                     message.Text.c_str());

    const std::string text = builder.CityListText();
    if (output.empty() || output == "-") {
        if (!WriteAll(stdout, text)) {
            std::fprintf(stderr, "citylist: cannot write the list to standard output\n");
            return ExitFailed;
        }
        return ExitDone;
    }
    FILE* file = std::fopen(output.c_str(), "wb");
    bool written = file && WriteAll(file, text);
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "citylist: cannot write %s\n", output.c_str());
        return ExitFailed;
    }
    const TCityListStats stats = builder.Stats();
    std::fprintf(stderr, "citylist: %lu addresses, %lu lines (%lu nets) in %s\n",
                 static_cast<unsigned long>(stats.Entries), static_cast<unsigned long>(stats.Lines),
                 static_cast<unsigned long>(stats.Nets), output.c_str());
    return ExitDone;
}
