// The servicing store's files in memory: the system's Windows folder and files by
// their exact path, each read counted; a call that a fault plan fails answers as
// the platform does when that call fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/FaultPlan.h"
#include "sysinfo/Servicing.h"

class TFakeServicingFiles : public TServicingFiles {
public:
    // The platform's statuses of a missing file, a refused one and a read that broke off.
    static constexpr uint32_t NotFound = 2, AccessDenied = 5, ReadFault = 30;

    TWindowsFolderReading Folder{true, 0, "C:\\WINDOWS"};
    // Path -> contents; a file listed in Refused does not open.
    std::map<std::string, std::string> Files;
    std::map<std::string, uint32_t> Refused;
    std::vector<std::string> Reads;
    int FolderReads = 0;
    TFaultPlan* Faults = nullptr;

    void Write(const std::string& path, const std::string& data) { Files[path] = data; }

    // Nothing from the lookup: the error of a failed call.
    TWindowsFolderReading ReadSystemWindowsFolder() override {
        ++FolderReads;
        if (::Fails(Faults, "WindowsFolder")) return TWindowsFolderReading{true, NotFound, ""};
        return Folder;
    }
    TFileHeadReading ReadFileHead(const std::string& path, size_t maxBytes) override {
        Reads.push_back(path);
        // A read that breaks off gives an error and nothing.
        if (::Fails(Faults, "ReadFile", path)) return TFileHeadReading{ReadFault, ""};
        if (const auto refused = Refused.find(path); refused != Refused.end())
            return TFileHeadReading{refused->second, ""};
        const auto found = Files.find(path);
        if (found == Files.end()) return TFileHeadReading{NotFound, ""};
        return TFileHeadReading{0, found->second.substr(0, maxBytes)};
    }
};
