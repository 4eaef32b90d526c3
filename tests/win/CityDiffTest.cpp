// The city lookup on the real platform, checked against the plain way of doing it:
// every key read on its own, lists ordered by CompareStringA, lookups by linear scan.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fido/City.h"
#include "support/PlainShorten.h"
#include "win32/Win32City.h"

namespace {

std::string MakeTempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int serial = 0;
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%scitydiff-%lu-%lu-%d\\", base, GetCurrentProcessId(), GetTickCount(), ++serial);
    CreateDirectoryA(name, nullptr);
    return name;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

FILETIME WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

void SetWriteTime(const std::string& path, FILETIME time) {
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

FILETIME Shifted(FILETIME time, int seconds) {
    ULARGE_INTEGER t;
    t.LowPart = time.dwLowDateTime;
    t.HighPart = time.dwHighDateTime;
    t.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(seconds) * 10000000LL);
    return FILETIME{t.LowPart, t.HighPart};
}

// Removes its files and itself when the test ends, unless CITYDIFF_KEEP is set.
struct TTempDir {
    std::string Path = MakeTempDir();
    ~TTempDir() {
        if (getenv("CITYDIFF_KEEP")) return;
        WIN32_FIND_DATAA found;
        const HANDLE search = FindFirstFileA((Path + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                if (name == "." || name == "..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryA((Path + name).c_str());
                else
                    DeleteFileA((Path + name).c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(Path.c_str());
    }
};

// The plain reading of a section with the profile functions alone: the key list, then
// each key's value, with buffers large enough for every test file.
std::vector<std::string> PlainSection(const std::string& path, const std::string& section) {
    std::vector<char> buffer(size_t(8) << 20);
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), size, path.c_str());
    std::vector<std::string> names;
    for (size_t at = 0; at < n;) {
        const std::string name(buffer.data() + at);
        if (!name.empty()) names.push_back(name);
        at += name.size() + 1;
    }
    std::vector<std::string> lines;
    for (const std::string& name : names) {
        const DWORD m = GetPrivateProfileStringA(section.c_str(), name.c_str(), "", buffer.data(), size, path.c_str());
        lines.push_back(name + "=" + std::string(buffer.data(), m));
    }
    return lines;
}

int Compare(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

// A sorted string list that ignores duplicates, driven by CompareStringA.
class TPlainList {
public:
    void Add(const std::string& line) {
        size_t low = 0, high = Lines.size();
        while (low < high) {
            const size_t middle = (low + high) / 2;
            const int order = Compare(Lines[middle], line);
            if (order == 0) return;
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
        Lines.insert(Lines.begin() + low, line);
    }
    // The value of the first line whose name part equals the name.
    bool Value(const std::string& name, std::string& value) const {
        for (const std::string& line : Lines) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos && Compare(line.substr(0, equals), name) == 0) {
                value = line.substr(equals + 1);
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> Lines;
};

// The lookup done the plain way, on lists read key by key.
class TPlainLookup {
public:
    explicit TPlainLookup(const std::string& mainIni) {
        TPlainList files;
        for (const std::string& line : PlainSection(mainIni, "Files")) files.Add(line);
        for (const std::string& line : files.Lines) {
            std::string path;
            files.Value(line.substr(0, line.find('=')), path);
            TPlainList entries;
            for (const std::string& entry : PlainSection(path, "City")) entries.Add(entry);
            for (const std::string& entry : entries.Lines) Index.Add(entry);
        }
    }
    std::string LookupCity(const std::string& address) const {
        const bool email = address.find('@') != std::string::npos;
        if (Index.Lines.empty()) return {};
        std::string key = address, result;
        while (!key.empty() && result.empty()) {
            Index.Value(key, result);
            if (result.empty()) key = PlainShortened(key, email);
        }
        const size_t comment = result.find(';');
        if (comment != std::string::npos) result.erase(comment);
        const size_t first = result.find_first_not_of(" \t");
        if (first == std::string::npos) return {};
        return result.substr(first, result.find_last_not_of(" \t") - first + 1);
    }
    TPlainList Index;
};

// Random ini files with the awkward cases of hand-written and generated city lists.
class TIniGenerator {
public:
    explicit TIniGenerator(unsigned seed) : Random(seed) {}

    size_t Below(size_t n) { return n ? Random() % n : 0; }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

    char KeyByte() {
        static const std::string plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:/.@-' _";
        static const std::string high =
            "\xC4\xE4\xD6\xF6\xDC\xFC\xDF\x8A\x9A\x8C\x9C\x8E\x9E\x9F\xFF\xC0\xE0\xC9\xE9\xD0\xF0\xDE\xFE\xB5\xAD"
            "\xA0\x81\x8D\x8F\x90\x9D\x80\x85\x92\x96\x97\xE6\xC6";
        if (Chance(12)) return high[Below(high.size())];
        if (Chance(2)) return static_cast<char>(0x80 + Below(128));
        if (Chance(1)) return "\x0b\x0c\x1a\x01\x7f"[Below(5)];
        return plain[Below(plain.size())];
    }

    std::string Key() {
        std::string key;
        const size_t length = 1 + Below(Chance(5) ? 40 : 10);
        for (size_t i = 0; i < length; ++i) key += KeyByte();
        return key;
    }

    std::string Value() {
        std::string value;
        const size_t length = Chance(3) ? 3000 + Below(70000) : Below(24);
        for (size_t i = 0; i < length; ++i) {
            if (Chance(6))
                value += ";=\"' \t"[Below(6)];
            else
                value += KeyByte();
        }
        return value;
    }

    // The other case of cp1252 letters, ASCII included.
    static char OtherCase(char c) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
        if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
        if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
        if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
        switch (b) {
        case 0x8A:
            return '\x9A';
        case 0x9A:
            return '\x8A';
        case 0x8C:
            return '\x9C';
        case 0x9C:
            return '\x8C';
        case 0x8E:
            return '\x9E';
        case 0x9E:
            return '\x8E';
        case 0x9F:
            return '\xFF';
        case 0xFF:
            return '\x9F';
        default:
            return c;
        }
    }

    std::string Recased(std::string text) {
        for (char& c : text)
            if (Chance(50)) c = OtherCase(c);
        return text;
    }

    std::string Blanks() {
        std::string blanks;
        while (Chance(30)) blanks += " \t \x0b\x0c\x1a"[Below(6)];
        return blanks;
    }

    std::string LineEnd() {
        switch (Mode) {
        case 0:
            return "\r\n";
        case 1:
            return "\n";
        default:
            return std::vector<std::string>{"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"}[Below(5)];
        }
    }

    // A section body: line kinds mixed at random, keys often repeated or re-cased.
    std::string Body(size_t lines, bool cityFirst) {
        std::string text;
        // A first key without a name would cut the plain reading's key list to nothing.
        if (cityFirst) text += "a" + Key() + "=" + Value() + LineEnd();
        for (size_t i = 0; i < lines; ++i) {
            std::string key = Pool.empty() || Chance(50) ? Key() : Recased(Pool[Below(Pool.size())]);
            if (Pool.size() < 400) Pool.push_back(key);
            std::string value = Value();
            switch (Below(16)) {
            case 0:
                text += Blanks() + key + Blanks();
                break;
            case 1:
                text += ";" + key + "=" + value;
                break;
            case 2:
                text += Blanks() + key + Blanks() + "=" + Blanks();
                break;
            case 3:
                text += key + "=\"" + value + "\"";
                break;
            case 4:
                text += key + "='" + value + "'";
                break;
            case 5:
                text += key + "=\"" + value + "'";
                break;
            case 6:
                text += key + "=" + std::string(1, "\"'"[Below(2)]);
                break;
            case 7:
                text += Blanks() + "=" + value;
                break;
            case 8:
                text += Blanks();
                break;
            case 9:
                text += "[" + key + "=" + value;
                break;
            case 10:
                text += key + "=" + value + std::string(1, '\0') + Value();
                break;
            default:
                text += Blanks() + key + Blanks() + "=" + Blanks() + value + Blanks();
                break;
            }
            text += LineEnd();
        }
        return text;
    }

    std::string File(size_t lines) {
        Mode = static_cast<int>(Below(3));
        std::string text;
        if (Chance(30)) text += Body(3, false);
        if (Chance(30)) text += "[Other]" + LineEnd() + Body(5, false);
        text += std::vector<std::string>{"[City]", "[city]", "[ CITY ]", "\t[City]  ", "[City] x"}[Below(5)];
        text += LineEnd() + Body(lines, true);
        if (Chance(30)) text += "[City]" + LineEnd() + Body(5, false);
        if (Chance(30)) text += "[Next]" + LineEnd() + Body(5, false);
        return text;
    }

    std::mt19937 Random;
    std::vector<std::string> Pool;
    int Mode = 0;
};

// cp1252 text as UTF-16 with a byte-order mark, with letters the code page lacks.
std::string AsUtf16(const std::string& text, TIniGenerator& generator) {
    std::wstring wide(text.size(), L'\0');
    const int n = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                      static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n : 0);
    static const wchar_t foreign[] = {0x0416, 0x0436, 0x212A, 0x0130, 0x0131, 0x017F, 0x01C5, 0x03A9, 0x2126, 0x00B5};
    for (wchar_t& c : wide)
        if (c > L' ' && c != L'=' && c != L'[' && generator.Chance(4)) c = foreign[generator.Below(10)];
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : wide) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::string AsUtf8(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    const int n = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                      static_cast<int>(wide.size()));
    std::string bytes(static_cast<size_t>(n) * 3 + 3, '\0');
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &bytes[3], static_cast<int>(bytes.size() - 3),
                                      nullptr, nullptr);
    bytes.resize(3 + (m > 0 ? m : 0));
    bytes[0] = '\xEF', bytes[1] = '\xBB', bytes[2] = '\xBF';
    return bytes;
}

std::string Shown(const std::string& text) {
    std::string shown;
    for (unsigned char c : text.substr(0, 80)) {
        char hex[8];
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    return shown;
}

void ExpectSameLines(const std::vector<std::string>& fast, const std::vector<std::string>& plain,
                     const std::string& what) {
    EXPECT_EQ(fast.size(), plain.size()) << what;
    for (size_t i = 0; i < std::min(fast.size(), plain.size()); ++i)
        if (fast[i] != plain[i]) {
            size_t at = 0;
            while (at < fast[i].size() && at < plain[i].size() && fast[i][at] == plain[i][at]) ++at;
            const size_t from = at > 20 ? at - 20 : 0;
            ADD_FAILURE() << what << " line " << i << " (" << fast[i].size() << " and " << plain[i].size()
                          << " bytes) differs at " << at << ": fast [" << Shown(fast[i].substr(from)) << "] plain ["
                          << Shown(plain[i].substr(from)) << "]";
            return;
        }
}

// The real platform, counting its reads by key.
class TCountingPlatform : public TWin32CityPlatform {
public:
    size_t ValueReads = 0;
    std::string Value(const std::string& path, const std::string& section, const std::string& key) override {
        ++ValueReads;
        return TWin32CityPlatform::Value(path, section, key);
    }
};

TEST(CityDiff, TheSectionReadEqualsTheKeyByKeyReading) {
    TTempDir dir;
    TCountingPlatform platform;
    TIniGenerator generator(20240611);
    size_t keys = 0, single = 0;
    for (int i = 0; i < 60; ++i) {
        std::string text = generator.File(40 + generator.Below(400));
        if (i % 10 == 7) text = AsUtf16(text, generator);
        if (i % 10 == 8) text = AsUtf8(text);
        const std::string path = dir.Path + "gen" + std::to_string(i) + ".ini";
        WriteBytes(path, text);
        // An old file stays in the platform's cache between reads by key.
        SetWriteTime(path, Shifted(WriteTime(path), -3600));
        platform.ValueReads = 0;
        const TSectionLines fast = ReadIniSection(platform, path, "City");
        single += platform.ValueReads;
        const std::vector<std::string> plain = PlainSection(path, "City");
        // The derived lines themselves are compared, not a fallback to the plain reading,
        // which reads every key again.
        EXPECT_LE(platform.ValueReads, plain.size()) << path;
        EXPECT_TRUE(fast.Complete);
        ExpectSameLines(fast.Lines, plain, path);
        keys += plain.size();
    }
    RecordProperty("keys", static_cast<int>(keys));
    RecordProperty("keysReadSingly", static_cast<int>(single));
    EXPECT_GT(keys, 5000u);
    // Most keys come from the one section read, even in these lists full of repeated,
    // re-cased and foreign keys (the count includes the probes).
    EXPECT_LT(single * 2, keys);
}

TEST(CityDiff, HandMadeAwkwardFilesReadAlike) {
    TTempDir dir;
    TCountingPlatform platform;
    const std::vector<std::string> files = {
        "[City]\r\n a = 1 \r\nB=\"quoted\"\r\nb=dup\r\nnoeq\r\n;c=x\r\nc='x'\r\nd=\"\r\n=empty\r\nE= v ; c\r\n"
        "noeq=later\r\n\"q\"=qq\r\nf=\"\"\r\ng=''\r\nh=\"'\r\n[city]\r\nz=other\r\n",
        "[City]\nk=v\n=first empty\n=second empty\nafter=kept\nAFTER=shadowed\n\xC4=upper\n\xE4=lower\n"
        "\x9F=Y\n\xFF=y\n\xDF=sharp\nss=double\n",
        "[City]\rk=v\rx\x0b=vt\r\x1a y \x1a=sub\r[no end=bracket\r[Other]\rk=no\r",
        "[City]\r\n" + std::string(100000, 'k') + "=" + std::string(200000, 'v') +
            "\r\nshort=" + std::string(65533, 'w') + "\r\nq=\"" + std::string(1021, 'x') + "\"\r\nr=\"" +
            std::string(1022, 'x') + "\"\r\n",
        "",
        "no section at all\r\nk=v\r\n",
        "[City]\r\n",
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = dir.Path + "hand" + std::to_string(i) + ".ini";
        WriteBytes(path, files[i]);
        platform.ValueReads = 0;
        const TSectionLines fast = ReadIniSection(platform, path, "City");
        const std::vector<std::string> plain = PlainSection(path, "City");
        ExpectSameLines(fast.Lines, plain, path);
        EXPECT_LE(platform.ValueReads, plain.size()) << path;
    }
    // Keys after a line "=value" are kept; the plain list goes on past the empty name.
    const std::vector<std::string> second = ReadIniSection(platform, dir.Path + "hand1.ini", "City").Lines;
    EXPECT_NE(std::find(second.begin(), second.end(), "after=kept"), second.end());
    EXPECT_NE(std::find(second.begin(), second.end(), "AFTER=kept"), second.end());
}

TEST(CityDiff, CleanListsAndRepeatedKeysNeedNoReadByKey) {
    TTempDir dir;
    TCountingPlatform platform;
    const std::string path = dir.Path + "clean.ini";
    std::string text = "[City]\r\nk1=first\r\nK1=second\r\nk1 = third\r\nx\r\nX=later\r\nq=\"quoted\"\r\n";
    for (int i = 0; i < 2000; ++i) text += "2:" + std::to_string(5000 + i % 50) + "/" + std::to_string(i) + "=Town\r\n";
    WriteBytes(path, text);
    SetWriteTime(path, Shifted(WriteTime(path), -3600));
    const TSectionLines read = ReadIniSection(platform, path, "City");
    const std::vector<std::string>& lines = read.Lines;
    // Only the probes.
    EXPECT_LE(platform.ValueReads, 8u);
    ExpectSameLines(lines, PlainSection(path, "City"), path);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"k1=first", "K1=first", "k1=first", "X=", "q=quoted"}));
}

TEST(CityDiff, AnEmptyFirstKeyLosesNothing) {
    TTempDir dir;
    TWin32CityPlatform platform;
    const std::string path = dir.Path + "first.ini";
    WriteBytes(path, "[City]\r\n=no name\r\n2:5020=Moscow\r\n2=Europe\r\n");
    // The platform's key list starts with the empty name and so reads as no keys at all.
    char keys[256];
    EXPECT_EQ(GetPrivateProfileStringA("City", nullptr, "", keys, sizeof keys, path.c_str()), 0u);
    EXPECT_EQ(ReadIniSection(platform, path, "City").Lines, (std::vector<std::string>{"2:5020=Moscow", "2=Europe"}));
}

TEST(CityDiff, BinaryFilesReadAlikeWithoutHarm) {
    TTempDir dir;
    TCountingPlatform platform;
    std::mt19937 random(77);
    static const char textish[] = "abcAB12=;\n\r \t\"'[\xC4\xE4";
    for (int i = 0; i < 6; ++i) {
        std::string bytes(size_t(64) << 10, '\0');
        for (char& c : bytes) c = i % 2 ? static_cast<char>(random()) : textish[random() % (sizeof textish - 1)];
        // Bytes after a UTF-16 mark read as UTF-16, header included.
        // The first key has a name, or the plain reading would see no keys at all.
        const std::string header =
            i >= 4 ? std::string("\xFF\xFE[\0C\0i\0t\0y\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0", 28) : "[City]\r\nk=v\r\n";
        const std::string path = dir.Path + "binary" + std::to_string(i) + ".bin";
        WriteBytes(path, header + bytes);
        SetWriteTime(path, Shifted(WriteTime(path), -3600));
        const std::vector<std::string> plain = PlainSection(path, "City");
        platform.ValueReads = 0;
        const TSectionLines fast = ReadIniSection(platform, path, "City");
        ExpectSameLines(fast.Lines, plain, path);
        EXPECT_LE(platform.ValueReads, plain.size()) << path;
        if (i < 4 && i % 2 == 0) {
            EXPECT_GT(plain.size(), 100u) << path;
        }
    }
}

std::vector<std::string> SampleTexts(TIniGenerator& generator, size_t count) {
    std::vector<std::string> texts = {"",       "a",        "A",      "a-b",  "ab",   "a'b", "-",
                                      "'",      "\xAD",     "a\xAD",  "ss",   "\xDF", "ae",  "\xE6",
                                      "2:5020", "2:5020/1", "2.5020", "\xC4", "\xE4", "a=b", "a b"};
    while (texts.size() < count) {
        std::string text;
        const size_t length = generator.Below(8);
        for (size_t i = 0; i < length; ++i)
            text += generator.Chance(10) ? static_cast<char>(generator.Below(256)) : generator.KeyByte();
        texts.push_back(generator.Chance(30) ? generator.Recased(text) : text);
    }
    return texts;
}

TEST(CityDiff, SortKeysOrderAndEqualLikeCompareString) {
    TWin32CityPlatform platform;
    TIniGenerator generator(4242);
    const std::vector<std::string> texts = SampleTexts(generator, 4000);
    std::vector<std::string> keys;
    for (const std::string& text : texts) keys.push_back(platform.SortKey(text));
    int mismatches = 0;
    for (int i = 0; i < 300000; ++i) {
        const size_t a = generator.Below(texts.size()), b = generator.Below(texts.size());
        const int byKey = keys[a] < keys[b] ? -1 : keys[b] < keys[a] ? 1 : 0;
        const int byCompare = (Compare(texts[a], texts[b]) > 0) - (Compare(texts[a], texts[b]) < 0);
        if (byKey != byCompare && ++mismatches <= 5)
            ADD_FAILURE() << "[" << Shown(texts[a]) << "] vs [" << Shown(texts[b]) << "]: key " << byKey << ", compare "
                          << byCompare;
    }
    EXPECT_EQ(mismatches, 0);

    // Sorting by CompareStringA and by sort key gives the same order of distinct texts.
    std::vector<size_t> byCompare(texts.size()), byKey(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) byCompare[i] = byKey[i] = i;
    std::stable_sort(byCompare.begin(), byCompare.end(),
                     [&](size_t a, size_t b) { return Compare(texts[a], texts[b]) < 0; });
    std::stable_sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    EXPECT_EQ(byCompare, byKey);
    // Case alone never makes a difference.
    EXPECT_EQ(platform.SortKey("H.D.T"), platform.SortKey("h.d.t"));
    // Letters above 127 that the code page itself pairs by case, whichever code page it is.
    for (int c = 0x80; c < 0x100; ++c) {
        if (IsDBCSLeadByte(static_cast<BYTE>(c))) continue;
        char upper[2] = {static_cast<char>(c), 0};
        CharUpperBuffA(upper, 1);
        if (upper[0] == static_cast<char>(c) || IsDBCSLeadByte(static_cast<BYTE>(upper[0]))) continue;
        EXPECT_EQ(platform.SortKey(std::string(1, char(c)) + "rger"), platform.SortKey(upper + std::string("RGER")))
            << c;
    }
    EXPECT_NE(platform.SortKey("2:5020"), platform.SortKey("2:5021"));
}

// Main ini and city files in a test directory, a TCityLookup on the real platform.
class CityOnDisk : public ::testing::Test {
protected:
    TTempDir Dir;
    std::string MainIni = Dir.Path + "plugin.ini";
    std::string Module = Dir.Path + "plugin.tbp";
    TWin32CityPlatform Platform;

    std::string Path(const std::string& name) const { return Dir.Path + name; }
    // Writes a file and moves its last-write time clear of the previous one.
    void Save(const std::string& path, const std::string& text, int secondsAhead) {
        const bool existed = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        const FILETIME before = WriteTime(path);
        WriteBytes(path, text);
        if (existed) SetWriteTime(path, Shifted(before, secondsAhead));
    }
};

TEST_F(CityOnDisk, LookupsEqualThePlainLookup) {
    TIniGenerator generator(99);
    std::string files = "[Files]\r\n";
    for (int i = 0; i < 4; ++i) {
        const std::string name = "city" + std::to_string(i) + ".ini";
        WriteBytes(Path(name), generator.File(150 + generator.Below(150)));
        files += "f" + std::to_string(i) + "=" + Path(name) + "\r\n";
    }
    files += "F1=" + Path("shadowed.ini") + "\r\nmissing=" + Path("missing.ini") + "\r\nfolder=" + Dir.Path +
             "\r\nself=" + MainIni + "\r\n";
    WriteBytes(MainIni, files);

    TCityLookup lookup(Platform, Module);
    const TPlainLookup plain(MainIni);
    ASSERT_GT(plain.Index.Lines.size(), 300u);
    // Every key of the plain index answers alike.
    for (const std::string& line : plain.Index.Lines) {
        const std::string key = line.substr(0, line.find('='));
        if (!key.empty()) {
            EXPECT_EQ(lookup.LookupCity(key), plain.LookupCity(key)) << Shown(key);
        }
    }

    std::vector<std::string> addresses;
    for (const std::string& line : plain.Index.Lines) {
        if (addresses.size() >= 700) break;
        if (generator.Chance(60)) continue;
        const std::string key = line.substr(0, line.find('='));
        addresses.push_back(key);
        addresses.push_back(generator.Recased(key));
        addresses.push_back(key + "/" + std::to_string(generator.Below(100)) + ".1");
        addresses.push_back("x.y@" + key);
        addresses.push_back(" " + key);
        addresses.push_back(key.substr(0, key.size() / 2));
    }
    for (const std::string& text : SampleTexts(generator, 300)) addresses.push_back(text);
    for (const std::string& address : addresses)
        EXPECT_EQ(lookup.LookupCity(address), plain.LookupCity(address)) << Shown(address);
}

TEST_F(CityOnDisk, ChangedFilesAreReadAgain) {
    Save(Path("a.ini"), "[City]\r\n2:5020=Moscow\r\n", 0);
    Save(Path("b.ini"), "[City]\r\n2=Europe\r\n", 0);
    Save(MainIni, "[Files]\r\na=" + Path("a.ini") + "\r\n", 0);
    TCityLookup lookup(Platform, Module);
    EXPECT_EQ(lookup.LookupCity("2:5020/1"), "Moscow");
    EXPECT_EQ(lookup.LookupCity("2:5030/1"), "");

    Save(Path("a.ini"), "[City]\r\n2:5020=Moskva\r\n2:5030=Sankt-Peterburg\r\n", 10);
    EXPECT_EQ(lookup.LookupCity("2:5020/1"), "Moskva");
    EXPECT_EQ(lookup.LookupCity("2:5030/1"), "Sankt-Peterburg");

    // Written again but left in the same two-second step: not noticed.
    const FILETIME kept = WriteTime(Path("a.ini"));
    WriteBytes(Path("a.ini"), "[City]\r\n2:5020=Unseen\r\n");
    SetWriteTime(Path("a.ini"), kept);
    EXPECT_EQ(lookup.LookupCity("2:5020/1"), "Moskva");

    Save(MainIni, "[Files]\r\nb=" + Path("b.ini") + "\r\n", 20);
    // a.ini, which now says "Unseen", is no longer listed.
    EXPECT_EQ(lookup.LookupCity("2:5020/1"), "Europe");

    DeleteFileA(MainIni.c_str());
    EXPECT_EQ(lookup.LookupCity("2:5020/1"), "");
    EXPECT_EQ(lookup.LookupCity("2:5020"), "");
}

TEST_F(CityOnDisk, ALockedFileIsReadOnceItIsFree) {
    Save(Path("a.ini"), "[City]\r\n2:5020=Moscow\r\n", 0);
    Save(Path("b.ini"), "[City]\r\n2=Europe\r\n", 0);
    Save(MainIni, "[Files]\r\na=" + Path("a.ini") + "\r\nb=" + Path("b.ini") + "\r\n", 0);
    TCityLookup lookup(Platform, Module);
    const HANDLE lock =
        CreateFileA(Path("a.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(lookup.LookupCity("2:5020/1"), "Europe");
    CloseHandle(lock);
    EXPECT_EQ(lookup.LookupCity("2:5020/1"), "Moscow");
}

TEST_F(CityOnDisk, BadFilesAndArgumentsDoNoHarm) {
    std::mt19937 random(5);
    std::string binary(size_t(256) << 10, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    Save(Path("binary.ini"), binary, 0);
    Save(Path("good.ini"), "[City]\r\n2:5020=Moscow\r\nd.t=Somewhere\r\n", 0);
    CreateDirectoryA(Path("folder.ini").c_str(), nullptr);
    Save(MainIni,
         "[Files]\r\nbin=" + Path("binary.ini") + "\r\ngood=" + Path("good.ini") + "\r\ndir=" + Path("folder.ini") +
             "\r\nmissing=" + Path("missing.ini") + "\r\nself=" + MainIni + "\r\nempty=\r\n",
         0);
    TCityLookup lookup(Platform, Module);
    const std::string ftn = [] {
        std::string s = "2:5020/1";
        while (s.size() < (1u << 20)) s += ".1";
        return s;
    }();
    struct TRow {
        std::string Address, City;
    } rows[] = {
        {"2:5020/1", "Moscow"},
        {"x@h.d.t", "Somewhere"},
        {std::string(1 << 20, '.'), ""},
        {std::string(1 << 20, '@'), ""},
        {std::string(1 << 20, '/') + "2:5020", ""},
        {std::string(1 << 20, 'x'), ""},
        {ftn, "Moscow"},
        {std::string(1 << 20, 'x') + "@d.t", "Somewhere"},
        // A soft hyphen weighs nothing where the code page has one.
        {std::string(1 << 19, '\xAD') + "2:5020", Compare("\xAD"
                                                          "2:5020",
                                                          "2:5020") == 0
                                                      ? "Moscow"
                                                      : ""},
    };
    for (const TRow& row : rows) EXPECT_EQ(lookup.LookupCity(row.Address), row.City) << Shown(row.Address);
}

TEST_F(CityOnDisk, AFolderInPlaceOfTheMainIniReadsAsNone) {
    CreateDirectoryA(MainIni.c_str(), nullptr);
    TCityLookup lookup(Platform, Module);
    EXPECT_EQ(lookup.LookupCity("2:5020/1"), "");
    RemoveDirectoryA(MainIni.c_str());
}

TEST(CityStamp, IsTheLocalDosTimeOfTheLastWrite) {
    TTempDir dir;
    TWin32CityPlatform platform;
    const std::string path = dir.Path + "stamp.ini";
    WriteBytes(path, "x");
    SYSTEMTIME local{2021, 3, 0, 14, 15, 9, 26, 0};
    FILETIME localTime, utc;
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    SetWriteTime(path, utc);
    const int32_t expected = ((2021 - 1980) << 25 | 3 << 21 | 14 << 16) | (15 << 11 | 9 << 5 | 26 / 2);
    EXPECT_EQ(platform.FileStamp(path), expected);
    EXPECT_EQ(platform.FileStamp(dir.Path + "missing.ini"), MissingFileStamp);
    EXPECT_EQ(platform.FileStamp(dir.Path), MissingFileStamp);
    EXPECT_EQ(platform.FileStamp(""), MissingFileStamp);
}

}  // namespace
