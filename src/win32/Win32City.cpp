#include "win32/Win32City.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "win32/Win32Locale.h"
#include "win32/Win32Module.h"

namespace {

TSectionReadStats LastStats;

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

// One value by key, as the plain reading gets it.
std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key) {
    std::vector<char> buffer(1024);
    const size_t length = ReadGrowing(buffer, MaxProfileBuffer, [&](char* data, DWORD size) {
        return GetPrivateProfileStringA(section.c_str(), key.c_str(), "", data, size, path.c_str());
    });
    return std::string(buffer.data(), length);
}

// The strings of a double-zero-terminated list, up to its returned length; empty ones skipped.
template <typename TChar>
std::vector<std::basic_string_view<TChar>> SplitList(const TChar* list, size_t length) {
    std::vector<std::basic_string_view<TChar>> items;
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && list[end]) ++end;
        if (end > at) items.emplace_back(list + at, end - at);
        at = end + 1;
    }
    return items;
}

bool IsAscii(std::wstring_view text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

std::string ToAnsi(std::wstring_view text) {
    if (text.empty()) return {};
    if (IsAscii(text)) return std::string(text.begin(), text.end());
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

// A name folded one way; the platform's case-blind match of two names implies equal
// lower-case or equal upper-case forms.
std::wstring Folded(std::wstring_view name, bool upper) {
    std::wstring folded(name);
    if (folded.empty()) return folded;
    if (IsAscii(name)) {
        for (wchar_t& c : folded) {
            if (upper && c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
            if (!upper && c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
        }
    } else if (upper) {
        CharUpperBuffW(&folded[0], static_cast<DWORD>(folded.size()));
    } else {
        CharLowerBuffW(&folded[0], static_cast<DWORD>(folded.size()));
    }
    return folded;
}

// The value as a read by key hands it out: one pair of enclosing quotes removed.
std::wstring_view WithoutQuotes(std::wstring_view value) {
    if (value.size() >= 2 && (value.front() == L'\'' || value.front() == L'"') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Characters a read by key may trim from the ends of the key it is given.
bool MayBeTrimmed(wchar_t c) {
    return c <= 0x20 || c == 0x7F || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Longer keys do not survive the platform's conversion of the key argument.
constexpr size_t MaxDerivedKeyLength = 16000;

struct TSectionItem {
    std::wstring_view Name;
    std::wstring_view Value;
    bool HasValue = false;
};

struct TBucket {
    size_t First = 0;
    size_t Count = 0;
    bool AllAscii = true;
};

// Where the profile functions look for a file: a bare name is in the Windows directory.
std::string ProfilePath(const std::string& path) {
    const bool bareName = path.find_first_of("\\/") == std::string::npos && !(path.size() >= 2 && path[1] == ':');
    if (!bareName) return path;
    char directory[MAX_PATH];
    const UINT n = GetWindowsDirectoryA(directory, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(directory, n) + "\\" + path : path;
}

// A first buffer size for reading from a file: a section or key list never holds more
// characters than the file has bytes, so one read is usually enough.
size_t FirstBufferSize(const std::string& path, size_t least, size_t limit) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(ProfilePath(path).c_str(), GetFileExInfoStandard, &data) && !data.nFileSizeHigh)
        return std::max<size_t>(least, std::min<size_t>(data.nFileSizeLow + 16, limit));
    return least;
}

std::vector<wchar_t> ReadSectionText(const std::string& path, const std::string& section, size_t& length) {
    const std::wstring widePath = ToWide(path), wideSection = ToWide(section);
    std::vector<wchar_t> buffer(FirstBufferSize(path, size_t(4) << 10, MaxSectionChars));
    length = ReadGrowing(buffer, MaxSectionChars, [&](wchar_t* data, DWORD size) {
        return GetPrivateProfileSectionW(wideSection.c_str(), data, size, widePath.c_str());
    });
    return buffer;
}

// The platform's key list, past empty names.
std::vector<std::string> ReadKeyList(const std::string& path, const std::string& section) {
    std::vector<char> keys(FirstBufferSize(path, size_t(64) << 10, MaxProfileBuffer));
    const size_t length = ReadGrowing(keys, MaxProfileBuffer, [&](char* data, DWORD size) {
        return GetPrivateProfileStringA(section.c_str(), nullptr, "", data, size, path.c_str());
    });
    std::vector<std::string> names;
    for (std::string_view key : SplitList(keys.data(), length)) names.emplace_back(key);
    return names;
}

// False for a file that is there but cannot be opened for reading; the profile
// functions would read it as empty.
bool CanOpenForReading(const std::string& path) {
    const std::string resolved = ProfilePath(path);
    const DWORD attributes = GetFileAttributesA(resolved.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
               error == ERROR_BAD_NETPATH || error == ERROR_BAD_PATHNAME || error == ERROR_INVALID_DRIVE;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    const HANDLE file = CreateFileA(resolved.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

}  // namespace

std::string TWin32CityPlatform::OwnModulePath() { return Win32OwnModulePath(); }

int32_t TWin32CityPlatform::FileStamp(const std::string& path) {
    if (path.empty()) return MissingFileStamp;
    const std::string resolved = ProfilePath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(resolved.c_str(), GetFileExInfoStandard, &data)) return MissingFileStamp;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return MissingFileStamp;
    FILETIME local;
    WORD date = 0, time = 0;
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToDosDateTime(&local, &date, &time))
        return MissingFileStamp;
    return static_cast<int32_t>((uint32_t(date) << 16) | time);
}

TSectionLines TWin32CityPlatform::ReadSection(const std::string& path, const std::string& section) {
    LastStats = TSectionReadStats();
    TSectionLines read;
    if (path.empty()) return read;
    if (!CanOpenForReading(path)) {
        read.Complete = false;
        return read;
    }

    size_t length = 0;
    const std::vector<wchar_t> text = ReadSectionText(path, section, length);
    // Every line the platform keeps, comments aside: key=value, or a bare key without "=".
    std::vector<TSectionItem> items;
    for (std::wstring_view line : SplitList(text.data(), length)) {
        TSectionItem item;
        const size_t equals = line.find(L'=');
        item.Name = line.substr(0, equals);
        item.HasValue = equals != std::wstring_view::npos;
        if (item.HasValue) item.Value = line.substr(equals + 1);
        items.push_back(item);
    }

    // A read by key answers with the first line whose name matches ignoring case. Names
    // alone in their folding buckets answer with their own line; ASCII-only buckets with
    // their first line; anything else is asked of the platform.
    std::unordered_map<std::wstring, TBucket> lower, upper;
    std::vector<TBucket*> lowerOf(items.size()), upperOf(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const bool ascii = IsAscii(items[i].Name);
        for (const bool up : {false, true}) {
            auto& buckets = up ? upper : lower;
            auto found = buckets.try_emplace(Folded(items[i].Name, up)).first;
            TBucket& bucket = found->second;
            if (bucket.Count++ == 0) bucket.First = i;
            bucket.AllAscii = bucket.AllAscii && ascii;
            (up ? upperOf : lowerOf)[i] = &bucket;
        }
    }

    std::vector<std::string> names, values;
    std::vector<size_t> derived;
    bool firstNamed = true, firstNameEmpty = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const TSectionItem& item = items[i];
        // The key list leaves out lines without "="; an empty name reads as nothing.
        if (!item.HasValue) continue;
        if (firstNamed) firstNameEmpty = item.Name.empty();
        firstNamed = false;
        if (item.Name.empty()) continue;
        std::string name = ToAnsi(item.Name);
        const TBucket& low = *lowerOf[i];
        const TBucket& up = *upperOf[i];
        // The key as the read by key sees it after its trip through the code page; a name
        // cut short by a zero byte in the file can end in a blank that the read would trim.
        const bool roundTrips = (IsAscii(item.Name) || ToWide(name) == item.Name) &&
                                !MayBeTrimmed(item.Name.front()) && !MayBeTrimmed(item.Name.back()) &&
                                item.Name.size() <= MaxDerivedKeyLength && name.size() <= MaxDerivedKeyLength;
        std::string value;
        if (roundTrips && low.Count == 1 && up.Count == 1) {
            value = ToAnsi(WithoutQuotes(item.Value));
            derived.push_back(names.size());
        } else if (roundTrips && low.AllAscii && up.AllAscii) {
            const TSectionItem& first = items[std::min(low.First, up.First)];
            if (first.HasValue) value = ToAnsi(WithoutQuotes(first.Value));
            derived.push_back(names.size());
        } else {
            value = ReadProfileValue(path, section, name);
            ++LastStats.KeysReadSingly;
        }
        names.push_back(std::move(name));
        values.push_back(std::move(value));
    }

    // The platform is the judge: its key list must be ours, and a few values read by key
    // must be the ones derived. A list that starts with an empty name reads as no keys.
    std::vector<std::string> keys = ReadKeyList(path, section);
    bool agrees = keys == names || (keys.empty() && firstNameEmpty);
    constexpr size_t Probes = 8;
    const size_t count = derived.size();
    for (size_t probe = 0; agrees && probe < std::min(Probes, count); ++probe) {
        const size_t at = derived[count <= Probes ? probe : probe * (count - 1) / (Probes - 1)];
        agrees = ReadProfileValue(path, section, names[at]) == values[at];
    }
    if (!agrees) {
        // Not what the platform does here: the plain reading, key by key.
        LastStats.Rejected = true;
        LastStats.KeysReadSingly = keys.size();
        names = std::move(keys);
        values.clear();
        for (const std::string& name : names) values.push_back(ReadProfileValue(path, section, name));
    }

    read.Lines.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) read.Lines.push_back(names[i] + "=" + values[i]);
    return read;
}

std::string TWin32CityPlatform::SortKey(const std::string& text) { return CaseBlindSortKey(text); }

std::vector<std::string> ReadSectionKeyByKey(const std::string& path, const std::string& section) {
    std::vector<std::string> lines;
    for (const std::string& name : ReadKeyList(path, section))
        lines.push_back(name + "=" + ReadProfileValue(path, section, name));
    return lines;
}

TSectionReadStats LastSectionReadStats() { return LastStats; }
