// Version resources read through the platform's version-information services.
#pragma once
#include "version/PVer.h"

class TWin32VersionSource : public TVersionSource {
public:
    bool ReadVersionInfo(const std::string& path, TVersionInfo& info) override;
};

// The version resource of a module loaded in this process, read from its image. Unlike
// the file reading it loads nothing, so it may run while the loader lock is held.
bool Win32ReadImageVersionInfo(void* module, TVersionInfo& info);

// The library's own version resource from its loaded image: OwnVersionText passes the
// image's own file, whose resource this is, so nothing is read from the disk.
class TWin32ImageVersionSource : public TVersionSource {
public:
    explicit TWin32ImageVersionSource(void* module) : Module(module) {}
    bool ReadVersionInfo(const std::string&, TVersionInfo& info) override {
        return Win32ReadImageVersionInfo(Module, info);
    }

private:
    void* Module;
};
