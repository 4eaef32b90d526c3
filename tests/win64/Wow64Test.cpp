// SYSINFO through the real plug-in and the stand-in host in a 64-bit prefix,
// where both run under WOW64 as on 64-bit Windows: the machine's own registry
// view and architecture count, and the 32-bit view fills in keys the machine's
// view lacks.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/PluginHarness.h"
#include "support/WineHost.h"

namespace {

const char* const HostCopy = "vek-wow64-host.exe";
const char* const NtCurrent = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const char* const NtHotFix = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\HotFix";
// A root the prefix has in neither view, so the test decides where it exists.
const char* const UpdatesRoot = "SOFTWARE\\Microsoft\\Updates";

bool KeyExists(const char* path, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

class SysInfoUnderWow64 : public ::testing::Test {
protected:
    std::string Bin = BinDir();
    TScratchRegistry Machine{KEY_WOW64_64KEY};
    TScratchRegistry Redirected{KEY_WOW64_32KEY};
    TScratchRegistry User;

    void SetUp() override { ASSERT_TRUE(CopyFileA((Bin + "tbphost.exe").c_str(), (Bin + HostCopy).c_str(), FALSE)); }
    void TearDown() override {
        User.Restore();
        Machine.Restore();
        Redirected.Restore();
        DeleteFileA((Bin + HostCopy).c_str());
    }

    // The host under the given Wine version answers every pattern, in order.
    std::vector<std::string> Expand(const std::string& version, const std::vector<std::string>& patterns) {
        User.SetText(HKEY_CURRENT_USER, std::string("Software\\Wine\\AppDefaults\\") + HostCopy, "Version", version);
        std::string requests;
        for (const std::string& p : patterns)
            requests += "{\"macro\": \"SYSINFO\", \"args\": [" + JsonString(p) + "]}\n";
        return ReplyTexts(RunProgram("\"" + Bin + HostCopy + "\" batch \"" + PluginPath() + "\"", requests));
    }
};

TEST_F(SysInfoUnderWow64, ThePrefixIsSixtyFourBit) {
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    ASSERT_TRUE(wow64) << "run this program with scripts/wine64-run.sh";
    SYSTEM_INFO process, native;
    GetSystemInfo(&process);
    GetNativeSystemInfo(&native);
    EXPECT_EQ(process.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
    EXPECT_EQ(native.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
}

TEST_F(SysInfoUnderWow64, TheX64EditionsAppear) {
    // No terminal services to be found, in either view.
    Machine.DeleteValue(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Citrix", "ProductVersion");
    Redirected.DeleteValue(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Citrix", "ProductVersion");
    const char* const fields = "#wn|#wai|#wsi|#wma.#wmi|#wcn";
    EXPECT_EQ(Expand("winxp64", {fields}),
              std::vector<std::string>{"XP|Professional x64 Edition|Pro x64|5.2|Whistler"});
    EXPECT_EQ(Expand("win2003", {fields}),
              std::vector<std::string>{"Server 2003|Standart Edition x64 Edition| x64|5.2|Whistler .NET"});
}

TEST_F(SysInfoUnderWow64, TheMachinesOwnViewComesFirst) {
    // Each value differs between the views; only the machine's own must show.
    Machine.SetText(HKEY_LOCAL_MACHINE, NtCurrent, "EditionID", "Education");
    Redirected.SetText(HKEY_LOCAL_MACHINE, NtCurrent, "EditionID", "Core");
    Machine.SetText(HKEY_LOCAL_MACHINE, NtCurrent, "DisplayVersion", "22H2");
    Redirected.DeleteValue(HKEY_LOCAL_MACHINE, NtCurrent, "DisplayVersion");
    Redirected.SetText(HKEY_LOCAL_MACHINE, NtCurrent, "ReleaseId", "1511");
    // 2040-01-01 00:00:00 and 2000-01-01 00:00:00 as Unix seconds.
    Machine.SetDWord(HKEY_LOCAL_MACHINE, NtCurrent, "InstallDate", 2208988800u);
    Machine.DeleteValue(HKEY_LOCAL_MACHINE, NtCurrent, "FirstInstallDateTime");
    Redirected.SetDWord(HKEY_LOCAL_MACHINE, NtCurrent, "InstallDate", 946684800u);
    Redirected.DeleteValue(HKEY_LOCAL_MACHINE, NtCurrent, "FirstInstallDateTime");
    // The HotFix root exists in both views with different entries; Updates only in the 32-bit view.
    Machine.SetText(HKEY_LOCAL_MACHINE, std::string(NtHotFix) + "\\KB6400001", "Description", "machine");
    Redirected.SetText(HKEY_LOCAL_MACHINE, std::string(NtHotFix) + "\\KB3200001", "Description", "redirected");
    Redirected.SetText(HKEY_LOCAL_MACHINE, std::string(UpdatesRoot) + "\\Windows\\KB3200002", "Description", "only32");
    ASSERT_FALSE(KeyExists(UpdatesRoot, KEY_WOW64_64KEY)) << "the machine's view must lack the Updates root";
    ASSERT_TRUE(KeyExists(UpdatesRoot, KEY_WOW64_32KEY));
    ASSERT_FALSE(KeyExists((std::string(NtHotFix) + "\\KB3200001").c_str(), KEY_WOW64_64KEY));

    const std::vector<std::string> texts =
        Expand("win10", {"#wn|#wai|#wsi|#wma.#wmi|#was", "#hfc|#hfl", "#ido", "#wn #wai/#wma.#wmi build #wbd #was"});
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "10|Education|Edu|10.0|22H2");
    EXPECT_EQ(texts[1], "3|[1]: KB3200002 - only32\r\n[2]: KB6400001 - machine\r\n[3]: Q246009   - ");
    EXPECT_EQ(texts[2], "01/01/2040");
    EXPECT_EQ(texts[3], "10 Education/10.0 build 18362 22H2");
}

}  // namespace
