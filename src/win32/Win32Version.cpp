#include "win32/Win32Version.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A string value found in the data; bounded by the data's end, since a
// damaged resource need not hold the terminating zero.
std::string QueryVersionString(std::vector<char>& data, const std::string& key, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::string path = VersionStringPath(key, name);
    if (!VerQueryValueA(data.data(), path.c_str(), &value, &length) || !value) return {};
    const char* text = static_cast<const char*>(value);
    const char* end = data.data() + data.size();
    if (text < data.data() || text >= end) return CutVersionValue(text);
    size_t n = 0;
    while (n < MaxVersionValueLength && text + n < end && text[n]) ++n;
    return std::string(text, n);
}

// Version data as GetFileVersionInfoA hands it out.
void ParseVersionData(std::vector<char>& data, TVersionInfo& info) {
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(data.data(), "\\", &value, &length) && value && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        info.ProductVersionMS = fixed->dwProductVersionMS;
        info.ProductVersionLS = fixed->dwProductVersionLS;
    }
    if (VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length) && value &&
        length >= sizeof(DWORD)) {
        info.TranslationKey = FormatTranslationKey(*static_cast<const DWORD*>(value));
        // Without a translation there is no string table to read.
        for (int i = 0; i < VersionValueCount; ++i)
            info.StringValues[i] = QueryVersionString(data, info.TranslationKey, VersionValueNames[i]);
    }
}

}  // namespace

bool TWin32VersionSource::ReadVersionInfo(const std::string& path, TVersionInfo& info) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return false;
    ParseVersionData(data, info);
    return true;
}

bool Win32ReadImageVersionInfo(void* module, TVersionInfo& info) {
    const auto image = static_cast<HMODULE>(module);
    HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(VS_VERSION_INFO), MAKEINTRESOURCEA(16));
    if (!found) return false;
    const DWORD size = SizeofResource(image, found);
    const HGLOBAL loaded = LoadResource(image, found);
    const void* block = loaded ? LockResource(loaded) : nullptr;
    if (!block || size < sizeof(WORD)) return false;

    // The image is read-only, and VerQueryValueA writes the ANSI form of a text into
    // the room after the block. So a copy laid out as the file reading lays it out:
    // the block, its "FE2X" mark, and room for a second block's worth of texts.
    WORD blockLength = 0;
    std::memcpy(&blockLength, block, sizeof blockLength);
    const size_t room = std::max<size_t>(size, blockLength);
    std::vector<char> data(room * 2 + 4, '\0');
    std::memcpy(data.data(), block, size);
    std::memcpy(data.data() + blockLength, "FE2X", 4);
    ParseVersionData(data, info);
    return true;
}
