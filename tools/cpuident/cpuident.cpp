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

namespace {

const char* const Usage = "usage: cpuident DUMPFILE [--mhz N]\n";

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Bytes of the ANSI code page are shown as the Latin-1 characters of the same number.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

class TJsonObject {
public:
    void Text(const char* key, const std::string& value) { Add(key, Quoted(value)); }
    void Number(const char* key, long long value) { Add(key, std::to_string(value)); }
    void Bool(const char* key, bool value) { Add(key, value ? "true" : "false"); }
    std::string Finish() const { return "{\n" + Body + "\n}\n"; }

private:
    void Add(const char* key, const std::string& value) {
        if (!Body.empty()) Body += ",\n";
        Body += "  " + Quoted(key) + ": " + value;
    }
    std::string Body;
};

std::string InfoJson(const TCPUIdentity& identity, bool withClock, uint32_t mhz) {
    const TCPUInfo& i = identity.Info;
    TJsonObject json;
    json.Text("VendorId", i.VendorId);
    json.Text("Manufacturer", i.Manufacturer);
    json.Text("Name", i.Name);
    json.Text("BrandString", i.BrandString);
    json.Number("CpuType", i.CpuType);
    json.Number("Family", i.Family);
    json.Number("Model", i.Model);
    json.Number("ExtFamily", i.ExtFamily);
    json.Number("ExtModel", i.ExtModel);
    json.Number("Stepping", i.Stepping);
    json.Number("BrandIndex", i.BrandIndex);
    json.Number("ExtBrandId", i.ExtBrandId);
    json.Number("ApicId", i.ApicId);
    json.Number("LogicalCount", i.LogicalCount);
    json.Number("CoreCount", i.CoreCount);
    json.Number("Leaf1Ebx", i.Leaf1Ebx);
    json.Number("Leaf1Edx", i.Leaf1Edx);
    json.Number("Leaf1Ecx", i.Leaf1Ecx);
    json.Text("CodeName", i.CodeName);
    json.Number("L1CacheKB", i.L1CacheKB);
    json.Number("L2CacheKB", i.L2CacheKB);
    json.Number("L3CacheKB", i.L3CacheKB);
    json.Bool("FdivBug", i.FdivBug);
    json.Bool("HyperThreading", i.HyperThreading);
    json.Text("SerialNumber", i.SerialNumber);
    json.Text("ModelNumber", i.ModelNumber);
    json.Text("FeatureText", i.FeatureText);
    json.Text("Platform", i.Platform);
    json.Text("SteppingCode", i.SteppingCode);
    json.Number("ModelNumberRule", identity.ModelNumberRule);
    if (withClock) {
        TCPUSpeed speed;
        speed.MeasuredMHz = mhz;
        json.Number("MeasuredMHz", mhz);
        // What the processor record shows after the clock refinement.
        json.Text("RefinedModelNumber", identity.ModelNumberRule >= 0
                                            ? RefineModelNumber(i.ModelNumber, speed, identity.ModelNumberRule)
                                            : i.ModelNumber);
    }
    return json.Finish();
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
