// The fields of an identification record as cpuident prints them: name and JSON
// value, in record order. The recorded expectations of the shared dumps use the same
// texts, so that a changed decoding shows up as the field that changed.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cpu/Cpu.h"

using TRecordFields = std::vector<std::pair<std::string, std::string>>;

inline std::string JsonText(const std::string& text) {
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

inline TRecordFields RecordFields(const TCPUIdentity& identity) {
    const TCPUInfo& i = identity.Info;
    TRecordFields f;
    const auto text = [&f](const char* key, const std::string& value) { f.emplace_back(key, JsonText(value)); };
    const auto number = [&f](const char* key, long long value) { f.emplace_back(key, std::to_string(value)); };
    const auto flag = [&f](const char* key, bool value) { f.emplace_back(key, value ? "true" : "false"); };
    text("VendorId", i.VendorId);
    text("Manufacturer", i.Manufacturer);
    text("Name", i.Name);
    text("BrandString", i.BrandString);
    number("CpuType", i.CpuType);
    number("Family", i.Family);
    number("Model", i.Model);
    number("ExtFamily", i.ExtFamily);
    number("ExtModel", i.ExtModel);
    number("Stepping", i.Stepping);
    number("BrandIndex", i.BrandIndex);
    number("ExtBrandId", i.ExtBrandId);
    number("ApicId", i.ApicId);
    number("LogicalCount", i.LogicalCount);
    number("CoreCount", i.CoreCount);
    number("Leaf1Ebx", i.Leaf1Ebx);
    number("Leaf1Edx", i.Leaf1Edx);
    number("Leaf1Ecx", i.Leaf1Ecx);
    text("CodeName", i.CodeName);
    number("L1CacheKB", i.L1CacheKB);
    number("L2CacheKB", i.L2CacheKB);
    number("L3CacheKB", i.L3CacheKB);
    flag("FdivBug", i.FdivBug);
    flag("HyperThreading", i.HyperThreading);
    text("SerialNumber", i.SerialNumber);
    text("ModelNumber", i.ModelNumber);
    text("FeatureText", i.FeatureText);
    text("Platform", i.Platform);
    text("SteppingCode", i.SteppingCode);
    number("ModelNumberRule", identity.ModelNumberRule);
    return f;
}
