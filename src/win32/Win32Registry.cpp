#include "win32/Win32Registry.h"

#include <windows.h>

#include "win32/Win32Module.h"

namespace {

// A 32-bit process on 64-bit Windows (WOW64) is shown the 32-bit view of the
// machine's keys; the machine keeps its hotfixes and install data in its own.
bool RunsUnderWow64() {
    typedef BOOL(WINAPI * TIsWow64Process)(HANDLE, BOOL*);
    const auto isWow64 = SystemFunction<TIsWow64Process>("kernel32.dll", "IsWow64Process");
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

TRegOpenReading OpenForReading(HKEY parent, const char* path, REGSAM view);

class TWin32RegKey : public TRegKey {
public:
    // view: the registry view the key was found in; its subkeys are looked for there.
    TWin32RegKey(HKEY key, REGSAM view) : Key(key), View(view) {}
    ~TWin32RegKey() override { RegCloseKey(Key); }
    TWin32RegKey(const TWin32RegKey&) = delete;
    TWin32RegKey& operator=(const TWin32RegKey&) = delete;

    std::unique_ptr<TRegKey> OpenSubkey(const std::string& name) override {
        return OpenForReading(Key, name.c_str(), View).Key;
    }

    TRegSubkeyListing SubkeyNames() override {
        TRegSubkeyListing listing;
        DWORD count = 0, longest = 0;
        const LONG info = RegQueryInfoKeyA(Key, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr);
        if (info != ERROR_SUCCESS) {
            listing.Status = static_cast<uint32_t>(info);
            return listing;
        }
        listing.Names.reserve(count);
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
            if (status == ERROR_NO_MORE_ITEMS) break;  // the end: status 0
            if (status != ERROR_SUCCESS) {
                listing.Status = static_cast<uint32_t>(status);
                break;
            }
            listing.Names.emplace_back(buffer.data(), length);
        }
        return listing;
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
            if (status != ERROR_SUCCESS) {
                TRegValue failed;
                failed.Status = static_cast<uint32_t>(status);
                return failed;
            }
            value.Data.resize(size);
        }
        value.Status = 0;
        value.Type = type;
        return value;
    }

private:
    HKEY Key;
    REGSAM View;
};

REGSAM AccessOf(TRegRights rights) {
    switch (rights) {
    case TRegRights::Read:
        return KEY_READ;
    case TRegRights::ReadWithoutNotify:
        return KEY_READ & ~KEY_NOTIFY;
    case TRegRights::QueryValue:
        break;
    }
    return KEY_QUERY_VALUE;
}

// view is added to the rights of every attempt; the core picks the rights.
TRegOpenReading OpenForReading(HKEY parent, const char* path, REGSAM view) {
    return OpenWithReadingRights([parent, path, view](TRegRights rights) {
        TRegOpenReading reading;
        HKEY key = nullptr;
        const LONG status = RegOpenKeyExA(parent, path, 0, AccessOf(rights) | view, &key);
        if (status == ERROR_SUCCESS)
            reading.Key = std::make_unique<TWin32RegKey>(key, view);
        else
            reading.Status = static_cast<uint32_t>(status);
        return reading;
    });
}

}  // namespace

static_assert(ERROR_FILE_NOT_FOUND == RegStatusNotFound, "the core's missing-key and missing-value status");
static_assert(ERROR_ACCESS_DENIED == RegStatusAccessDenied, "the core's refused-key status");

std::unique_ptr<TRegKey> TWin32RegistryView::OpenLocalMachine(const std::string& path) {
    static const bool wow64 = RunsUnderWow64();
    const char* const name = PathBelowRoot(path);
    return OpenInViews(wow64, [name](TRegView view) {
        const REGSAM sam = view == TRegView::Machine64 ? KEY_WOW64_64KEY
                           : view == TRegView::Wow32   ? KEY_WOW64_32KEY
                                                       : 0;
        return OpenForReading(HKEY_LOCAL_MACHINE, name, sam);
    });
}
