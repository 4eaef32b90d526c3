// Version resources read through the platform's version-information services.
#pragma once
#include "version/PVer.h"

class TWin32VersionSource : public TVersionSource {
public:
    std::string OwnModulePath() override;
    bool ReadVersionInfo(const std::string& path, TVersionInfo& info) override;
};
