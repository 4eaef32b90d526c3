// What the Wine tests need to drive the stand-in host: registry changes that
// undo themselves, a program run with its standard input and output, and the
// texts of the host's batch replies.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Registry changes that undo themselves: values get their former content back,
// keys the test created are deleted, deepest first.
class TScratchRegistry {
public:
    // view: 0, or KEY_WOW64_64KEY or KEY_WOW64_32KEY to write in that registry view.
    explicit TScratchRegistry(REGSAM view = 0) : View(view) {}
    ~TScratchRegistry() { Restore(); }

    void SetValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data) {
        HKEY key = Create(root, path);
        if (!key) return;
        Values.push_back(Save(key, root, path, name));
        RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size()));
        RegCloseKey(key);
    }
    void SetText(HKEY root, const std::string& path, const std::string& name, const std::string& text) {
        SetValue(root, path, name, REG_SZ, text + std::string(1, '\0'));
    }
    void SetDWord(HKEY root, const std::string& path, const std::string& name, DWORD n) {
        SetValue(root, path, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&n), 4));
    }
    void DeleteValue(HKEY root, const std::string& path, const std::string& name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS | View, &key) != ERROR_SUCCESS) return;
        const TSaved saved = Save(key, root, path, name);
        if (saved.Existed) {
            Values.push_back(saved);
            RegDeleteValueA(key, name.c_str());
        }
        RegCloseKey(key);
    }
    void AddKey(HKEY root, const std::string& path) {
        if (HKEY key = Create(root, path)) RegCloseKey(key);
    }

    void Restore() {
        for (auto it = Values.rbegin(); it != Values.rend(); ++it) {
            HKEY key = nullptr;
            if (RegOpenKeyExA(it->Root, it->Path.c_str(), 0, KEY_ALL_ACCESS | View, &key) != ERROR_SUCCESS) continue;
            if (it->Existed)
                RegSetValueExA(key, it->Name.c_str(), 0, it->Type, reinterpret_cast<const BYTE*>(it->Data.data()),
                               static_cast<DWORD>(it->Data.size()));
            else
                RegDeleteValueA(key, it->Name.c_str());
            RegCloseKey(key);
        }
        Values.clear();
        for (auto it = CreatedKeys.rbegin(); it != CreatedKeys.rend(); ++it)
            RegDeleteKeyExA(it->first, it->second.c_str(), View, 0);
        CreatedKeys.clear();
    }

private:
    REGSAM View;
    struct TSaved {
        HKEY Root;
        std::string Path, Name;
        bool Existed;
        DWORD Type;
        std::string Data;
    };
    std::vector<TSaved> Values;
    std::vector<std::pair<HKEY, std::string>> CreatedKeys;

    static TSaved Save(HKEY key, HKEY root, const std::string& path, const std::string& name) {
        TSaved saved{root, path, name, false, 0, {}};
        DWORD size = 0;
        if (RegQueryValueExA(key, name.c_str(), nullptr, &saved.Type, nullptr, &size) != ERROR_SUCCESS) return saved;
        saved.Existed = true;
        saved.Data.resize(size);
        if (size)
            RegQueryValueExA(key, name.c_str(), nullptr, &saved.Type, reinterpret_cast<BYTE*>(&saved.Data[0]), &size);
        return saved;
    }

    // Creates each missing level on its own, so that each can be deleted again.
    HKEY Create(HKEY root, const std::string& path) {
        size_t from = 0;
        HKEY key = nullptr;
        while (true) {
            const size_t end = path.find('\\', from);
            const std::string prefix = path.substr(0, end);
            if (key) RegCloseKey(key);
            key = nullptr;
            DWORD disposition = 0;
            if (RegCreateKeyExA(root, prefix.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | View, nullptr, &key,
                                &disposition) != ERROR_SUCCESS)
                return nullptr;
            if (disposition == REG_CREATED_NEW_KEY) CreatedKeys.emplace_back(root, prefix);
            if (end == std::string::npos) return key;
            from = end + 1;
        }
    }
};

// Runs a program with the given standard input; its standard output.
inline std::string RunProgram(const std::string& commandLine, const std::string& input) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, inRead, inWrite;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&inRead, &inWrite, &inherit, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process;
    std::string line = commandLine;
    std::string output;
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(inRead);
        CloseHandle(outWrite);
        DWORD written = 0;
        WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        CloseHandle(inWrite);
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(outRead, buffer, sizeof buffer, &n, nullptr) && n > 0) output.append(buffer, n);
        WaitForSingleObject(process.hProcess, 60000);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    } else {
        CloseHandle(inRead);
        CloseHandle(outWrite);
        CloseHandle(inWrite);
    }
    CloseHandle(outRead);
    return output;
}

// The "text" string of each reply line of `tbphost batch`.
inline std::vector<std::string> ReplyTexts(const std::string& output) {
    std::vector<std::string> texts;
    const std::string field = "\"text\": \"";
    for (size_t at = output.find(field); at != std::string::npos; at = output.find(field, at)) {
        std::string text;
        size_t i = at + field.size();
        for (; i < output.size() && output[i] != '"'; ++i) {
            if (output[i] != '\\') {
                text += output[i];
                continue;
            }
            const char c = output[++i];
            if (c == 'u') {
                text += static_cast<char>(std::strtoul(output.substr(i + 1, 4).c_str(), nullptr, 16));
                i += 4;
            } else {
                text += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
            }
        }
        texts.push_back(text);
        at = i;
    }
    return texts;
}

inline std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            json += std::string("\\") + c;
        else if (b < 32 || b > 126) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", b);
            json += escaped;
        } else
            json += c;
    }
    return json + "\"";
}
