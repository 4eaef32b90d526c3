// A plug-in library loaded by path, with its eleven exports resolved.
#pragma once
#include <cstdint>
#include <string>

#include "plugin/Provider.h"

class HostProvider;

class Plugin {
public:
    Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    ~Plugin();  // TBP_Finalize, then unload

    // Loads the library and calls TBP_Initialize; on failure a message for the user.
    bool Load(const std::string& path, std::string& error);

    std::string Name() const { return FetchText(getName_); }
    std::string Version() const { return FetchText(getVersion_); }
    std::string MacroList() const { return FetchText(getMacroList_); }
    std::string Info() const { return FetchText(getInfo_); }
    int32_t Status() const { return getStatus_(); }
    int32_t NeedConfig() const { return needConfig_(); }
    int32_t NeedCOM() const { return needCOM_(); }
    int32_t Setup() const { return setup_(); }

    // Null providers are passed on as null.
    int32_t Exec(const char* name, int32_t nameLength, HostProvider* result, HostProvider* args) const;

private:
    // Length first with a null buffer, then the bytes.
    static std::string FetchText(TBP_TextProc proc);

    void* module_ = nullptr;
    TBP_VoidProc initialize_ = nullptr, finalize_ = nullptr;
    TBP_TextProc getName_ = nullptr, getVersion_ = nullptr, getMacroList_ = nullptr, getInfo_ = nullptr;
    TBP_IntProc getStatus_ = nullptr, needConfig_ = nullptr, needCOM_ = nullptr, setup_ = nullptr;
    TBP_ExecMacroProc execMacro_ = nullptr;
};

// A path as Windows takes it: under Wine an absolute Unix path is mapped to
// its drive path, so scripts can pass their own paths.
std::string NativePath(const std::string& path);
