/*
 * Interprets registry readings: a value is present only when its status is 0, text stops at its
 * first NUL, and a DWORD is four little-endian bytes. The open helpers retry only on one specific
 * failure.
 */
#include "sysinfo/Registry.h"

#include <utility>

bool RegValuePresent(const TRegValue& value) { return value.Status == 0; }

std::vector<std::string> SubkeysToWalk(TRegSubkeyListing listing) { return std::move(listing.Names); }

bool RegText(const TRegValue& value, std::string& text) {
    // Expand-string values are accepted as stored, without expanding; with no NUL the whole data
    // is the text.
    if (!RegValuePresent(value) || (value.Type != RegTypeString && value.Type != RegTypeExpandString)) return false;
    const size_t end = value.Data.find('\0');
    text = value.Data.substr(0, end);
    return true;
}

bool RegShortText(const TRegValue& value, size_t maxLength, std::string& text) {
    if (!RegValuePresent(value) || value.Type != RegTypeString) return false;
    const size_t length = value.Data.find('\0');
    // The length before any NUL must not pass maxLength; an overlong value leaves text untouched.
    if ((length == std::string::npos ? value.Data.size() : length) > maxLength) return false;
    text = value.Data.substr(0, length);
    return true;
}

bool RegDWord(const TRegValue& value, uint32_t& number) {
    // Exact size only: 3 or 8 bytes are refused. Bytes 01 00 00 00 read as 1.
    if (!RegValuePresent(value) || value.Type != RegTypeDWord || value.Data.size() != 4) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(value.Data.data());
    number = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
             static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool ReadRegText(TRegistryView& registry, const std::string& path, const std::string& name, std::string& text) {
    std::unique_ptr<TRegKey> key = registry.OpenLocalMachine(path);
    return key && RegText(key->ReadValue(name), text);
}

bool RegKeyOpens(TRegistryView& registry, const std::string& path) {
    return registry.OpenLocalMachine(path) != nullptr;
}

// Skips one leading backslash, so "\SOFTWARE\X" and "SOFTWARE\X" name the same key.
const char* PathBelowRoot(const std::string& path) { return path.c_str() + (!path.empty() && path[0] == '\\'); }

TRegOpenReading OpenWithReadingRights(const std::function<TRegOpenReading(TRegRights)>& open) {
    TRegOpenReading reading;
    for (TRegRights rights : {TRegRights::Read, TRegRights::ReadWithoutNotify, TRegRights::QueryValue}) {
        reading = open(rights);
        // Only access denied moves on to fewer rights; any other failure, or the last try's, is
        // returned.
        if (reading.Key || reading.Status != RegStatusAccessDenied) break;
    }
    return reading;
}

std::unique_ptr<TRegKey> OpenInViews(bool wow64, const std::function<TRegOpenReading(TRegView)>& open) {
    if (!wow64) return open(TRegView::Process).Key;
    TRegOpenReading machine = open(TRegView::Machine64);
    // The 32-bit view is tried only when the 64-bit view reports not found; other failures give no
    // key.
    if (machine.Key || machine.Status != RegStatusNotFound) return std::move(machine.Key);
    return open(TRegView::Wow32).Key;
}
