// Reading one ini section as the platform's profile functions do, fast: the whole
// section in one read, with the value that a read by key would give derived from it,
// and the platform asked only where the derivation is not certain.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class TFileAccess { Missing, Readable, Unreadable };

// What the platform tells of a path: whether its attributes could be read (else the
// error it gave), whether it is a directory, and whether it opens for reading.
struct TFileProbe {
    bool Found = false;
    uint32_t Error = 0;
    bool Directory = false;
    bool Opens = false;
};

// The platform's error codes that say a path names nothing: no such file, path, name,
// network path or drive. Any other error is a file that is there but cannot be read.
constexpr uint32_t AbsentPathErrors[] = {2, 3, 15, 53, 123, 161};

// Missing (a directory too: nothing to read), Readable, or Unreadable.
TFileAccess FileAccessOf(const TFileProbe& probe);

// True for a name without a directory or drive, which the profile functions look
// for in the Windows directory.
bool IsBareFileName(const std::string& path);

// The file the profile functions read for path: a bare name in windowsDirectory
// (left as it is when that is unknown), any other path as written.
std::string ProfileFilePath(const std::string& path, const std::string& windowsDirectory);

// The same, with the Windows directory read (by windowsDirectory) only for a bare name.
std::string ResolveProfilePath(const std::string& path, const std::function<std::string()>& windowsDirectory);

// Which way the platform's case mapping turns letters.
enum class TLetterCase { Lower, Upper };

// The platform's profile functions and code-page services, as plain reads.
class TProfileReader {
public:
    virtual ~TProfileReader() = default;
    // What the platform tells of the file the profile functions read for path.
    virtual TFileProbe ProbeFile(const std::string& path) = 0;
    // Missing reads as empty; Unreadable is a file that is there but cannot be opened.
    TFileAccess Access(const std::string& path) { return FileAccessOf(ProbeFile(path)); }
    // The section's lines (comments dropped) as one read hands them out, each ended by a zero.
    virtual std::u16string SectionText(const std::string& path, const std::string& section) = 0;
    // The section's key names as the platform lists them.
    virtual std::vector<std::string> KeyList(const std::string& path, const std::string& section) = 0;
    // One value read by key.
    virtual std::string Value(const std::string& path, const std::string& section, const std::string& key) = 0;
    // The ANSI code page's conversions and the platform's case mapping; only ever
    // asked for texts that hold something other than ASCII.
    virtual std::string ToAnsi(std::u16string_view text) = 0;
    virtual std::u16string ToWide(std::string_view text) = 0;
    virtual std::u16string MapCase(std::u16string_view text, TLetterCase letterCase) = 0;
};

struct TSectionLines {
    // key=value in the order of the key list.
    std::vector<std::string> Lines;
    // False for a file that is there but could not be read: try again later.
    bool Complete = true;
};

// The section as reading the key list and then each key's value gives it.
TSectionLines ReadIniSection(TProfileReader& reader, const std::string& path, const std::string& section);
