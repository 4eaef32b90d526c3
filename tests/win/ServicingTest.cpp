// SYSINFO's updates through the real plug-in and the stand-in host, from a servicing
// store written into the prefix as a Windows 10 machine holds it: read on NT 6.0 and
// later, left alone before.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/PluginHarness.h"
#include "support/ServicingLayout.h"
#include "support/WineHost.h"

namespace {

const char* const HostCopy = "vek-servicing-host.exe";

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool KeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

class ServicingUnderWine : public ::testing::Test {
protected:
    std::string Bin = BinDir();
    TScratchRegistry User;
    TServicingLayout Layout{0, 0};

    void SetUp() override {
        ASSERT_TRUE(CopyFileA((Bin + "tbphost.exe").c_str(), (Bin + HostCopy).c_str(), FALSE));
        ASSERT_TRUE(Layout.Write());
    }
    void TearDown() override {
        Layout.Remove();
        User.Restore();
        DeleteFileA((Bin + HostCopy).c_str());
    }

    // The host under the given Wine version answers the pattern.
    std::string Expand(const std::string& version, const std::string& pattern) {
        User.SetText(HKEY_CURRENT_USER, std::string("Software\\Wine\\AppDefaults\\") + HostCopy, "Version", version);
        const std::vector<std::string> texts =
            ReplyTexts(RunProgram("\"" + Bin + HostCopy + "\" batch \"" + PluginPath() + "\"",
                                  "{\"macro\": \"SYSINFO\", \"args\": [" + JsonString(pattern) + "]}\n"));
        return texts.size() == 1 ? texts[0] : "<no reply>";
    }
};

TEST_F(ServicingUnderWine, NtSixAndLaterListTheInstalledUpdates) {
    // The prefix's own Q246009 stands in the classic HotFix root without a description.
    const std::string listed =
        "6|[1]: KB4474419 - Security Update\r\n[2]: KB4486153 - Update for .NET Framework 4.8\r\n"
        "[3]: KB5012170 - Update\r\n[4]: KB5048239 - Update\r\n[5]: KB5048652 - Security Update\r\n"
        "[6]: Q246009   - ";
    EXPECT_EQ(Expand("win10", "#hfc|#hfl"), listed);
    EXPECT_EQ(Expand("win81", "#hfc|#hfl"), listed);
    EXPECT_EQ(Expand("vista", "#hfc|#hfl"), listed);
}

TEST_F(ServicingUnderWine, OlderWindowsKeepTheClassicRootsOnly) {
    const std::string classic = "2|[1]: KB4486153 - Update for .NET Framework 4.8\r\n[2]: Q246009   - ";
    EXPECT_EQ(Expand("winxp", "#hfc|#hfl"), classic);
    EXPECT_EQ(Expand("win2003", "#hfc|#hfl"), classic);
}

TEST_F(ServicingUnderWine, EverythingWrittenIsRemoved) {
    char windows[MAX_PATH] = {};
    ASSERT_NE(GetSystemWindowsDirectoryA(windows, MAX_PATH), 0u);
    const std::string manifest =
        std::string(windows) +
        "\\servicing\\Packages\\Package_for_RollupFix~31bf3856ad364e35~amd64~~19041.5247.1.7.mum";
    const std::string key =
        std::string(TServicingLayout::PackagesKey) + "\\Package_for_RollupFix~31bf3856ad364e35~amd64~~19041.5247.1.7";
    ASSERT_TRUE(Exists(manifest));
    ASSERT_TRUE(KeyExists(key));
    ASSERT_TRUE(KeyExists(TServicingLayout::DotNetKey));
    Layout.Remove();
    EXPECT_FALSE(Exists(manifest));
    EXPECT_FALSE(KeyExists(key));
    EXPECT_FALSE(KeyExists(TServicingLayout::DotNetKey));
    // The prefix had neither the folder nor the store's key.
    EXPECT_FALSE(Exists(std::string(windows) + "\\servicing"));
    EXPECT_FALSE(KeyExists("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Component Based Servicing"));
    EXPECT_EQ(Expand("win10", "#hfc|#hfl"), "1|[1]: Q246009 - ");
}

}  // namespace
