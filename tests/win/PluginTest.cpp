// The real plug-in, loaded the way the mail client loads it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "support/PluginHarness.h"

namespace {

const BYTE* ImageBase(HMODULE module) { return reinterpret_cast<const BYTE*>(module); }

const IMAGE_NT_HEADERS32* NtHeaders(HMODULE module) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(ImageBase(module) + dos->e_lfanew);
}

const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int index) {
    return NtHeaders(module)->OptionalHeader.DataDirectory[index];
}

// Calls a stdcall export with the given 32-bit arguments and reports how far the
// stack pointer moved: zero when the callee removed its own arguments.
int32_t StackDrift(FARPROC proc, std::vector<uint32_t> args) {
    uint32_t before = 0, after = 0;
    void* fn = reinterpret_cast<void*>(proc);
    const uint32_t* data = args.data();
    uint32_t count = static_cast<uint32_t>(args.size());
    // Everything the sequence needs sits in registers: the pushes move esp.
    asm volatile(
        "mov %%esp, %0\n\t"
        "1:\n\t"
        "test %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "push -4(%%ebx,%%ecx,4)\n\t"
        "dec %%ecx\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "call *%%eax\n\t"
        "mov %%esp, %1\n\t"
        "mov %0, %%esp\n\t"
        : "=&S"(before), "=&D"(after), "+a"(fn), "+c"(count)
        : "b"(data)
        : "edx", "memory", "cc");
    return static_cast<int32_t>(before - after);
}

struct TExport {
    const char* Name;
    WORD Ordinal;
    int ArgumentCount;
};
const TExport Exports[] = {
    {"TBP_ExecMacro", 1, 4},  {"TBP_GetInfo", 2, 2},    {"TBP_GetMacroList", 3, 2}, {"TBP_NeedCOM", 4, 0},
    {"TBP_Setup", 5, 0},      {"TBP_Initialize", 6, 0}, {"TBP_Finalize", 7, 0},     {"TBP_GetName", 8, 2},
    {"TBP_GetVersion", 9, 2}, {"TBP_GetStatus", 10, 0}, {"TBP_NeedConfig", 11, 0},
};

TEST(PluginModule, ExportsElevenEntryPointsByNameAndOrdinal) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr) << PluginPath();
    const auto& dir = Directory(plugin.Module, IMAGE_DIRECTORY_ENTRY_EXPORT);
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(ImageBase(plugin.Module) + dir.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char*>(ImageBase(plugin.Module) + exports->Name), "TBPvekMacro.TBP");
    EXPECT_EQ(exports->NumberOfNames, 11u);

    std::set<std::string> names;
    const auto* nameRvas = reinterpret_cast<const DWORD*>(ImageBase(plugin.Module) + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.insert(reinterpret_cast<const char*>(ImageBase(plugin.Module) + nameRvas[i]));
    for (const TExport& e : Exports) {
        EXPECT_TRUE(names.count(e.Name)) << e.Name << " is exported undecorated";
        const FARPROC byName = GetProcAddress(plugin.Module, e.Name);
        const FARPROC byOrdinal = GetProcAddress(plugin.Module, MAKEINTRESOURCEA(e.Ordinal));
        ASSERT_NE(byName, nullptr) << e.Name;
        EXPECT_EQ(byName, byOrdinal) << e.Name << " at ordinal " << e.Ordinal;
    }
}

TEST(PluginModule, EveryExportRemovesItsOwnArguments) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    for (const TExport& e : Exports) {
        if (std::string(e.Name) == "TBP_Setup") continue;  // shows a box; its drift is checked with the box hooked
        // Null buffers and a zero name length keep every call harmless.
        std::vector<uint32_t> args(static_cast<size_t>(e.ArgumentCount), 0);
        EXPECT_EQ(StackDrift(GetProcAddress(plugin.Module, e.Name), args), 0) << e.Name;
    }
}

TEST(PluginModule, ImportsOnlyWindowsSystemLibraries) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "advapi32.dll", "version.dll", "msvcrt.dll"};
    const auto& dir = Directory(plugin.Module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    const auto* imports =
        reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(ImageBase(plugin.Module) + dir.VirtualAddress);
    std::set<std::string> seen;
    for (; imports->Name; ++imports) {
        std::string name = reinterpret_cast<const char*>(ImageBase(plugin.Module) + imports->Name);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        seen.insert(name);
        EXPECT_TRUE(system.count(name)) << "imports " << name;
    }
    EXPECT_TRUE(seen.count("version.dll"));
    EXPECT_TRUE(seen.count("kernel32.dll"));
}

TEST(PluginModule, CarriesItsVersionResource) {
    const std::string path = PluginPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00000006u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x0005000Cu);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00000006u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x0005000Cu);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);

    DWORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    EXPECT_EQ(length, 4u) << "one translation only";
    EXPECT_EQ(LOWORD(*translation), 0x0419);
    EXPECT_EQ(HIWORD(*translation), 1251);

    auto value = [&](const char* name) -> std::pair<bool, std::string> {
        char* text = nullptr;
        UINT n = 0;
        const std::string sub = std::string("\\StringFileInfo\\041904E3\\") + name;
        if (!VerQueryValueA(data.data(), sub.c_str(), reinterpret_cast<void**>(&text), &n) || !text) return {false, ""};
        return {true, text};
    };
    EXPECT_EQ(value("FileVersion").second, "0.6.5.12");
    EXPECT_EQ(value("InternalName").second, "TBPvekMacro.tbp");
    for (const char* name : {"CompanyName", "FileDescription", "LegalCopyright", "OriginalFilename", "Comments"})
        EXPECT_FALSE(value(name).second.empty()) << name;
    for (const char* name : {"ProductName", "ProductVersion", "LegalTradeMarks"})
        EXPECT_FALSE(value(name).first) << name;
}

TEST(PluginIdentity, TextsAreExact) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    EXPECT_EQ(plugin.Text("TBP_GetName"), "vek Diveri");
    EXPECT_EQ(plugin.Text("TBP_GetVersion"), "0.6/5.12 (Morvil/QTZ)");
    EXPECT_EQ(plugin.Text("TBP_GetMacroList"), "swatch\r\nsysinfo\r\npver\r\nfido\r\ncity\r\nvekmacroversion");
    const std::string page = plugin.Text("TBP_GetInfo");
    const std::string head = "<html><h2>vekMacro 0.6/5.12 (Morvil/QTZ)</h2><hr><h3>Contacts</h3>";
    const std::string tail = "<hr><p>More info in readme.txt</p></html>";
    EXPECT_EQ(page.substr(0, head.size()), head);
    EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
    EXPECT_EQ(page.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(plugin.Macro("VEKMACROVERSION", {}), "vek Macro v0.6/5.12 (Morvil/QTZ)");

    EXPECT_EQ(plugin.Proc<TBP_IntProc>("TBP_GetStatus")(), 0);
    EXPECT_EQ(plugin.Proc<TBP_IntProc>("TBP_NeedConfig")(), 1);
    EXPECT_EQ(plugin.Proc<TBP_IntProc>("TBP_NeedCOM")(), 0);
    // Initialize and Finalize do nothing, in any order, any number of times.
    for (const char* name : {"TBP_Finalize", "TBP_Initialize", "TBP_Initialize", "TBP_Finalize"})
        plugin.Proc<TBP_VoidProc>(name)();
    EXPECT_EQ(plugin.Text("TBP_GetVersion"), "0.6/5.12 (Morvil/QTZ)");
}

// What the plug-in asked the platform to show.
struct TBoxCall {
    HWND Owner;
    std::string Text, Caption;
    UINT Style;
    WORD Language;
    int Calls = 0;
} Box;

int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, WORD language) {
    Box = {owner, text, caption, style, language, Box.Calls + 1};
    return IDOK;
}

// Points the plug-in's import of user32!MessageBoxExA at our recorder.
bool HookMessageBox(HMODULE module) {
    const auto& dir = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    for (auto* imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(ImageBase(module) + dir.VirtualAddress);
         imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<const char*>(ImageBase(module) + imp->Name), "user32.dll") != 0) continue;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA32*>(ImageBase(module) + imp->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(const_cast<BYTE*>(ImageBase(module)) + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG32) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(ImageBase(module) + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "MessageBoxExA") != 0) continue;
            DWORD old = 0;
            VirtualProtect(slots, sizeof *slots, PAGE_READWRITE, &old);
            slots->u1.Function = reinterpret_cast<DWORD>(&RecordMessageBox);
            VirtualProtect(slots, sizeof *slots, old, &old);
            return true;
        }
    }
    return false;
}

TEST(PluginIdentity, SetupShowsTheUsageBox) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    ASSERT_TRUE(HookMessageBox(plugin.Module));
    Box = {};
    EXPECT_EQ(StackDrift(GetProcAddress(plugin.Module, "TBP_Setup"), {}), 0);
    EXPECT_EQ(plugin.Proc<TBP_IntProc>("TBP_Setup")(), 0);
    EXPECT_EQ(Box.Calls, 2);
    EXPECT_EQ(Box.Text.size(), 399u);
    EXPECT_EQ(Box.Text.substr(0, 8), "Usage:\r\n");
    EXPECT_EQ(Box.Text.substr(Box.Text.size() - 27), "\r\n\r\nMore info in readme.txt");
    EXPECT_EQ(Box.Caption, "vek %Diveri collection.");
    EXPECT_EQ(Box.Style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(Box.Language, 0);
    EXPECT_EQ(Box.Owner, GetActiveWindow());
}

TEST(PluginBuffers, TheBufferConventionHoldsForEveryTextExport) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    auto getName = plugin.Proc<TBP_TextProc>("TBP_GetName");
    char buffer[128];
    auto fill = [&] { std::memset(buffer, '#', sizeof buffer); };

    EXPECT_EQ(getName(nullptr, 0), 10);
    EXPECT_EQ(getName(nullptr, 5), 10);
    fill();
    EXPECT_EQ(getName(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 5), "vek #");
    fill();
    EXPECT_EQ(getName(buffer, 100), 10);
    EXPECT_EQ(std::string(buffer, 11), "vek Diveri#");
    fill();
    EXPECT_EQ(getName(buffer, -1), 10);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(getName(buffer, 0), 0);
    fill();
    EXPECT_EQ(getName(buffer, 10), 10);
    EXPECT_EQ(buffer[10], '#');

    EXPECT_EQ(plugin.Proc<TBP_TextProc>("TBP_GetMacroList")(nullptr, 0), 50);
    EXPECT_EQ(plugin.Proc<TBP_TextProc>("TBP_GetVersion")(nullptr, -7), 21);
}

TEST(PluginBuffers, AnUnwritableHostBufferYieldsZeroWithoutACrash) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const DWORD page = info.dwPageSize;
    auto* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_READONLY, &old));

    for (const char* name : {"TBP_GetName", "TBP_GetVersion", "TBP_GetMacroList", "TBP_GetInfo"}) {
        auto proc = plugin.Proc<TBP_TextProc>(name);
        EXPECT_EQ(proc(pages + page, 64), 0) << name << " into a read-only page";
        // Straddling the end of the writable page: nothing may be written at all.
        std::memset(pages + page - 4, '#', 4);
        EXPECT_EQ(proc(pages + page - 4, 64), 0) << name << " across into a read-only page";
        EXPECT_EQ(std::string(pages + page - 4, 4), "####") << name;
        // The same length inside the writable page works.
        EXPECT_GT(proc(pages, 64), 0) << name;
    }
    auto getName = plugin.Proc<TBP_TextProc>("TBP_GetName");
    EXPECT_EQ(getName(reinterpret_cast<char*>(16), 10), 0) << "a wild pointer";
    EXPECT_EQ(getName(pages + page, 0), 0);
    VirtualFree(pages, 0, MEM_RELEASE);
}

using Strings = std::vector<std::string>;

TEST(PluginProtocol, ExecMacroFollowsTheProviderProtocol) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    struct Row {
        std::string Name;
        Strings Args;
        int32_t NameLength;  // INT32_MIN: the name's own length
        int32_t Code;
        std::string Text;
        Strings Calls;
        int ResultCalls;
    } rows[] = {
        {"vekmacroversion", {"x", "y"}, INT32_MIN, MacroHandled, "vek Macro v0.6/5.12 (Morvil/QTZ)", {}, 1},
        {"VekMacroVersion", {}, INT32_MIN, MacroHandled, "vek Macro v0.6/5.12 (Morvil/QTZ)", {}, 1},
        {"PVER ", {}, INT32_MIN, MacroUnknown, "<none>", {}, 1},
        {"PVER", {"x"}, 3, MacroUnknown, "<none>", {}, 1},
        {"PVER", {"x"}, 0, MacroUnknown, "", {}, 0},
        {"PVER", {"x"}, -5, MacroUnknown, "", {}, 0},
        {"P\xC2"
         "ER",
         {"x"},
         INT32_MIN,
         MacroUnknown,
         "<none>",
         {},
         1},
        {"unknown", {"x"}, INT32_MIN, MacroUnknown, "<none>", {}, 1},
        {"pVeR",
         {"", "#vma"},
         INT32_MIN,
         MacroHandled,
         "<none>",
         {"count", "len 0", "copy 0 0", "count", "len 1", "copy 1 4"},
         1},
        {"pver", {}, INT32_MIN, MacroHandled, "<none>", {"count", "count"}, 1},
        {"city", {}, INT32_MIN, MacroHandled, "<none>", {"count"}, 1},
        {"city", {""}, INT32_MIN, MacroHandled, "<none>", {"count", "len 0", "copy 0 0"}, 1},
    };
    for (const Row& row : rows) {
        auto r = plugin.Exec(row.Name, row.Args, row.NameLength);
        const std::string label = row.Name + "/" + std::to_string(row.NameLength);
        EXPECT_EQ(r.Code, row.Code) << label;
        EXPECT_EQ(r.Result.ResultCalls, row.ResultCalls) << label;
        if (row.ResultCalls) {
            EXPECT_EQ(r.Result.ResultText, row.Text) << label;
            EXPECT_EQ(r.Result.ResultCode, row.Code) << label;
        }
        EXPECT_EQ(r.Args.Calls, row.Calls) << label;
        EXPECT_EQ(r.Result.AddRefs, 1) << label;
        EXPECT_EQ(r.Result.Releases, 1) << label;
        EXPECT_EQ(r.Args.AddRefs, 1) << label;
        EXPECT_EQ(r.Args.Releases, 1) << label;
    }
}

TEST(PluginProtocol, TheArgumentBufferGrowsOnceFor300ThenKeepsItsSize) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    auto r = plugin.Exec("PVER", {std::string(300, 'x'), "#vma"});
    EXPECT_EQ(r.Args.Calls, (Strings{"count", "len 0", "copy 0 300", "count", "len 1", "copy 1 300"}));
    EXPECT_EQ(r.Result.ResultText, "0") << "a missing file gives zero numbers";
}

TEST(PluginProtocol, HostsThatBreakTheContractAreClamped) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    auto exec = [&](int32_t lengthSkew, int32_t copySkew) {
        TFakeProvider result, args({"p4.f123.n5020.z2.fidonet.org"});
        args.LengthSkew = lengthSkew;
        args.CopySkew = copySkew;
        const int32_t code = plugin.Proc<TBP_ExecMacroProc>("TBP_ExecMacro")("FIDO", 4, &result, &args);
        EXPECT_EQ(code, MacroHandled);
        return result.ResultText;
    };
    EXPECT_EQ(exec(0, 5000), "2:5020/123.4");
    EXPECT_EQ(exec(0, -9), "p4.f123.n5020.z2.fi") << "a shorter copy is taken as it stands";
    EXPECT_EQ(exec(0, -100), "<none>") << "a negative copy count reads as empty";
    EXPECT_EQ(exec(-1000, 0), "<none>") << "a negative length reads as empty";
    // A length the plug-in cannot allocate ends as "<none>", not as a crash.
    EXPECT_EQ(exec(0x7FFFFFF0, 0), "<none>");

    TFakeProvider result;
    EXPECT_EQ(plugin.Proc<TBP_ExecMacroProc>("TBP_ExecMacro")("SYSINFO", 7, &result, nullptr), MacroHandled);
    EXPECT_EQ(plugin.Proc<TBP_ExecMacroProc>("TBP_ExecMacro")("FIDO", 4, nullptr, nullptr), MacroHandled);
}

TEST(PluginProtocol, SixMacrosAreDispatchedEvenWhenTheyYieldNothing) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    for (const char* name : {"SWATCH", "SYSINFO", "PVER", "CITY", "FIDO", "VEKMACROVERSION"}) {
        auto r = plugin.Exec(name, {});
        EXPECT_EQ(r.Code, MacroHandled) << name;
        EXPECT_FALSE(r.Result.ResultText.empty()) << name;
    }
}

}  // namespace
