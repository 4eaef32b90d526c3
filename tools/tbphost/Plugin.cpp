#include "Plugin.h"

#include <windows.h>

#include <vector>

#include "HostProviders.h"

namespace {
// The platform's text for an error; where it says "%1" it means the file.
std::string SystemMessage(DWORD code, const std::string& file) {
    char* text = nullptr;
    DWORD n =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message(text ? text : "", n);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    for (size_t at = message.find("%1"); at != std::string::npos; at = message.find("%1", at + file.size()))
        message.replace(at, 2, file);
    if (message.empty()) message = "system error";
    return message + " (error " + std::to_string(code) + ")";
}

template <typename Proc>
void Resolve(HMODULE module, const char* name, Proc& proc, std::string& missing) {
    proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!proc) missing += std::string(missing.empty() ? "" : ", ") + name;
}
}  // namespace

std::string NativePath(const std::string& path) {
    if (path.empty() || path[0] != '/') return path;
    typedef WCHAR*(CDECL * ToDos)(const char*);
    auto toDos = reinterpret_cast<ToDos>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    if (!toDos) return path;
    WCHAR* wide = toDos(path.c_str());
    if (!wide) return path;
    std::string result = path;
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n > 1) {
        std::vector<char> buffer(n);
        WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer.data(), n, nullptr, nullptr);
        result.assign(buffer.data());
    }
    HeapFree(GetProcessHeap(), 0, wide);
    return result;
}

bool Plugin::Load(const std::string& path, std::string& error) {
    std::string native = NativePath(path);
    if (GetFileAttributesA(native.c_str()) == INVALID_FILE_ATTRIBUTES) {
        error = "cannot find " + path + ": " + SystemMessage(GetLastError(), path);
        return false;
    }
    // Full paths let the library's own dependencies be found beside it.
    HMODULE module = LoadLibraryExA(native.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        error = "cannot load " + path + ": " + SystemMessage(GetLastError(), path);
        return false;
    }
    std::string missing;
    Resolve(module, "TBP_Initialize", initialize_, missing);
    Resolve(module, "TBP_Finalize", finalize_, missing);
    Resolve(module, "TBP_GetName", getName_, missing);
    Resolve(module, "TBP_GetVersion", getVersion_, missing);
    Resolve(module, "TBP_GetStatus", getStatus_, missing);
    Resolve(module, "TBP_NeedConfig", needConfig_, missing);
    Resolve(module, "TBP_Setup", setup_, missing);
    Resolve(module, "TBP_NeedCOM", needCOM_, missing);
    Resolve(module, "TBP_GetMacroList", getMacroList_, missing);
    Resolve(module, "TBP_ExecMacro", execMacro_, missing);
    Resolve(module, "TBP_GetInfo", getInfo_, missing);
    if (!missing.empty()) {
        FreeLibrary(module);
        error = path + " is not a plug-in: missing export" + (missing.find(',') != std::string::npos ? "s " : " ") +
                missing;
        return false;
    }
    module_ = module;
    initialize_();
    return true;
}

Plugin::~Plugin() {
    if (!module_) return;
    finalize_();
    FreeLibrary(static_cast<HMODULE>(module_));
}

std::string Plugin::FetchText(TBP_TextProc proc) {
    int32_t length = proc(nullptr, 0);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    int32_t copied = proc(&text[0], length);
    text.resize(copied < 0 ? 0 : copied > length ? length : copied);
    return text;
}

int32_t Plugin::Exec(const char* name, int32_t nameLength, HostProvider* result, HostProvider* args) const {
    return execMacro_(name, nameLength, result ? result->Interface() : nullptr, args ? args->Interface() : nullptr);
}
