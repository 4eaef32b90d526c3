// Version resources read through the platform's version-information services.
#pragma once
#include "version/PVer.h"

class TWin32VersionSource : public TVersionSource {
public:
    bool ReadVersionInfo(const std::string& path, TVersionInfo& info) override;
};
