// The real plug-in called from several host threads at once, while the city lists
// beside it are saved again unchanged, changed and deleted. Every answer is checked.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/PluginHarness.h"

namespace {

constexpr int CallerThreads = 4;
constexpr auto RunTime = std::chrono::seconds(6);

// The stable list: saved again and again with the same lines, so its answers never change.
struct TStableRow {
    const char* Address;
    const char* City;
};
const TStableRow StableRows[] = {
    {"2:5020/123.4", "Moscow"},
    {"2:5020/1", "Moscow"},
    {"2:5020/77", "Node seventy-seven"},
    {"2:5030/1", "Europe"},
    {"2", "Europe"},
    {"x.y@h.d.t", "Host town"},
    {"x.y@a.d.t", "Somewhere"},
    {"H.D.T", "Host town"},
    {"2:6000/1999.2", "Filler 1999"},
    {"2:6000/17", "Filler 17"},
    {"Some User <x.y@a.d.t>", "<none>"},
    {"9:9/9", "<none>"},
};
// Enough lines that reading the list again takes a while.
constexpr int FillerNodes = 4000;

std::string StableListText() {
    std::string text =
        "[City]\r\n2=Europe\r\n2:5020=Moscow\r\n2:5020/77=Node seventy-seven\r\n"
        "d.t=Somewhere ; main office\r\nh.d.t=Host town\r\n";
    for (int node = 0; node < FillerNodes; ++node)
        text += "2:6000/" + std::to_string(node) + "=Filler " + std::to_string(node) + "\r\n";
    return text;
}

// The changing list: every version names its cities after its serial, and it may be
// missing. An answer for one of its addresses is the address's own prefix and the
// serial of a version that was written, or "<none>" while the list is away.
struct TChangingRow {
    const char* Address;
    const char* Prefix;
};
const TChangingRow ChangingRows[] = {
    {"3:100/1", "Node one v"}, {"3:100/2.5", "Net hundred v"}, {"3:100", "Net hundred v"}, {"3:101/4", "Zone three v"}};

std::string ChangingListText(int serial) {
    const std::string v = std::to_string(serial);
    return "[City]\r\n3=Zone three v" + v + "\r\n3:100=Net hundred v" + v + "\r\n3:100/1=Node one v" + v + "\r\n";
}

bool IsChangingAnswer(const std::string& answer, const std::string& prefix, int newestSerial) {
    if (answer == "<none>") return true;
    if (answer.compare(0, prefix.size(), prefix) != 0 || answer.size() == prefix.size()) return false;
    const std::string digits = answer.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    return std::atoi(digits.c_str()) <= newestSerial;
}

// Saves replace a list in one step (a new file renamed over it), so that the plug-in
// never reads a half-written one; each carries a time stamp of its own, two seconds
// (one stamp step) past the last.
class TListWriter {
public:
    explicit TListWriter(std::string dir) : Dir(std::move(dir)) {}

    void Save(const std::string& path, const std::string& text) {
        const std::string temporary = Dir + "saving.tmp";
        const HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << temporary;
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
        t.QuadPart += static_cast<ULONGLONG>(++Serial) * 2 * 10000000ULL;
        const FILETIME stamp{t.LowPart, t.HighPart};
        SetFileTime(file, nullptr, nullptr, &stamp);
        CloseHandle(file);
        ASSERT_EQ(written, text.size());
        // A reader that holds the old file open may refuse the replacement for a moment.
        Retry([&] { return MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0; }, path);
    }
    void Delete(const std::string& path) {
        Retry([&] { return DeleteFileA(path.c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND; }, path);
    }

private:
    static void Retry(const std::function<bool()>& step, const std::string& path) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            if (step()) return;
            Sleep(1);
        }
        FAIL() << "cannot replace or delete " << path << ": error " << GetLastError();
    }

    std::string Dir;
    int Serial = 0;
};

// What goes wrong in the threads, gathered for the main thread to report.
class TFaults {
public:
    void Check(bool ok, const std::string& what) {
        ++Checks;
        if (ok) return;
        const std::lock_guard<std::mutex> hold(Lock);
        if (++Count <= 20) Messages += what + "\n";
    }
    std::atomic<long> Checks{0};
    long Count = 0;
    std::string Messages;

private:
    std::mutex Lock;
};

class ThreadedHost : public ::testing::Test {
protected:
    std::string MainIni = BinDir() + "TBPvekMacro.ini";
    std::string Dir = BinDir() + "city-threads\\";
    std::string Stable = Dir + "stable.ini", Changing = Dir + "changing.ini";

    void SetUp() override { CreateDirectoryA(Dir.c_str(), nullptr); }
    void TearDown() override {
        for (const std::string& path : {MainIni, Stable, Changing, Dir + "saving.tmp"}) DeleteFileA(path.c_str());
        RemoveDirectoryA(Dir.c_str());
    }
};

TEST_F(ThreadedHost, EveryAnswerStaysRightWhileListsChange) {
    TListWriter writer(Dir);
    const std::string mainText = "[Files]\r\nstable=" + Stable + "\r\nchanging=" + Changing + "\r\n";
    writer.Save(MainIni, mainText);
    writer.Save(Stable, StableListText());
    std::atomic<int> newestSerial{0};
    writer.Save(Changing, ChangingListText(0));

    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr) << PluginPath();

    // Answers that do not depend on the lists, taken before the threads start.
    const std::string pluginPath = PluginPath();
    const char* const SysInfoPatterns[] = {"#wn #wai #wma.#wmi.#wbd #was", "#siv", "#hfc", "#ido", "#cn #cjn #cpm"};
    std::vector<std::string> sysInfo;
    for (const char* pattern : SysInfoPatterns) sysInfo.push_back(plugin.Macro("SYSINFO", {pattern}));
    ASSERT_EQ(sysInfo[1], "0.6.5.12 (Morvil/QTZ)");
    const char* const TextExports[] = {"TBP_GetName", "TBP_GetVersion", "TBP_GetMacroList", "TBP_GetInfo"};
    std::vector<std::string> texts;
    for (const char* name : TextExports) texts.push_back(plugin.Text(name));
    ASSERT_EQ(texts[1], "0.6/5.12 (Morvil/QTZ)");

    TFaults faults;
    std::atomic<bool> stop{false};
    std::atomic<long> cityCalls{0};
    auto caller = [&](unsigned seed) {
        std::mt19937 random(seed);
        auto expect = [&](const std::string& macro, std::vector<std::string> args, const std::string& answer) {
            const auto r = plugin.Exec(macro, args);
            faults.Check(r.Code == 213213 && r.Result.ResultText == answer && r.Result.ResultCalls == 1,
                         macro + "(" + (args.empty() ? "" : args[0]) + ") gave " + std::to_string(r.Code) + " \"" +
                             r.Result.ResultText + "\", not \"" + answer + "\"");
        };
        for (long round = 0; !stop; ++round) {
            for (const TStableRow& row : StableRows) {
                expect("CITY", {row.Address}, row.City);
                ++cityCalls;
            }
            for (const TChangingRow& row : ChangingRows) {
                const std::string answer = plugin.Macro("city", {row.Address});
                // Read after the call: a version is announced before it is written.
                const int newest = newestSerial;
                faults.Check(IsChangingAnswer(answer, row.Prefix, newest),
                             std::string("CITY(") + row.Address + ") gave \"" + answer + "\"");
                ++cityCalls;
            }
            expect("FIDO", {"Some User <Some.User@p4.f123.n5020.z2.fidonet.org>"}, "2:5020/123.4");
            expect("Fido", {"someone@example.org"}, "someone@example.org");
            expect("SWATCH", {"Tue, 08 Dec 2026 07:08:43 +0300"}, "@214");
            const std::string now = plugin.Macro("SWATCH", {});
            faults.Check(
                now.size() == 4 && now[0] == '@' && now.find_first_not_of("0123456789", 1) == std::string::npos,
                "SWATCH() gave \"" + now + "\"");
            expect("PVER", {pluginPath}, "0.6.5.12");
            expect("PVER", {pluginPath, "#vein #vma.#vmi/#vad.#vbd"}, "TBPvekMacro.tbp 0.6/5.12");
            expect("VEKMACROVERSION", {}, "vek Macro v0.6/5.12 (Morvil/QTZ)");
            // The processor group measures the clock for about 100 ms: now and then.
            const int patterns = round % 8 == 0 ? 5 : 4;
            for (int i = 0; i < patterns; ++i) expect("SYSINFO", {SysInfoPatterns[i]}, sysInfo[i]);
            const auto unknown = plugin.Exec("CITIES", {"2:5020/1"});
            faults.Check(unknown.Code == -2 && unknown.Result.ResultText == "<none>", "CITIES was answered");
            const int which = int(random() % 4);
            faults.Check(plugin.Text(TextExports[which]) == texts[which], std::string(TextExports[which]) + " changed");
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < CallerThreads; ++i) threads.emplace_back(caller, 20261213u + unsigned(i));

    std::mt19937 random(1213);
    int saves = 0, changes = 0, deletions = 0, serial = 0;
    const auto end = std::chrono::steady_clock::now() + RunTime;
    while (std::chrono::steady_clock::now() < end) {
        switch (random() % 8) {
        case 0:
            writer.Save(MainIni, mainText);  // the same files again: everything is read anew
            ++saves;
            break;
        case 1:
        case 2:
            writer.Save(Stable, StableListText());
            ++saves;
            break;
        case 3:
            writer.Save(Changing, ChangingListText(serial));
            ++saves;
            break;
        case 4:
        case 5:
        case 6:
            // Announced before it can be read.
            newestSerial = ++serial;
            writer.Save(Changing, ChangingListText(serial));
            ++changes;
            break;
        case 7:
            writer.Delete(Changing);
            ++deletions;
            break;
        }
        Sleep(random() % 15);
    }
    stop = true;
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(faults.Count, 0) << faults.Messages;
    // The run did what it is meant to, also on a slow machine: many calls across many saves.
    EXPECT_GT(cityCalls.load(), 300);
    EXPECT_GT(faults.Checks.load(), 600);
    EXPECT_GT(saves, 20);
    EXPECT_GT(changes, 20);
    EXPECT_GT(deletions, 5);
    std::printf("%ld checked answers, %ld CITY calls; %d saves, %d changes, %d deletions\n", faults.Checks.load(),
                cityCalls.load(), saves, changes, deletions);
}

// A host whose result provider asks the plug-in again, on the same thread, before
// it returns: the plug-in holds no lock while the host runs.
struct TAskingAgainProvider : TFakeProvider {
    TBP_ExecMacroProc Exec = nullptr;
    std::string InnerAnswer;

    static int32_t TBP_STDCALL AskAgain(ITBPDataProvider* p, int32_t code, const char* text, int32_t length) {
        auto* self = static_cast<TAskingAgainProvider*>(p);
        TFakeProvider inner, args({"Some User <Some.User@p4.f123.n5020.z2.fidonet.org>"});
        self->Exec("FIDO", 4, &inner, &args);
        self->InnerAnswer = inner.ResultText;
        return SetResult(p, code, text, length);
    }
    static inline const ITBPDataProviderVtbl AskingTable = {
        QueryInterface, AddRef, Release, GetArgument, AskAgain, nullptr, nullptr, nullptr, GetArgumentCount, nullptr};

    TAskingAgainProvider() { lpVtbl = &AskingTable; }
};

TEST(ReenteringHost, GetsBothAnswers) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr) << PluginPath();
    for (const char* macro : {"CITY", "PVER", "SYSINFO", "SWATCH", "FIDO", "VEKMACROVERSION"}) {
        TAskingAgainProvider result;
        result.Exec = plugin.Proc<TBP_ExecMacroProc>("TBP_ExecMacro");
        TFakeProvider args({macro == std::string("PVER") ? PluginPath() : std::string("#siv")});
        const int32_t code = result.Exec(macro, int32_t(std::strlen(macro)), &result, &args);
        EXPECT_EQ(code, 213213) << macro;
        EXPECT_EQ(result.ResultCalls, 1) << macro;
        EXPECT_EQ(result.InnerAnswer, "2:5020/123.4") << macro;
    }
}

}  // namespace
