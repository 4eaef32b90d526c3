// Loads the real plug-in next to the test program and calls its exports.
#pragma once
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "plugin/Provider.h"
#include "support/FakeProvider.h"

inline std::string BinDir() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1);
}

inline std::string PluginPath() { return BinDir() + "TBPvekMacro.tbp"; }

class TPluginHarness {
public:
    HMODULE Module = nullptr;

    TPluginHarness() { Module = LoadLibraryA(PluginPath().c_str()); }
    ~TPluginHarness() {
        if (Module) FreeLibrary(Module);
    }
    TPluginHarness(const TPluginHarness&) = delete;
    TPluginHarness& operator=(const TPluginHarness&) = delete;

    template <typename T>
    T Proc(const char* name) const {
        return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(Module, name)));
    }

    std::string Text(const char* exportName) const {
        auto proc = Proc<TBP_TextProc>(exportName);
        const int32_t n = proc(nullptr, 0);
        std::string text(static_cast<size_t>(n), '\0');
        if (n > 0) proc(&text[0], n);
        return text;
    }

    struct TResult {
        int32_t Code;
        TFakeProvider Result, Args;
    };

    // nameLength defaults to the name's own length.
    TResult Exec(const std::string& name, std::vector<std::string> args, int32_t nameLength = INT32_MIN) const {
        TResult r{0, TFakeProvider(), TFakeProvider(std::move(args))};
        r.Code = Proc<TBP_ExecMacroProc>("TBP_ExecMacro")(
            name.data(), nameLength == INT32_MIN ? static_cast<int32_t>(name.size()) : nameLength, &r.Result, &r.Args);
        return r;
    }

    std::string Macro(const std::string& name, std::vector<std::string> args) const {
        return Exec(name, std::move(args)).Result.ResultText;
    }
};
