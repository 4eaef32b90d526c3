// Soak: one million macro calls through the real plug-in, across all its macros and
// arguments of many sizes, while the city lists beside it are saved again unchanged,
// changed and deleted. Prints the process's memory after a warm-up, along the way
// and at the end, and checks every answer that can be known.
//   soak [CALLS] [--keep-unchanged]
// --keep-unchanged leaves out the saves that keep a list's lines, for a run that
// avoids that one case.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../tests/support/FakeProvider.h"
#include "plugin/Provider.h"

namespace {

constexpr long DefaultCalls = 1000000;
constexpr long WarmUpCalls = 50000;
constexpr long ReportEvery = 100000;
constexpr long FileEventEvery = 2000;

std::string BinDir() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1);
}

struct TMemory {
    double WorkingSetMb = 0, PrivateMb = 0;
};

TMemory ProcessMemory() {
    using TQuery = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
    static TQuery query = [] {
        FARPROC p = GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo");
        if (!p) p = GetProcAddress(LoadLibraryA("psapi.dll"), "GetProcessMemoryInfo");
        return reinterpret_cast<TQuery>(reinterpret_cast<void*>(p));
    }();
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    TMemory m;
    if (query && query(GetCurrentProcess(), reinterpret_cast<PPROCESS_MEMORY_COUNTERS>(&counters), sizeof counters)) {
        m.WorkingSetMb = counters.WorkingSetSize / 1048576.0;
        // Some platforms leave the private bytes 0; the commit charge is the same figure.
        m.PrivateMb = (counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage) / 1048576.0;
    }
    return m;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// A save with a stamp of its own: two seconds further for every save, since the
// plug-in sees stamps in two-second steps.
void Save(const std::string& path, const std::string& bytes, int serial) {
    WriteFileBytes(path, bytes);
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart += static_cast<ULONGLONG>(serial) * 2 * 10000000ULL;
    const FILETIME stamp{t.LowPart, t.HighPart};
    SetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
}

// The lists beside the plug-in copy and what CITY must answer from them.
class TCityLists {
public:
    TCityLists(std::string dir, bool unchangedSaves) : Dir(std::move(dir)), UnchangedSaves(unchangedSaves) {}

    void Create(const std::string& mainIni) {
        Save(mainIni, "[Files]\r\na=" + Dir + "a.ini\r\nb=" + Dir + "b.ini\r\nc=" + Dir + "c.ini\r\n", 0);
        Save(Dir + "a.ini", A, ++Serial);
        Save(Dir + "b.ini", B[0], ++Serial);
        Save(Dir + "c.ini", C, ++Serial);
    }

    // Saved again unchanged, changed, deleted, created again, in turn.
    void NextEvent() {
        switch (Event++ % 4) {
        case 0:
            if (!UnchangedSaves) break;
            Save(Dir + "a.ini", A, ++Serial);
            ++Unchanged;
            break;
        case 1:
            BVersion ^= 1;
            Save(Dir + "b.ini", B[BVersion], ++Serial);
            ++Changed;
            break;
        case 2:
            DeleteFileA((Dir + "c.ini").c_str());
            CPresent = false;
            ++Deleted;
            break;
        case 3:
            Save(Dir + "c.ini", C, ++Serial);
            CPresent = true;
            break;
        }
    }

    std::string Expected(const std::string& address) const {
        if (address == "2:5020/123.4") return "Moscow";
        if (address == "2:5030/1") return "Saint Petersburg";
        if (address == "2:463/5") return BVersion ? "Kiev" : "Kyiv";
        if (address == "1:261/100") return CPresent ? "Baltimore" : "<none>";
        return "<none>";
    }

    void Remove(const std::string& mainIni) const {
        DeleteFileA(mainIni.c_str());
        for (const char* name : {"a.ini", "b.ini", "c.ini"}) DeleteFileA((Dir + name).c_str());
    }

    long Unchanged = 0, Changed = 0, Deleted = 0;

private:
    std::string Dir;
    bool UnchangedSaves;
    const std::string A = "[City]\r\n2:5020=Moscow\r\n2:5030=Saint Petersburg\r\n; a comment\r\n";
    const std::string B[2] = {"[City]\r\n2:463=Kyiv\r\n", "[City]\r\n2:463=Kiev\r\n2:4630=Chernihiv\r\n"};
    const std::string C = "[City]\r\n1:261=Baltimore\r\n";
    int Serial = 0;
    long Event = 0;
    int BVersion = 0;
    bool CPresent = true;
};

struct TRequest {
    std::string Macro;
    std::vector<std::string> Args;
    bool Stable;  // the same answer every time
};

// Padding that changes nothing of the answer, so that sizes vary freely.
std::string Blanks(size_t n) { return std::string(n, ' '); }

}  // namespace

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::atol(argv[1]) : DefaultCalls;
    const bool unchangedSaves = !(argc > 2 && std::string(argv[2]) == "--keep-unchanged");
    const long warmUp = std::min(WarmUpCalls, calls / 10);
    const std::string dir = BinDir() + "soak-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string plugin = dir + "TBPvekMacro.tbp";
    const std::string mainIni = dir + "TBPvekMacro.ini";
    if (!CopyFileA((BinDir() + "TBPvekMacro.tbp").c_str(), plugin.c_str(), FALSE)) {
        std::fprintf(stderr, "soak: cannot copy the plug-in beside %s\n", dir.c_str());
        return 2;
    }
    TCityLists lists(dir, unchangedSaves);
    lists.Create(mainIni);

    const HMODULE module = LoadLibraryA(plugin.c_str());
    if (!module) {
        std::fprintf(stderr, "soak: cannot load %s\n", plugin.c_str());
        return 2;
    }
    const auto exec =
        reinterpret_cast<TBP_ExecMacroProc>(reinterpret_cast<void*>(GetProcAddress(module, "TBP_ExecMacro")));

    const std::string date = "Tue, 08 Dec 2026 07:08:43 +0300";
    const std::string gateway = "<Some.User@p4.f123.n5020.z2.fidonet.org>";
    const std::string kernel = "C:\\windows\\system32\\kernel32.dll";
    std::vector<TRequest> requests;
    for (size_t size : {0, 1, 17, 200, 3000, 40000}) {
        requests.push_back({"SWATCH", {Blanks(size) + date + Blanks(size / 2)}, true});
        requests.push_back({"FIDO", {"Some User" + Blanks(size) + gateway}, true});
        requests.push_back({"FIDO", {std::string(size, 'x') + "@mail.example.org"}, true});
        requests.push_back({"PVER", {plugin, "#vma.#vmi/#vad.#vbd " + std::string(size, '#')}, true});
        requests.push_back({"CITY", {std::string(size, 'q') + "@nowhere.example"}, false});
    }
    requests.push_back({"SWATCH", {}, false});
    requests.push_back({"SWATCH", {""}, true});
    requests.push_back({"PVER", {kernel, "#vecn|#vepn|#vefv|#vecm", "third"}, true});
    requests.push_back({"PVER", {kernel, "#vecn|#vepn|#vefv|#vecm"}, true});
    requests.push_back({"PVER", {dir + "missing.dll"}, true});
    requests.push_back({"PVER", {""}, true});
    requests.push_back({"SYSINFO", {"#wn #wv #wb #siv #hf #id"}, false});
    // Every group but the processor, whose clock measurement sleeps 100 ms a call.
    requests.push_back({"SYSINFO",
                        {"Windows #wn #wai/#wma.#wmi build #wbd #was #wcn #wsi (#ud days #uh:#um:#us) "
                         "#hfc #hfl #idl #lt #siv"},
                        false});
    requests.push_back({"VEKMACROVERSION", {"ignored"}, true});
    requests.push_back({"NOPE", {"x"}, true});
    for (const char* address : {"2:5020/123.4", "2:5030/1", "2:463/5", "1:261/100", "3:1/1"})
        for (int i = 0; i < 4; ++i) requests.push_back({"CITY", {address}, false});

    std::map<size_t, std::string> firstAnswers;
    long wrong = 0, cityWrong = 0;
    auto check = [&](size_t id, const TRequest& r, const std::string& text, long call) {
        std::string expected;
        if (r.Macro == "CITY") {
            expected = lists.Expected(r.Args[0]);
        } else if (r.Stable) {
            auto found = firstAnswers.find(id);
            if (found == firstAnswers.end()) return void(firstAnswers.emplace(id, text));
            expected = found->second;
        } else {
            return;
        }
        if (text == expected) return;
        if (r.Macro == "CITY") ++cityWrong;
        if (++wrong <= 10)
            std::printf("call %ld: %s(%.40s) gave \"%.60s\", expected \"%.60s\"\n", call, r.Macro.c_str(),
                        r.Args.empty() ? "" : r.Args[0].c_str(), text.c_str(), expected.c_str());
    };

    TMemory warm;
    const DWORD start = GetTickCount();
    uint32_t lcg = 12345;
    std::printf("%10s %12s %12s\n", "calls", "working MB", "private MB");
    for (long call = 1; call <= calls; ++call) {
        lcg = lcg * 1103515245u + 12345u;
        const size_t id = (lcg >> 8) % requests.size();
        const TRequest& r = requests[id];
        TFakeProvider result, args(r.Args);
        exec(r.Macro.data(), static_cast<int32_t>(r.Macro.size()), &result, &args);
        check(id, r, result.ResultText, call);

        if (call % FileEventEvery == 0) lists.NextEvent();
        if (call == warmUp || call % ReportEvery == 0 || call == calls) {
            const TMemory m = ProcessMemory();
            if (call == warmUp) warm = m;
            std::printf("%10ld %12.2f %12.2f%s\n", call, m.WorkingSetMb, m.PrivateMb,
                        call == warmUp ? "  (after warm-up)" : "");
            std::fflush(stdout);
        }
    }
    const TMemory end = ProcessMemory();
    const double seconds = (GetTickCount() - start) / 1000.0;

    FreeLibrary(module);
    lists.Remove(mainIni);
    DeleteFileA(plugin.c_str());
    RemoveDirectoryA(dir.c_str());

    std::printf("calls: %ld in %.1f s (%.1f us per call)\n", calls, seconds, seconds * 1e6 / calls);
    std::printf("city lists: %ld saved unchanged, %ld changed, %ld deleted\n", lists.Unchanged, lists.Changed,
                lists.Deleted);
    std::printf("growth after warm-up: working set %+.2f MB, private bytes %+.2f MB\n",
                end.WorkingSetMb - warm.WorkingSetMb, end.PrivateMb - warm.PrivateMb);
    std::printf("wrong answers: %ld (CITY %ld)\n", wrong, cityWrong);
    return wrong == 0 ? 0 : 1;
}
