// PVER through the real plug-in against modules whose version resources we made.
#include <gtest/gtest.h>

#include "support/PluginHarness.h"
#include "win32/Win32Version.h"

namespace {

std::string Fixture(const char* name) { return BinDir() + name; }

TEST(PVerMacro, FillsPatternsFromRealVersionResources) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    const std::string two = Fixture("ver_two_tables.dll");
    const std::string none = Fixture("ver_no_translation.dll");
    const std::string absent = Fixture("ver_absent_values.dll");
    const std::string noVersion = Fixture("ver_none.dll");
    const std::string company300 = [] {
        std::string s;
        for (int i = 0; i < 60; ++i) {
            char piece[8];
            snprintf(piece, sizeof piece, "%04d-", i);
            s += piece;
        }
        return s;
    }();
    const std::string longFile = Fixture("ver_long_value.dll");
    const std::string pad(300, '.');

    struct Row {
        std::string Path;
        std::vector<std::string> Args;
        std::string Expected;
    } rows[] = {
        // Product numbers, not file numbers; the first translation picks the table.
        {two, {two}, "1.2.3.4"},
        {two, {two, ""}, "1.2.3.4"},
        {two,
         {two, "#vecn|#vefd|#vefv|#vein|#velc|#velt|#veof|#vepn|#vepv|#vecm"},
         "Maker|Description|9.8.7.6|Internal|Copyright|Trademarks|original.dll|Product|1.2.3.4 beta|Comments"},
        {two, {two, "#vma #vma #VMA #vmax"}, "1 #vma #VMA #vmax"},
        {two, {two, "no tokens at all"}, "no tokens at all"},
        // A third argument leaves the pattern empty, so the default applies.
        {two, {two, "#vecn", "third"}, "1.2.3.4"},
        {none, {none, "#vma.#vmi.#vad.#vbd [#vecn][#vepn]"}, "5.6.7.8 [][]"},
        {absent,
         {absent, "#vma.#vmi.#vad.#vbd [#vecn][#vefd][#vepn][#vecm]"},
         "65535.0.1.0 [Only Maker][][Only Product][]"},
        {longFile, {longFile, "#vecn"}, company300.substr(0, 255)},
        {longFile, {longFile, "#vefd"}, "Made by Product"},
        {longFile, {longFile, pad + "#vbd" + pad}, pad + "1" + pad},
        {noVersion, {noVersion}, "0.0.0.0"},
        {noVersion, {noVersion, "[#vecn]"}, "[]"},
        {"", {"", "#vma"}, "<none>"},
        {"missing", {BinDir() + "missing.exe", "v#vma"}, "v0"},
    };
    for (const Row& row : rows) {
        auto r = plugin.Exec("PVER", row.Args);
        EXPECT_EQ(r.Code, MacroHandled) << row.Path;
        EXPECT_EQ(r.Result.ResultText, row.Expected) << row.Path << " with " << row.Args.size() << " args";
    }
}

TEST(PVerMacro, ReadsTheLibraryItselfLikeItsVersionText) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    EXPECT_EQ(plugin.Macro("PVER", {PluginPath(), "#vma.#vmi/#vad.#vbd (Morvil/QTZ)"}), "0.6/5.12 (Morvil/QTZ)");
    EXPECT_EQ(plugin.Macro("PVER", {PluginPath(), "#vefv #vein [#vepn]"}), "0.6.5.12 TBPvekMacro.tbp []");
}

TEST(PVerMacro, RelativePathsAreResolvedByThePlatform) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(BinDir().c_str());
    EXPECT_EQ(plugin.Macro("PVER", {"ver_two_tables.dll"}), "1.2.3.4");
    SetCurrentDirectoryA(previous);
}

// The plug-in reads its own version at load from its loaded image, not from its file:
// both readings agree on every kind of resource, texts past 255 bytes included.
TEST(ImageVersion, ReadsWhatTheFileReadingReads) {
    for (const std::string& path :
         {PluginPath(), Fixture("ver_two_tables.dll"), Fixture("ver_no_translation.dll"),
          Fixture("ver_absent_values.dll"), Fixture("ver_long_value.dll"), Fixture("ver_none.dll")}) {
        const HMODULE module = LoadLibraryA(path.c_str());
        ASSERT_NE(module, nullptr) << path;
        TVersionInfo fromFile, fromImage;
        TWin32VersionSource files;
        const bool fileRead = files.ReadVersionInfo(path, fromFile);
        EXPECT_EQ(Win32ReadImageVersionInfo(module, fromImage), fileRead) << path;
        EXPECT_EQ(fromImage.ProductVersionMS, fromFile.ProductVersionMS) << path;
        EXPECT_EQ(fromImage.ProductVersionLS, fromFile.ProductVersionLS) << path;
        EXPECT_EQ(fromImage.TranslationKey, fromFile.TranslationKey) << path;
        for (int i = 0; i < VersionValueCount; ++i)
            EXPECT_EQ(fromImage.StringValues[i], fromFile.StringValues[i]) << path << " " << VersionValueNames[i];
        FreeLibrary(module);
    }
}

}  // namespace
