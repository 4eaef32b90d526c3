#include "win32/Win32City.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "win32/Win32Locale.h"
#include "win32/Win32Module.h"

namespace {

// Past these a section or value is taken as read: a 32-bit process cannot hand out more.
constexpr size_t MaxProfileBuffer = size_t(64) << 20;
constexpr size_t MaxSectionChars = size_t(32) << 20;

// Calls read(buffer, size) with a buffer that doubles up to limit until the result is
// surely whole: a result of size - 2 or more may be cut (quote stripping shortens a cut
// value by one). Returns the length read.
template <typename TChar, typename TRead>
size_t ReadGrowing(std::vector<TChar>& buffer, size_t limit, TRead read) {
    for (;;) {
        const DWORD n = read(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n + 2 < buffer.size() || buffer.size() >= limit) return std::min<size_t>(n, buffer.size() - 1);
        buffer.resize(std::min(buffer.size() * 2, limit));
    }
}

std::string ToAnsi(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), length, &result[0], n, nullptr, nullptr);
    return result;
}

std::wstring ToWide(const std::string& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    std::wstring result(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), length, &result[0], n);
    return result;
}

// The Windows directory; empty when the platform gives none.
std::string WindowsDirectory() {
    char directory[MAX_PATH];
    const UINT n = GetWindowsDirectoryA(directory, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(directory, n) : std::string();
}

std::string ProfilePath(const std::string& path) { return ResolveProfilePath(path, WindowsDirectory); }

// A first buffer size for reading from a file: a section or key list never holds more
// characters than the file has bytes, so one read is usually enough.
size_t FirstBufferSize(const std::string& path, size_t least, size_t limit) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(ProfilePath(path).c_str(), GetFileExInfoStandard, &data) && !data.nFileSizeHigh)
        return std::max<size_t>(least, std::min<size_t>(data.nFileSizeLow + 16, limit));
    return least;
}

}  // namespace

TFileProbe TWin32CityPlatform::ProbeFile(const std::string& path) {
    const std::string resolved = ProfilePath(path);
    TFileProbe probe;
    const DWORD attributes = GetFileAttributesA(resolved.c_str());
    probe.Found = attributes != INVALID_FILE_ATTRIBUTES;
    if (!probe.Found) {
        probe.Error = GetLastError();
        return probe;
    }
    probe.Directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const HANDLE file =
        CreateFileA(resolved.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    probe.Opens = file != INVALID_HANDLE_VALUE;
    if (probe.Opens) CloseHandle(file);
    return probe;
}

// The codes the core sorts into missing and unreadable are the platform's own.
static_assert(ERROR_FILE_NOT_FOUND == 2 && ERROR_PATH_NOT_FOUND == 3 && ERROR_INVALID_DRIVE == 15 &&
              ERROR_BAD_NETPATH == 53 && ERROR_INVALID_NAME == 123 && ERROR_BAD_PATHNAME == 161);

std::u16string TWin32CityPlatform::SectionText(const std::string& path, const std::string& section) {
    const std::wstring widePath = ::ToWide(path), wideSection = ::ToWide(section);
    std::vector<wchar_t> buffer(FirstBufferSize(path, size_t(4) << 10, MaxSectionChars));
    const size_t length = ReadGrowing(buffer, MaxSectionChars, [&](wchar_t* data, DWORD size) {
        return GetPrivateProfileSectionW(wideSection.c_str(), data, size, widePath.c_str());
    });
    return std::u16string(buffer.begin(), buffer.begin() + length);
}

std::vector<std::string> TWin32CityPlatform::KeyList(const std::string& path, const std::string& section) {
    std::vector<char> keys(FirstBufferSize(path, size_t(64) << 10, MaxProfileBuffer));
    const size_t length = ReadGrowing(keys, MaxProfileBuffer, [&](char* data, DWORD size) {
        return GetPrivateProfileStringA(section.c_str(), nullptr, "", data, size, path.c_str());
    });
    // Zero-separated names up to the returned length; empty ones skipped.
    std::vector<std::string> names;
    for (size_t at = 0; at < length;) {
        const size_t end = std::find(keys.begin() + at, keys.begin() + length, '\0') - keys.begin();
        if (end > at) names.emplace_back(keys.data() + at, end - at);
        at = end + 1;
    }
    return names;
}

std::string TWin32CityPlatform::Value(const std::string& path, const std::string& section, const std::string& key) {
    std::vector<char> buffer(1024);
    const size_t length = ReadGrowing(buffer, MaxProfileBuffer, [&](char* data, DWORD size) {
        return GetPrivateProfileStringA(section.c_str(), key.c_str(), "", data, size, path.c_str());
    });
    return std::string(buffer.data(), length);
}

std::string TWin32CityPlatform::ToAnsi(std::u16string_view text) {
    return ::ToAnsi(std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

std::u16string TWin32CityPlatform::ToWide(std::string_view text) {
    const std::wstring wide = ::ToWide(std::string(text));
    return std::u16string(wide.begin(), wide.end());
}

std::u16string TWin32CityPlatform::MapCase(std::u16string_view text, TLetterCase letterCase) {
    std::u16string folded(text);
    if (folded.empty()) return folded;
    auto* data = reinterpret_cast<wchar_t*>(&folded[0]);
    if (letterCase == TLetterCase::Upper)
        CharUpperBuffW(data, static_cast<DWORD>(folded.size()));
    else
        CharLowerBuffW(data, static_cast<DWORD>(folded.size()));
    return folded;
}

TFileTimeReading TWin32CityPlatform::ReadFileTime(const std::string& path) {
    TFileTimeReading reading;
    WIN32_FILE_ATTRIBUTE_DATA data;
    reading.Found = GetFileAttributesExA(ProfilePath(path).c_str(), GetFileExInfoStandard, &data) != FALSE;
    if (!reading.Found) return reading;
    reading.Directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    FILETIME local;
    WORD date = 0, time = 0;
    reading.TimeOk =
        FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToDosDateTime(&local, &date, &time);
    reading.DosDate = date;
    reading.DosTime = time;
    return reading;
}

TSortKeyReading TWin32CityPlatform::ReadSortKey(const std::string& text) { return ReadCaseBlindSortKey(text); }
