// SYSINFO speed, through the real plug-in:
//   sysinfo_bench
// 1. "#hfc #hfl" on a registry holding 2,000 hotfix entries across the three
//    roots, next to a bare depth-first enumeration of the same keys and values.
// 2. SYSINFO without processor tokens, with no hotfix entries of our own; the memory,
//    graphics and disk groups each alone.
// 3. A 1 MB pattern holding 100,000 tokens, next to one pass over it.
// The entries are written to this prefix's registry and removed at the end.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/support/FakeProvider.h"

namespace {

const char* const Roots[3] = {"SOFTWARE\\Microsoft\\Updates",
                              "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\Updates",
                              "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\HotFix"};
constexpr int Entries = 2000;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

template <typename F>
double Median(int runs, F work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = Now();
        work();
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string GroupPath(int i) { return std::string(Roots[i % 3]) + "\\BenchGroup" + std::to_string(i % 5); }

void WriteEntries() {
    for (int i = 0; i < Entries; ++i) {
        const std::string path = GroupPath(i) + "\\KB" + std::to_string(900000 + i);
        HKEY key;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr))
            continue;
        const std::string description = "Security Update for Windows (KB" + std::to_string(900000 + i) + ")";
        RegSetValueExA(key, "Description", 0, REG_SZ, reinterpret_cast<const BYTE*>(description.c_str()),
                       static_cast<DWORD>(description.size() + 1));
        RegSetValueExA(key, "Installed", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
        RegCloseKey(key);
    }
}

void RemoveEntries() {
    for (int i = 0; i < Entries; ++i)
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, (GroupPath(i) + "\\KB" + std::to_string(900000 + i)).c_str());
    for (int i = 0; i < 15; ++i) RegDeleteKeyA(HKEY_LOCAL_MACHINE, GroupPath(i).c_str());
    // Roots the prefix did not have before are empty again and go too.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, Roots[0]);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, Roots[1]);
}

// Every key below, every value read: the least any walk of these trees costs.
size_t BareWalk(HKEY parent, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(parent, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    size_t seen = 1;
    char name[256];
    BYTE data[1024];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof name, dataLength = sizeof data, type;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS) break;
        ++seen;
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        seen += BareWalk(key, name);
    }
    RegCloseKey(key);
    return seen;
}

std::string BinDir() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1);
}

}  // namespace

int main() {
    HMODULE plugin = LoadLibraryA((BinDir() + "TBPvekMacro.tbp").c_str());
    if (!plugin) {
        std::printf("TBPvekMacro.tbp not found beside the benchmark\n");
        return 1;
    }
    auto exec = reinterpret_cast<TBP_ExecMacroProc>(reinterpret_cast<void*>(GetProcAddress(plugin, "TBP_ExecMacro")));
    auto sysinfo = [exec](const std::string& pattern) {
        TFakeProvider result, args(pattern.empty() ? std::vector<std::string>{} : std::vector<std::string>{pattern});
        exec("SYSINFO", 7, &result, &args);
        return result.ResultText;
    };

    const double plainDefault = Median(201, [&] { sysinfo(""); });
    const double plainAll =
        Median(201, [&] { sysinfo("#wn #wai #wma.#wmi.#wbd #was #wcn #wsi #ud:#uh:#um:#us #hfc #siv"); });
    std::printf("SYSINFO, no processor tokens, no hotfix entries of ours (median of 201):\n");
    std::printf("  default pattern:                 %8.3f ms  \"%s\"\n", plainDefault * 1e3, sysinfo("").c_str());
    std::printf("  Windows, uptime, #hfc, #siv:     %8.3f ms\n", plainAll * 1e3);
    for (const char* group : {"#mt #ma #ml", "#gn #gr #gf #gc", "#dt #df"})
        std::printf("  %-16s                 %8.3f ms  \"%s\"\n", group, Median(201, [&] { sysinfo(group); }) * 1e3,
                    sysinfo(group).c_str());

    WriteEntries();
    const std::string listed = sysinfo("#hfc");
    size_t keys = 0;
    const double bare = Median(15, [&] {
        keys = 0;
        for (const char* root : Roots) keys += BareWalk(HKEY_LOCAL_MACHINE, root);
    });
    const double walk = Median(15, [&] { sysinfo("#hfc #hfl"); });
    std::printf("\"#hfc #hfl\" with %s entries (median of 15):\n", listed.c_str());
    std::printf("  SYSINFO:                         %8.2f ms\n", walk * 1e3);
    std::printf("  bare enumeration (%zu keys+values): %6.2f ms\n", keys, bare * 1e3);
    std::printf("  ratio:                           %8.2f\n", walk / bare);
    RemoveEntries();

    // 100,000 tokens spread evenly over 1 MB.
    const char* const tokens[] = {"#wn", "#us", "#hfc", "#wai", "#um", "#wbd"};
    std::string pattern;
    for (size_t i = 0; i < 100000; ++i) {
        pattern += tokens[i % 6];
        pattern.resize(static_cast<size_t>((i + 1) * uint64_t(1 << 20) / 100000), '.');
    }
    std::string result;
    const double big = Median(9, [&] { result = sysinfo(pattern); });
    // The least a pass that replaces each "#" costs: find it, copy up to it, put one byte.
    const double onePass = Median(9, [&] {
        std::string copy;
        copy.reserve(pattern.size());
        size_t from = 0;
        for (size_t at = pattern.find('#'); at != std::string::npos; at = pattern.find('#', at + 1)) {
            copy.append(pattern, from, at - from).push_back('%');
            from = at + 1;
        }
        copy.append(pattern, from, std::string::npos);
        result.swap(copy);
    });
    const std::string plain(pattern.size(), '.');
    const double handOver = Median(9, [&] { result = sysinfo(plain); });
    std::printf("%zu-byte pattern with 100000 tokens (median of 9):\n", pattern.size());
    std::printf("  SYSINFO:                         %8.2f ms\n", big * 1e3);
    std::printf("  one replacing pass over it:      %8.2f ms\n", onePass * 1e3);
    std::printf("  ratio:                           %8.2f\n", big / onePass);
    std::printf("  SYSINFO on 1 MB without tokens:  %8.2f ms (handing the text in and out)\n", handOver * 1e3);
    FreeLibrary(plugin);
    return 0;
}
