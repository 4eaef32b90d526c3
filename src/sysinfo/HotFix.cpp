/*
 * Gathers hotfix entries from the registry and lists them. TCollector walks each root depth-first,
 * making one entry of every key with nothing taken below it and merging entries whose names give
 * the same sort key; servicing-store updates join through the same merge. The merged entries are
 * then sorted and numbered.
 */
#include "sysinfo/HotFix.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "common/Tools.h"
#include "sysinfo/Servicing.h"

const std::string HotFixRoots[3] = {"\\SOFTWARE\\Microsoft\\Updates",
                                    std::string(W9xCurrentVersionKey) + "\\Setup\\Updates",
                                    std::string(NtCurrentVersionKey) + "\\HotFix"};

namespace {

// Matched as case-sensitive substrings of a key name; a matching key is passed over with its whole
// subtree.
const char* const SkipWords[] = {"File", "Uninstall", "SpNpInst", "UpdateExeVolatile"};
// The empty name is the key's default value, tried first.
const char* const DescriptionValues[] = {"", "Description", "Fix Description", "Comments", "Type"};
// The registry itself nests no deeper; a deeper tree (only possible in a fake)
// is cut off there instead of exhausting the stack.
constexpr int MaxDepth = 512;

bool Skipped(const std::string& name) {
    for (const char* word : SkipWords)
        if (name.find(word) != std::string::npos) return true;
    return false;
}

class TCollector {
public:
    TCollector(const TSortKey& sortKey) : SortKey(sortKey) {}

    // True when at least one key below was taken as a hotfix.
    bool ScanHotFixKey(TRegKey& key, int depth) {
        // A subkey becomes an entry only when nothing below it was taken: Updates\A\B\KB1 yields
        // KB1 alone, while an empty B is itself an entry. At MaxDepth children go unread and the
        // key counts as a leaf.
        bool taken = false;
        for (const std::string& name : SubkeysToWalk(key.SubkeyNames())) {
            if (Skipped(name)) continue;
            std::unique_ptr<TRegKey> sub = key.OpenSubkey(name);
            if (!sub) continue;
            if (depth < MaxDepth && ScanHotFixKey(*sub, depth + 1)) {
                taken = true;
                continue;
            }
            Add(name, Description(*sub));
            taken = true;
        }
        return taken;
    }

    std::vector<THotFixEntry> Entries;

private:
    const TSortKey& SortKey;
    std::unordered_map<std::string, size_t> ByName;  // sort key of the name -> entry

    // The first value that is text and not empty as stored, trimmed.
    static std::string Description(TRegKey& key) {
        for (const char* name : DescriptionValues) {
            std::string text;
            if (RegText(key.ReadValue(name), text) && !text.empty()) return TrimBlanks(text);
        }
        return {};
    }

public:
    void Add(const std::string& keyName, std::string description) {
        std::string name = AsciiUpper(TrimBlanks(keyName));
        // Keyed by the sort key, so names collating alike merge into the first entry, which keeps
        // its own spelling.
        auto found = ByName.emplace(SortKey(name), Entries.size());
        if (found.second) {
            Entries.push_back({std::move(name), std::move(description)});
            return;
        }
        // The first non-empty description found wins.
        THotFixEntry& entry = Entries[found.first->second];
        if (entry.Description.empty()) entry.Description = std::move(description);
    }
};

// Pads with spaces; a longer text is returned whole, never cut.
std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

std::vector<THotFixEntry> CollectHotFixes(TRegistryView& registry, const TSortKey& sortKey,
                                          TServicingFiles* servicing) {
    TCollector collector(sortKey);
    // Roots that do not open are passed over; earlier roots' entries are added first, so their
    // descriptions win a merge when not empty.
    for (const std::string& root : HotFixRoots)
        if (std::unique_ptr<TRegKey> key = registry.OpenLocalMachine(root)) collector.ScanHotFixKey(*key, 1);
    if (servicing)
        for (THotFixEntry& update : CollectServicingUpdates(registry, *servicing))
            collector.Add(update.Name, std::move(update.Description));
    std::vector<THotFixEntry>& entries = collector.Entries;
    // One sort key per entry, built once rather than in every comparison; stable_sort leaves
    // entries with equal keys in collection order.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(sortKey(entries[i].Name + "=" + entries[i].Description), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<THotFixEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
    return sorted;
}

THotFix FormatHotFixes(const std::vector<THotFixEntry>& entries) {
    THotFix fix;
    fix.Count = static_cast<int32_t>(entries.size());
    // Numbers are zero-padded to the count's digits: with 12 entries, "[01]" to "[12]".
    const size_t digits = std::to_string(entries.size()).size();
    size_t width = 0;
    for (const THotFixEntry& entry : entries) width = std::max(width, entry.Name.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        fix.List += "[" + std::string(digits - number.size(), '0') + number + "]: ";
        fix.List += Padded(entries[i].Name, width) + " - " + entries[i].Description;
        // CR LF only between lines: no trailing break, and an empty list gives an empty text with
        // Count 0.
        if (i + 1 < entries.size()) fix.List += "\r\n";
    }
    return fix;
}

THotFix GetHotFixes(TRegistryView& registry, const TSortKey& sortKey, TServicingFiles* servicing) {
    return FormatHotFixes(CollectHotFixes(registry, sortKey, servicing));
}
