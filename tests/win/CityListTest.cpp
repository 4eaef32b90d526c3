// citylist.exe turns real nodelists into city lists, and CITY of the real plug-in
// answers every node's location from them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "NodeList.h"
#include "support/PlainNodelist.h"
#include "support/PluginHarness.h"

namespace {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs citylist.exe with the arguments; its standard error goes to a file. -1 when it
// could not be started.
int RunCityList(const std::vector<std::string>& args, const std::string& errorFile) {
    std::string command = "\"" + BinDir() + "citylist.exe\"";
    for (const std::string& arg : args) command += " \"" + arg + "\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE error = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (error == INVALID_HANDLE_VALUE) return -1;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(error);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

class CityListE2E : public ::testing::Test {
protected:
    std::string MainIni = BinDir() + "TBPvekMacro.ini";
    std::string Dir = BinDir() + "citylist-e2e\\";

    void SetUp() override { CreateDirectoryA(Dir.c_str(), nullptr); }
    void TearDown() override {
        DeleteFileA(MainIni.c_str());
        for (const char* name : {"list.ini", "stderr.txt", "tricky.txt", "points.txt"})
            DeleteFileA((Dir + name).c_str());
        RemoveDirectoryA(Dir.c_str());
    }
    // The plug-in's main ini names only the generated list.
    void UseList(const std::string& list) { WriteFileBytes(MainIni, "[Files]\r\nlist=" + list + "\r\n"); }
};

TEST_F(CityListE2E, EveryNodeOfTheRealNodelistsAnswersItsLocation) {
    for (const char* name : {"nodelist.122", "nodelist.003"}) {
        const std::string source = std::string(VEK_DATA_DIR) + "/nodelist/" + name;
        const std::string text = ReadFileBytes(source);
        ASSERT_FALSE(text.empty()) << source;
        // Pure ASCII, so the ANSI code page of the run does not matter.
        for (unsigned char c : text) ASSERT_LT(c, 0x80) << name;

        const std::string list = Dir + "list.ini";
        ASSERT_EQ(RunCityList({"-o", list, source}, Dir + "stderr.txt"), 0) << name;
        TCityListBuilder builder;
        builder.AddList(source, text);
        builder.Finish();
        EXPECT_EQ(ReadFileBytes(list), builder.CityListText()) << name;
        // One report per message, and the summary.
        const std::string errors = ReadFileBytes(Dir + "stderr.txt");
        EXPECT_EQ(size_t(std::count(errors.begin(), errors.end(), '\n')), builder.Messages().size() + 1) << errors;
        std::map<size_t, std::string> reported;
        for (const TCityListMessage& m : builder.Messages()) reported[m.Line] = m.Text;

        UseList(list);
        TPluginHarness plugin;
        ASSERT_NE(plugin.Module, nullptr);
        const std::vector<TPlainNode> nodes = ReadPlainNodes(text);
        EXPECT_EQ(nodes.size(), builder.Stats().Entries) << name;
        size_t wrong = 0;
        for (const TPlainNode& node : nodes) {
            // A location a city list cannot give exactly was reported with its line; a
            // nodelist location holds no line break, so only a comment and blanks go.
            const std::string expected = reported.count(node.Line) ? CityReadsAs(node.Location) : node.Location;
            const std::string answer = plugin.Macro("CITY", {node.Address});
            if (answer != expected && ++wrong <= 10)
                ADD_FAILURE() << name << ":" << node.Line << " " << node.Address << " answers \"" << answer
                              << "\", not \"" << expected << "\"";
        }
        EXPECT_EQ(wrong, 0u) << name;
        EXPECT_LT(builder.Stats().Lines, nodes.size()) << name;
        std::printf("%s: %u nodes, %u lines, %u reported, all answered\n", name, unsigned(nodes.size()),
                    unsigned(builder.Stats().Lines), unsigned(reported.size()));
    }
}

// Locations that need care in an ini file, and points, through the real reading.
TEST_F(CityListE2E, QuotesEqualsSignsPointsAndHighBytesComeBackExactly) {
    CPINFO info{};
    const bool singleByte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    const std::string high = singleByte ? "\xC0\xE9\xF1" : "";  // letters in the Western and Cyrillic code pages
    WriteFileBytes(Dir + "tricky.txt",
                   ";S made-up segment\r\n"
                   "Zone,7,Test_Zone,Zone_Town,Z,1,9600\r\n"
                   "Host,100,Net,\"Quoted\",H,1,9600\r\n"
                   ",1,A,'s-Hertogenbosch,N,1,9600\r\n"
                   ",2,B,'single',N,1,9600\r\n"
                   ",3,C,a=b,N,1,9600\r\n"
                   ",4,D,Town" +
                       high +
                       ",N,1,9600\r\n"
                       ",5,E,\",N,1,9600\r\n"
                       "Point,1,P,Point_Town,P,1,9600\r\n\x1A");
    WriteFileBytes(Dir + "points.txt",
                   "Boss,7:100/1\r\n,2,Q,Other_Town,P,1,9600\r\nPvt,3,R,'s-Hertogenbosch,P,1,9600\r\n");
    const std::string list = Dir + "list.ini";
    ASSERT_EQ(RunCityList({"--zone", "7", "-o", list, Dir + "tricky.txt", Dir + "points.txt"}, Dir + "stderr.txt"), 0);
    // Nothing to report: only the summary line.
    const std::string errors = ReadFileBytes(Dir + "stderr.txt");
    EXPECT_EQ(errors.rfind("citylist: 10 addresses, ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    UseList(list);
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    struct Row {
        std::string Address, City;
    } rows[] = {
        {"7:7/1", "Zone Town"},
        {"7:100", "\"Quoted\""},
        {"7:100/9", "\"Quoted\""},
        {"7:100/1", "'s-Hertogenbosch"},
        {"7:100/2", "'single'"},
        {"7:100/3", "a=b"},
        {"7:100/4", "Town" + high},
        {"7:100/5", "\""},
        {"7:100/5.1", "Point Town"},
        {"7:100/1.2", "Other Town"},
        {"7:100/1.3", "'s-Hertogenbosch"},
        {"7:100/1.4", "'s-Hertogenbosch"},
    };
    for (const Row& row : rows) EXPECT_EQ(plugin.Macro("CITY", {row.Address}), row.City) << row.Address;
}

TEST_F(CityListE2E, MissingListIsAnErrorAndWritesNothing) {
    const std::string list = Dir + "list.ini";
    EXPECT_EQ(RunCityList({"-o", list, Dir + "no-such-list.txt"}, Dir + "stderr.txt"), 2);
    EXPECT_EQ(GetFileAttributesA(list.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(ReadFileBytes(Dir + "stderr.txt").find("no-such-list.txt"), std::string::npos);
}

}  // namespace
