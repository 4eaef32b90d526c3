// cpuident DUMPFILE [--mhz N]: identifies the processor of a raw CPUID dump and
// prints its identification record as one JSON object.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cpu/CPUNum.h"
#include "cpu/Cpu.h"
#include "cpu/CpuidDump.h"
#include "CpuRecord.h"

namespace {

const char* const Usage = "usage: cpuident DUMPFILE [--mhz N]\n";

std::string InfoJson(const TCPUIdentity& identity, bool withClock, uint32_t mhz) {
    TRecordFields fields = RecordFields(identity);
    if (withClock) {
        TCPUSpeed speed;
        speed.MeasuredMHz = mhz;
        fields.emplace_back("MeasuredMHz", std::to_string(mhz));
        // What the processor record shows after the clock refinement.
        const TCPUInfo& i = identity.Info;
        fields.emplace_back(
            "RefinedModelNumber",
            JsonText(identity.ModelNumberRule >= 0 ? RefineModelNumber(i.ModelNumber, speed, identity.ModelNumberRule)
                                                   : i.ModelNumber));
    }
    std::string body;
    for (const auto& field : fields) {
        if (!body.empty()) body += ",\n";
        body += "  " + JsonText(field.first) + ": " + field.second;
    }
    return "{\n" + body + "\n}\n";
}

bool ParseMHz(const char* text, uint32_t& mhz) {
    if (!*text) return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end || text[0] == '-' || value > 0xFFFFFFFFull) return false;
    mhz = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    bool withClock = false;
    uint32_t mhz = 0;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--mhz") == 0) {
            if (a + 1 >= argc || !ParseMHz(argv[a + 1], mhz)) {
                std::fprintf(stderr, "cpuident: --mhz needs a whole number of MHz\n%s", Usage);
                return 1;
            }
            withClock = true;
            ++a;
        } else if (!path) {
            path = argv[a];
        } else {
            std::fputs(Usage, stderr);
            return 1;
        }
    }
    if (!path) {
        std::fputs(Usage, stderr);
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cpuident: cannot read %s\n", path);
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const TCpuidDumpResult dump = ReadCpuidDump(text.str());
    if (!dump.Ok) {
        std::fprintf(stderr, "cpuident: %s is not a CPUID dump: %s\n", path, dump.Error.c_str());
        return 2;
    }
    // A dump tells nothing about the recorded machine's divider, so the flaw is not claimed.
    const TCPUIdentity identity = GetCPUInfo(dump.Snapshot, false);
    std::fputs(InfoJson(identity, withClock, mhz).c_str(), stdout);
    return 0;
}
