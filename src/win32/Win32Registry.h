// The registry under HKEY_LOCAL_MACHINE, opened for reading only.
#pragma once
#include "sysinfo/Registry.h"

class TWin32RegistryView : public TRegistryView {
public:
    std::unique_ptr<TRegKey> OpenLocalMachine(const std::string& path) override;
};
