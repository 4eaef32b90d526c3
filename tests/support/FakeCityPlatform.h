// In-memory ini files with settable stamps behind the city lookup. Its comparison folds
// ASCII case, treats byte 1 as weightless and byte 0xE6 as the two letters "ae". Calls
// that a fault plan fails answer as the platform does when it fails: a stamp of a missing
// file, a file whose attributes cannot be read, no sort key, and (from the profile
// reads) nothing.
#pragma once
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "fido/City.h"
#include "support/FakeProfile.h"

class TFakeCityPlatform : public TFakeProfile<TCityPlatform> {
public:
    struct TFile {
        std::map<std::string, std::vector<std::string>> Sections;
        int32_t Stamp = 1;
        bool Directory = false;
        bool Locked = false;
    };

    // The error a failed attribute read reports: access denied.
    static constexpr uint32_t FailedProbeError = 5;

    std::map<std::string, TFile> Files;
    std::map<std::string, int> Reads;
    // The paths of the section reads, in order.
    std::vector<std::string> ReadOrder;
    size_t SortKeyCalls = 0;
    size_t SortKeyBytes = 0;
    bool Failing = false;
    std::string FailingPath;

    // The stamp is the DOS time word's; a failed read finds nothing.
    TFileTimeReading ReadFileTime(const std::string& path) override {
        TFileTimeReading reading;
        if (::Fails(Faults, "FileStamp", path)) return reading;
        const auto found = Files.find(path);
        if (found == Files.end()) return reading;
        reading.Found = reading.TimeOk = true;
        reading.Directory = found->second.Directory;
        reading.DosTime = static_cast<uint16_t>(found->second.Stamp);
        return reading;
    }

    // Every section read starts here.
    TFileProbe ProbeFile(const std::string& path) override {
        ++Reads[path];
        ReadOrder.push_back(path);
        if (Failing && path == FailingPath) throw std::bad_alloc();
        TFileProbe probe;
        if (::Fails(Faults, "ProbeFile", path)) {
            probe.Error = FailedProbeError;
            return probe;
        }
        const auto found = Files.find(path);
        probe.Found = found != Files.end();
        if (!probe.Found) {
            probe.Error = 2;
            return probe;
        }
        probe.Directory = found->second.Directory;
        probe.Opens = !found->second.Locked && !probe.Directory;
        return probe;
    }

    TSortKeyReading ReadSortKey(const std::string& text) override {
        TSortKeyReading reading;
        if (::Fails(Faults, "SortKey", text)) return reading;
        ++SortKeyCalls;
        SortKeyBytes += text.size();
        for (char c : text) {
            if (c == '\x01') continue;
            if (c == '\xE6') {
                reading.Key += "ae";
                continue;
            }
            reading.Key += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        }
        reading.Ok = true;
        return reading;
    }

    std::vector<std::string> Lines(const std::string& path, const std::string& section) override {
        const auto found = Files.find(path);
        if (found == Files.end()) return {};
        const auto lines = found->second.Sections.find(section);
        return lines == found->second.Sections.end() ? std::vector<std::string>() : lines->second;
    }
    // Writes a file and moves its stamp on, as a save would.
    void Write(const std::string& path, const std::string& section, std::vector<std::string> lines) {
        TFile& file = Files[path];
        file.Sections[section] = std::move(lines);
        file.Directory = false;
        ++file.Stamp;
    }
};
