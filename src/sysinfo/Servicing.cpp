/*
 * Lists the installed updates that the servicing store records on NT 6.0 and later.
 * CollectServicingUpdates walks the package subkeys of ServicingPackagesKey and keeps only
 * packages whose CurrentState DWORD means installed or permanent. For each such package it reads
 * the start of the .mum manifest in the system Windows folder's servicing\Packages, finding that
 * folder once, on the first kept package. ParseManifest takes the identifier and releaseType
 * attributes of the first package element: a "KB" identifier names the update, and any other
 * identifier drops the package. When the manifest cannot be read, the "_for_KB...~" part of the
 * package name gives the number instead.
 */
#include "sysinfo/Servicing.h"

#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "common/Tools.h"

const char* const ServicingPackagesKey =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Component Based Servicing\\Packages";

namespace {

constexpr size_t MaxUpdateDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A word that would run past the end of text compares unequal, since compare takes only the bytes
// that are left.
bool StartsAt(const std::string& text, size_t at, const char* word) {
    return text.compare(at, std::char_traits<char>::length(word), word) == 0;
}

// The five entities of XML; any other "&" stays as written.
std::string Unescaped(const std::string& value) {
    static const std::pair<const char*, char> Entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string text;
    text.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '&') {
            for (const auto& entity : Entities)
                if (StartsAt(value, i, entity.first)) {
                    c = entity.second;
                    // Skips the rest of the entity, and the loop's ++i steps past its last
                    // character, so "&lt;b" yields "<b". Forms such as "&#38;" are not listed and
                    // stay as they are.
                    i += std::char_traits<char>::length(entity.first) - 1;
                    break;
                }
        }
        // An attribute's line breaks and tabs read as spaces.
        text += IsXmlSpace(c) ? ' ' : c;
    }
    return text;
}

// The attributes from at (just past the element's name) to the element's end.
bool ParseAttributes(const std::string& bytes, size_t at, TManifestPackage& package) {
    bool identifier = false, releaseType = false;
    const size_t end = bytes.size();
    // Each turn reads one name="value" pair. The loop ends with true on '>' or "/>", and with
    // false on every malformed form: the end of the bytes, a lone '/', a name without '=', an
    // unquoted value or an unclosed quote.
    for (;;) {
        while (at < end && IsXmlSpace(bytes[at])) ++at;
        if (at >= end) return false;
        if (bytes[at] == '>') return true;
        if (bytes[at] == '/') return at + 1 < end && bytes[at + 1] == '>';
        const size_t nameStart = at;
        while (at < end && !IsXmlSpace(bytes[at]) && bytes[at] != '=' && bytes[at] != '>' && bytes[at] != '/' &&
               bytes[at] != '"' && bytes[at] != '\'')
            ++at;
        const std::string name = bytes.substr(nameStart, at - nameStart);
        while (at < end && IsXmlSpace(bytes[at])) ++at;
        if (name.empty() || at >= end || bytes[at] != '=') return false;
        ++at;
        while (at < end && IsXmlSpace(bytes[at])) ++at;
        if (at >= end || (bytes[at] != '"' && bytes[at] != '\'')) return false;
        // The value ends at the next quote of the same kind, so a single-quoted value may hold
        // '"', and a '>' inside quotes does not end the element.
        const size_t close = bytes.find(bytes[at], at + 1);
        if (close == std::string::npos) return false;
        const std::string value = bytes.substr(at + 1, close - at - 1);
        at = close + 1;
        // The first of a repeated attribute counts.
        if (name == "identifier" && !identifier) {
            package.Identifier = Unescaped(value);
            identifier = true;
        } else if (name == "releaseType" && !releaseType) {
            package.ReleaseType = Unescaped(value);
            releaseType = true;
        }
    }
}

// Past the digits of "KB123"-like text that start at at, when there are 1 to 9 of them.
size_t PastDigits(const std::string& text, size_t at) {
    size_t digits = 0;
    while (at + digits < text.size() && IsDigit(text[at + digits])) ++digits;
    // Example: in "KB5034441", starting at 2 there are 7 digits, giving 9. "KB12345678901" has 11
    // digits and gives npos, as does "KB" followed by no digit.
    return digits >= 1 && digits <= MaxUpdateDigits ? at + digits : std::string::npos;
}

bool SameAsciiBlind(const std::string& text, size_t at, std::string_view word) {
    // string_view::substr throws for a start past the end; the guard makes that case return false
    // instead.
    return at <= text.size() && AsciiEqualIgnoringCase(std::string_view(text).substr(at, word.size()), word);
}

// The package's manifest, when it can be read.
bool ReadManifest(TServicingFiles& files, const std::string& path, TManifestPackage& package) {
    // An empty path is what ManifestPath gives for an unknown folder or an unusable name, and no
    // file is opened then.
    if (path.empty()) return false;
    TFileHeadReading reading = files.ReadFileHead(path, ManifestReadLimit);
    if (reading.Status != 0) return false;
    // Whatever the reader returned is cut to the limit, so the parse never sees more than
    // ManifestReadLimit bytes.
    if (reading.Data.size() > ManifestReadLimit) reading.Data.resize(ManifestReadLimit);
    return ParseManifest(reading.Data, package);
}

}  // namespace

bool KeepsServicingStore(const TWinVerReadings& readings) {
    // Needs a successful basic reading and the NT platform; the major version is taken from
    // TrueNtNumbers of the readings.
    return readings.Basic.Ok && readings.Basic.PlatformId == PlatformNT && TrueNtNumbers(readings).MajorVersion >= 6;
}

std::string ServicingFolder(const TWindowsFolderReading& reading) {
    if (!reading.Found || reading.Status != 0) return {};
    // Uses the path up to its first zero byte. "C:\Windows" gives
    // "C:\Windows\servicing\Packages\", and "C:\" gives "C:\servicing\Packages\" without a doubled
    // backslash.
    std::string folder = reading.Path.substr(0, reading.Path.find('\0'));
    if (folder.empty()) return {};
    if (folder.back() != '\\') folder += '\\';
    return folder + "servicing\\Packages\\";
}

std::string ManifestPath(const std::string& folder, const std::string& packageName) {
    // Refusing long names, control bytes and the characters a Windows file name cannot hold means
    // the name can add no folder or drive, so the result is always one file inside folder.
    if (folder.empty() || packageName.empty() || packageName.size() > ManifestNameLimit) return {};
    for (const unsigned char c : packageName)
        if (c < 0x20 || std::string("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos) return {};
    return folder + packageName + ".mum";
}

bool ParseManifest(const std::string& bytes, TManifestPackage& package) {
    package = TManifestPackage();
    size_t at = 0;
    while ((at = bytes.find('<', at)) != std::string::npos) {
        if (StartsAt(bytes, at, "<!--")) {
            // A package element in a comment is none.
            at = bytes.find("-->", at + 4);
            if (at == std::string::npos) return false;
            continue;
        }
        // Eight is the length of "<package". The byte after it must end the name, so "<packages"
        // is passed over.
        const size_t after = at + 8;
        if (StartsAt(bytes, at, "<package") && after < bytes.size() &&
            (IsXmlSpace(bytes[after]) || bytes[after] == '>' || bytes[after] == '/')) {
            // Only the first package element is tried: a malformed one fails the parse instead of
            // letting a later one count.
            if (ParseAttributes(bytes, after, package)) return true;
            package = TManifestPackage();
            return false;
        }
        ++at;
    }
    return false;
}

std::string UpdateNumber(const std::string& identifier) {
    const std::string text = TrimBlanks(identifier);
    // Example: " kb5034441 " trims to "kb5034441", starts with "KB" in any case and has digits up
    // to its end, so it gives "KB5034441". "KB5034441-v2" gives empty.
    if (!SameAsciiBlind(text, 0, "KB") || PastDigits(text, 2) != text.size()) return {};
    return AsciiUpper(text);
}

std::string UpdateNumberInName(const std::string& packageName) {
    const char* const marker = "_for_KB";
    // Every position is tried, so a "_for_KB" without digits and '~' after it does not hide a
    // later one. In "Package_7_for_KB5034441~31bf", the digits after the seven-byte marker run up
    // to '~' and give "KB5034441"; the prefix is upper case whatever case the name used.
    for (size_t at = 0; at + 7 <= packageName.size(); ++at) {
        if (!SameAsciiBlind(packageName, at, marker)) continue;
        const size_t end = PastDigits(packageName, at + 7);
        if (end != std::string::npos && end < packageName.size() && packageName[end] == '~')
            return "KB" + packageName.substr(at + 7, end - at - 7);
    }
    return {};
}

std::vector<THotFixEntry> CollectServicingUpdates(TRegistryView& registry, TServicingFiles& files) {
    std::vector<THotFixEntry> updates;
    std::unique_ptr<TRegKey> packages = registry.OpenLocalMachine(ServicingPackagesKey);
    if (!packages) return updates;
    // Read only once a first installed package needs a manifest. An empty folder leaves every
    // manifest path empty, so the numbers then come from the names alone.
    std::optional<std::string> folder;
    // Numbers already named by a manifest: their other packages are parts of the same update.
    std::unordered_set<std::string> fromManifest;
    for (const std::string& name : SubkeysToWalk(packages->SubkeyNames())) {
        const std::string number = UpdateNumberInName(name);
        // Only packages after the one whose manifest named the number are skipped; an earlier
        // package with the same number has already added its own entry.
        if (!number.empty() && fromManifest.count(number)) continue;
        std::unique_ptr<TRegKey> package = packages->OpenSubkey(name);
        uint32_t state = 0;
        // A key that cannot be opened, a CurrentState that is not a 4-byte DWORD, or any other
        // state drops the package.
        if (!package || !RegDWord(package->ReadValue("CurrentState"), state) ||
            (state != PackageInstalled && state != PackagePermanent))
            continue;
        if (!folder) folder = ServicingFolder(files.ReadSystemWindowsFolder());
        TManifestPackage manifest;
        if (ReadManifest(files, ManifestPath(*folder, name), manifest)) {
            // Language packs, features and the foundation name no update.
            const std::string identifier = UpdateNumber(manifest.Identifier);
            if (identifier.empty()) continue;
            updates.push_back({identifier, TrimBlanks(manifest.ReleaseType)});
            fromManifest.insert(identifier);
        } else if (!number.empty()) {
            // Without a readable manifest, the name's number stands, with the generic release type
            // "Update". A name that gives no number adds nothing.
            updates.push_back({number, "Update"});
        }
    }
    return updates;
}
