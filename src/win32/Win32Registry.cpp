#include "win32/Win32Registry.h"

#include <windows.h>

namespace {

// Read access, then the narrower rights an administrator may have left to
// ordinary users. Never anything that could write or create.
HKEY OpenForReading(HKEY parent, const char* path) {
    const REGSAM rights[] = {KEY_READ, KEY_READ & ~KEY_NOTIFY, KEY_QUERY_VALUE};
    for (REGSAM access : rights) {
        HKEY key = nullptr;
        const LONG status = RegOpenKeyExA(parent, path, 0, access, &key);
        if (status == ERROR_SUCCESS) return key;
        if (status != ERROR_ACCESS_DENIED) break;
    }
    return nullptr;
}

class TWin32RegKey : public TRegKey {
public:
    explicit TWin32RegKey(HKEY key) : Key(key) {}
    ~TWin32RegKey() override { RegCloseKey(Key); }
    TWin32RegKey(const TWin32RegKey&) = delete;
    TWin32RegKey& operator=(const TWin32RegKey&) = delete;

    std::unique_ptr<TRegKey> OpenSubkey(const std::string& name) override {
        HKEY sub = OpenForReading(Key, name.c_str());
        return sub ? std::make_unique<TWin32RegKey>(sub) : nullptr;
    }

    std::vector<std::string> SubkeyNames() override {
        std::vector<std::string> names;
        DWORD count = 0, longest = 0;
        if (RegQueryInfoKeyA(Key, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        names.reserve(count);
        std::string buffer(longest + 1 < 256 ? 256 : longest + 1, '\0');
        for (DWORD index = 0;; ++index) {
            DWORD length = static_cast<DWORD>(buffer.size());
            const LONG status = RegEnumKeyExA(Key, index, &buffer[0], &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_MORE_DATA && buffer.size() < 65536) {
                // A key added since the count: try the same index with more room.
                buffer.resize(buffer.size() * 2);
                --index;
                continue;
            }
            if (status != ERROR_SUCCESS) break;
            names.emplace_back(buffer.data(), length);
        }
        return names;
    }

    TRegValue ReadValue(const std::string& name) override {
        TRegValue value;
        char small[512];
        DWORD type = 0, size = sizeof small;
        LONG status = RegQueryValueExA(Key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(small), &size);
        if (status == ERROR_SUCCESS) {
            value.Data.assign(small, size);
        } else {
            // Larger than the first buffer: ask again with the size given, a few
            // times in case the value grows in between.
            for (int attempt = 0; attempt < 4 && status == ERROR_MORE_DATA; ++attempt) {
                value.Data.resize(size);
                status =
                    RegQueryValueExA(Key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value.Data[0]), &size);
            }
            if (status != ERROR_SUCCESS) return TRegValue();
            value.Data.resize(size);
        }
        value.Exists = true;
        value.Type = type;
        return value;
    }

private:
    HKEY Key;
};

}  // namespace

std::unique_ptr<TRegKey> TWin32RegistryView::OpenLocalMachine(const std::string& path) {
    const size_t skip = !path.empty() && path[0] == '\\' ? 1 : 0;
    HKEY key = OpenForReading(HKEY_LOCAL_MACHINE, path.c_str() + skip);
    return key ? std::make_unique<TWin32RegKey>(key) : nullptr;
}
