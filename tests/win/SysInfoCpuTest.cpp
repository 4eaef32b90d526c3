// SYSINFO's processor tokens through the real plug-in, against what the test reads from
// the processor and the platform itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "cpu/BrandName.h"
#include "support/PluginHarness.h"
#include "support/ThisCpu.h"
#include "win32/Win32Cpu.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

TEST(SysInfoProcessor, EveryProcessorTokenOfThisMachine) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const unsigned count = system.dwNumberOfProcessors & 0xFF;
    const std::map<unsigned, std::string> words = {
        {1, "Solo"},  {2, "Dual"},   {3, "Trio"},   {4, "Quadro"}, {5, "Penta"},  {6, "Sexta"},  {7, "Multi"},
        {8, "Multi"}, {12, "Multi"}, {16, "Multi"}, {24, "Multi"}, {32, "Multi"}, {64, "Multi"}, {0, "Multi"}};

    const std::string text = plugin.Macro("SYSINFO", {"#cn|#cjn|#cpm|#cpn|#ccd|#cs|#cin|#cfs"});
    const std::vector<std::string> values = Split(text, '|');
    ASSERT_EQ(values.size(), 8u) << text;
    EXPECT_EQ(values[0], std::to_string(count));
    ASSERT_EQ(words.count(count), 1u) << "no row for " << count << " processors";
    EXPECT_EQ(values[1], words.at(count));
    const std::string vendor = Vendor();
    if (vendor == "GenuineIntel") {
        EXPECT_EQ(values[2], "Intel");
    } else if (vendor == "AuthenticAMD") {
        EXPECT_EQ(values[2], "AMD");
    }
    EXPECT_FALSE(values[2].empty());
    EXPECT_EQ(values[6], Brand());

    // A clock between 200 MHz and 10 GHz, in MHz or in GHz with the user's decimal separator.
    std::smatch match;
    if (std::regex_match(values[5], match, std::regex("([0-9]+) MHz"))) {
        EXPECT_GE(std::stoi(match[1]), 200) << values[5];
    } else {
        EXPECT_TRUE(std::regex_match(values[5], GhzText())) << values[5];
    }

    // Name, code name and number as the platform layer names this processor in-process.
    const TCPU cpu = Win32GetCPU();
    EXPECT_EQ(values[3], cpu.Info.Name);
    EXPECT_EQ(values[4], cpu.Info.CodeName);
    EXPECT_EQ(values[7], cpu.Info.ModelNumber);
    EXPECT_FALSE(values[3].empty());

    // The default pattern is complete: nothing of it is left unreplaced.
    const std::string line = plugin.Macro("SYSINFO", {});
    EXPECT_EQ(line.rfind("Windows ", 0), 0u) << line;
    EXPECT_EQ(line.find('#'), std::string::npos) << line;
    const std::string tail = std::string(" on ") + values[1] + " " + values[2] + " " + values[3];
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
}

// The default line names this processor as the core decodes the test's own CPUID
// reading; one that the tree does not know is named by its brand string and its die.
// A wiring test: the core's naming is pinned to literals in CpuTest and the unit tests.
TEST(SysInfoProcessor, DefaultLineNamesThisProcessor) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    const TCPUInfo expected = GetCPUInfo(ThisCpuid(), false).Info;
    const std::string line = plugin.Macro("SYSINFO", {});
    const std::string tail = " " + expected.Manufacturer + " " + expected.Name;
    ASSERT_GE(line.size(), tail.size()) << line;
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    EXPECT_EQ(expected.CodeName, plugin.Macro("SYSINFO", {"#ccd"}));
    const std::string named = NameFromBrand(Brand());
    if (!named.empty()) {
        EXPECT_EQ(std::string::npos, line.find("(Model ")) << line;
        EXPECT_EQ(std::string::npos, line.find("Family: ")) << line;
    }
    if (Vendor() == "GenuineIntel" || Vendor() == "AuthenticAMD") {
        EXPECT_NE("", expected.CodeName) << line;
    }
    std::printf("default line: %s\n", line.c_str());
}

}  // namespace
