#include "cpu/CpuidDump.h"

#include <cctype>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly eight hex digits at pos, not followed by another hex digit.
bool ReadHex8(const std::string& line, size_t& pos, uint32_t& value) {
    if (pos + 8 > line.size()) return false;
    value = 0;
    for (size_t i = 0; i < 8; ++i) {
        const int d = HexDigit(line[pos + i]);
        if (d < 0) return false;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    if (pos + 8 < line.size() && HexDigit(line[pos + 8]) >= 0) return false;
    pos += 8;
    return true;
}

// Four registers separated by '-' or blanks.
bool ReadRegisters(const std::string& line, size_t pos, TCpuidRegs& regs) {
    uint32_t* fields[4] = {&regs.Eax, &regs.Ebx, &regs.Ecx, &regs.Edx};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            const size_t start = pos;
            while (pos < line.size() && (IsBlank(line[pos]) || line[pos] == '-')) ++pos;
            if (pos == start) return false;
        }
        if (!ReadHex8(line, pos, *fields[i])) return false;
    }
    return true;
}

bool StartsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// 'basic_cpuid[N]=' or 'ext_cpuid[N]=': leaf N or 0x80000000 + N.
bool ReadArrayLine(const std::string& line, uint32_t& leaf, TCpuidRegs& regs) {
    uint32_t base;
    size_t pos;
    if (StartsWith(line, "basic_cpuid[")) {
        base = 0;
        pos = 12;
    } else if (StartsWith(line, "ext_cpuid[")) {
        base = 0x80000000u;
        pos = 10;
    } else {
        return false;
    }
    uint32_t index = 0;
    const size_t digits = pos;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos])) && pos - digits < 6)
        index = index * 10 + static_cast<uint32_t>(line[pos++] - '0');
    if (pos == digits || line.compare(pos, 2, "]=") != 0) return false;
    pos += 2;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    leaf = base + index;
    return ReadRegisters(line, pos, regs);
}

// 'CPUID 00000001: a-b-c-d [SL 00] ...' and its variants. subLeaf is the [SL nn]
// note when present, else 0.
bool ReadCpuidLine(const std::string& line, uint32_t& leaf, TCpuidRegs& regs, unsigned& subLeaf) {
    if (!StartsWith(line, "CPUID")) return false;
    size_t pos = 5;
    if (pos >= line.size() || !IsBlank(line[pos])) return false;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (!ReadHex8(line, pos, leaf)) return false;
    while (pos < line.size() && (IsBlank(line[pos]) || line[pos] == ':')) ++pos;
    if (!ReadRegisters(line, pos, regs)) return false;
    subLeaf = 0;
    const size_t note = line.find("[SL ");
    if (note != std::string::npos) {
        unsigned value = 0;
        size_t p = note + 4;
        for (; p < line.size() && HexDigit(line[p]) >= 0 && p < note + 8; ++p)
            value = value * 16 + static_cast<unsigned>(HexDigit(line[p]));
        subLeaf = value;
    }
    return true;
}

// Lines that open the data of another logical processor.
bool IsProcessorSeparator(const std::string& line) {
    return line.find("Logical CPU #") != std::string::npos || line.find("CPU #") != std::string::npos ||
           line.find("CPU#") != std::string::npos;
}

}  // namespace

TCpuidDumpResult ReadCpuidDump(const std::string& text) {
    TCpuidDumpResult result;
    TCpuidSnapshot& snapshot = result.Snapshot;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Some reports indent their register lines.
        size_t indent = 0;
        while (indent < line.size() && IsBlank(line[indent])) ++indent;
        line.erase(0, indent);

        uint32_t leaf = 0;
        TCpuidRegs regs;
        unsigned subLeaf = 0;
        const bool data = ReadArrayLine(line, leaf, regs) || ReadCpuidLine(line, leaf, regs, subLeaf);
        if (!data) {
            if (!snapshot.Leaves.empty() && IsProcessorSeparator(line)) break;
            continue;
        }
        // The next processor's leaf 0 without a separator line ends the first one too.
        if (leaf == 0 && snapshot.Leaves.count(0) && subLeaf == 0) break;
        if (subLeaf == 0) snapshot.Leaves.emplace(leaf, regs);
    }
    if (!snapshot.Leaves.count(0)) {
        result.Error = "no CPUID leaf 0 line ('basic_cpuid[0]=...' or 'CPUID 00000000: ...') found";
        snapshot.Leaves.clear();
        return result;
    }
    snapshot.HasCpuid = true;
    result.Ok = true;
    return result;
}
