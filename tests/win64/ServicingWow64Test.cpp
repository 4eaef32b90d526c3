// SYSINFO's updates in a 64-bit prefix: the servicing store's keys exist only in the
// machine's own registry view, as on 64-bit Windows, and the 32-bit plug-in under
// WOW64 finds them there; the manifests' folder is not redirected.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/PluginHarness.h"
#include "support/ServicingLayout.h"
#include "support/WineHost.h"

namespace {

const char* const HostCopy = "vek-wow64-servicing-host.exe";

bool KeyExists(const char* path, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

TEST(ServicingUnderWow64, TheMachinesViewHoldsThePackages) {
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    ASSERT_TRUE(wow64) << "run this program with scripts/wine64-run.sh";
    const std::string bin = BinDir();
    ASSERT_TRUE(CopyFileA((bin + "tbphost.exe").c_str(), (bin + HostCopy).c_str(), FALSE));
    TScratchRegistry user;
    user.SetText(HKEY_CURRENT_USER, std::string("Software\\Wine\\AppDefaults\\") + HostCopy, "Version", "win10");
    std::vector<std::string> texts;
    {
        // The packages in the 64-bit view; the .NET update in the 32-bit Updates root,
        // which the machine's view lacks.
        TServicingLayout layout(KEY_WOW64_64KEY, KEY_WOW64_32KEY);
        ASSERT_TRUE(layout.Write());
        EXPECT_TRUE(KeyExists(TServicingLayout::PackagesKey, KEY_WOW64_64KEY));
        ASSERT_FALSE(KeyExists(TServicingLayout::PackagesKey, KEY_WOW64_32KEY)) << "the 32-bit view must lack them";
        ASSERT_FALSE(KeyExists("SOFTWARE\\Microsoft\\Updates", KEY_WOW64_64KEY));
        texts = ReplyTexts(RunProgram("\"" + bin + HostCopy + "\" batch \"" + PluginPath() + "\"",
                                      "{\"macro\": \"SYSINFO\", \"args\": [\"#hfc|#hfl\"]}\n"));
    }
    EXPECT_FALSE(KeyExists(TServicingLayout::PackagesKey, KEY_WOW64_64KEY));
    user.Restore();
    DeleteFileA((bin + HostCopy).c_str());
    EXPECT_EQ(texts, std::vector<std::string>{
                         "6|[1]: KB4474419 - Security Update\r\n[2]: KB4486153 - Update for .NET Framework 4.8\r\n"
                         "[3]: KB5012170 - Update\r\n[4]: KB5048239 - Update\r\n[5]: KB5048652 - Security Update\r\n"
                         "[6]: Q246009   - "});
}

}  // namespace
