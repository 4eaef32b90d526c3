// A read-only view of the registry under HKEY_LOCAL_MACHINE, as the system
// information sources need it: open, list subkeys, read one value with its type.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The platform's value types that the sources read.
constexpr uint32_t RegTypeString = 1;
constexpr uint32_t RegTypeExpandString = 2;
constexpr uint32_t RegTypeBinary = 3;
constexpr uint32_t RegTypeDWord = 4;

// The machine's version keys, of NT and of Windows 9x, below HKEY_LOCAL_MACHINE.
inline constexpr char NtCurrentVersionKey[] = "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
inline constexpr char W9xCurrentVersionKey[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// The platform's status of a key or value that does not exist.
constexpr uint32_t RegStatusNotFound = 2;
// The platform's status of a key refused for the rights asked.
constexpr uint32_t RegStatusAccessDenied = 5;

// One value as the platform answered: its status (0 when read; a value never asked for
// is a missing one), and when read the type and the raw bytes as stored.
struct TRegValue {
    uint32_t Status = RegStatusNotFound;
    uint32_t Type = 0;
    std::string Data;
};

// A key's subkey names as listed, in the registry's own order, and the platform's status
// of the listing: 0 when it reached its end; otherwise the names read before it stopped.
struct TRegSubkeyListing {
    std::vector<std::string> Names;
    uint32_t Status = 0;
};

// An open key; closed when destroyed. Nothing here can create or write.
class TRegKey {
public:
    virtual ~TRegKey() = default;
    // Null when the subkey does not exist or cannot be opened for reading.
    virtual std::unique_ptr<TRegKey> OpenSubkey(const std::string& name) = 0;
    // Direct subkeys in the registry's own order.
    virtual TRegSubkeyListing SubkeyNames() = 0;
    // The empty name is the key's default value.
    virtual TRegValue ReadValue(const std::string& name) = 0;
};

class TRegistryView {
public:
    virtual ~TRegistryView() = default;
    // path below HKEY_LOCAL_MACHINE, with or without a leading backslash; null when it does not open.
    virtual std::unique_ptr<TRegKey> OpenLocalMachine(const std::string& path) = 0;
};

// Whether a value counts as there: only one read. A value refused or failed (a key
// deleted meanwhile, say) counts as absent, as a missing one does.
bool RegValuePresent(const TRegValue& value);

// The subkeys to walk: those listed, and after a listing that stopped on an error the
// names read before it, as a partial list still names real subkeys.
std::vector<std::string> SubkeysToWalk(TRegSubkeyListing listing);

// A text value (plain or expandable) up to its first zero byte; false for any
// other type or a missing value.
bool RegText(const TRegValue& value, std::string& text);

// A plain text value (REG_SZ only) up to its first zero byte, of at most
// maxLength bytes; false for any other type, a longer text or a missing value.
bool RegShortText(const TRegValue& value, size_t maxLength, std::string& text);

// A 32-bit integer stored as such (4 bytes); false otherwise.
bool RegDWord(const TRegValue& value, uint32_t& number);

// Opens path and reads one text value; false when either is missing or not text.
bool ReadRegText(TRegistryView& registry, const std::string& path, const std::string& name, std::string& text);

// True when path opens for reading.
bool RegKeyOpens(TRegistryView& registry, const std::string& path);

// A path below HKEY_LOCAL_MACHINE as the platform takes it: without its leading backslash.
const char* PathBelowRoot(const std::string& path);

// The registry views a key under HKEY_LOCAL_MACHINE can be opened in: the process's own,
// or under WOW64 the machine's 64-bit view or the 32-bit one.
enum class TRegView : uint8_t { Process, Machine64, Wow32 };

// One attempt to open a key in one view: the key, or the platform's status.
struct TRegOpenReading {
    std::unique_ptr<TRegKey> Key;
    uint32_t Status = 0;
};

// The rights a key is opened with for reading: read access, then the narrower rights an
// administrator may have left to ordinary users. Never anything that could write or create.
enum class TRegRights : uint8_t { Read, ReadWithoutNotify, QueryValue };

// Tries the rights in the order above while the platform refuses access; any other
// status, success included, ends the attempts. The reading of the last attempt.
TRegOpenReading OpenWithReadingRights(const std::function<TRegOpenReading(TRegRights)>& open);

// A 32-bit process on 64-bit Windows is shown the 32-bit view, while the machine keeps
// its hotfixes and install data in its own: under WOW64 the 64-bit view comes first and
// a key missing there (not one refused) is looked for in the 32-bit view.
std::unique_ptr<TRegKey> OpenInViews(bool wow64, const std::function<TRegOpenReading(TRegView)>& open);
