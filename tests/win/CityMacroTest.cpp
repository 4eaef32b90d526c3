// CITY through the real plug-in: the lists beside it, read again as they change on disk.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/PluginHarness.h"

namespace {

// The plug-in reads TBPvekMacro.ini beside itself; each test writes its own.
class CityMacro : public ::testing::Test {
protected:
    std::string MainIni = BinDir() + "TBPvekMacro.ini";
    std::string Dir = BinDir() + "city-e2e\\";

    void SetUp() override {
        CreateDirectoryA(Dir.c_str(), nullptr);
        Write(Dir + "first.ini",
              "[City]\r\n2:5020=Moscow\r\nd.t=Somewhere ; main office\r\nh.d.t=Host town\r\n"
              "same=Moscow\r\n");
        Write(Dir + "second.ini", "[City]\r\n2=Europe\r\nsame=Berlin\r\n1:261=\r\n");
        Write(MainIni, "[Files]\r\nb=" + Dir + "second.ini\r\na=" + Dir + "first.ini\r\nself=" + MainIni +
                           "\r\nmissing=" + Dir + "missing.ini\r\ndir=" + Dir + "\r\n");
    }
    void TearDown() override {
        DeleteFileA(MainIni.c_str());
        DeleteFileA((Dir + "first.ini").c_str());
        DeleteFileA((Dir + "second.ini").c_str());
        RemoveDirectoryA(Dir.c_str());
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Moves a file's last-write time so that the plug-in sees a change.
    static void Touch(const std::string& path, int secondsAhead) {
        HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
        t.QuadPart += static_cast<ULONGLONG>(secondsAhead) * 10000000ULL;
        FILETIME moved{t.LowPart, t.HighPart};
        SetFileTime(file, nullptr, nullptr, &moved);
        CloseHandle(file);
    }
};

TEST_F(CityMacro, LooksUpAddressesThroughTheListsBesideThePlugin) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    struct Row {
        std::string Address, City;
    } rows[] = {
        {"2:5020/123.4", "Moscow"},
        {"2:5020/1", "Moscow"},
        {"2:5020", "Moscow"},
        // Shortening works on separators: 2:50 falls back to 2, never to 2:5020.
        {"2:50", "Europe"},
        {"2:5030/1", "Europe"},
        {"x.y@h.d.t", "Host town"},
        {"x.y@a.d.t", "Somewhere"},
        {"H.D.T", "Host town"},
        {"Some User <x.y@a.d.t>", "<none>"},
        {"same", "Berlin"},
        {"1:261/2", "<none>"},
        {"", "<none>"},
        {"2:5020/1@fidonet", "<none>"},
        {std::string(1 << 20, '.'), "<none>"},
        {std::string(1 << 20, 'a') + "@d.t", "Somewhere"},
    };
    for (const Row& row : rows) EXPECT_EQ(plugin.Macro("CITY", {row.Address}), row.City) << row.Address.substr(0, 40);
}

TEST_F(CityMacro, SeesChangedListsBetweenCalls) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    EXPECT_EQ(plugin.Macro("CITY", {"2:5020/1"}), "Moscow");
    Write(Dir + "first.ini", "[City]\r\n2:5020=Moskva\r\n");
    Touch(Dir + "first.ini", 10);
    EXPECT_EQ(plugin.Macro("CITY", {"2:5020/1"}), "Moskva");
    // A new main ini without the first list: everything is rebuilt.
    Write(MainIni, "[Files]\r\nb=" + Dir + "second.ini\r\n");
    Touch(MainIni, 20);
    EXPECT_EQ(plugin.Macro("CITY", {"2:5020/1"}), "Europe");
    DeleteFileA(MainIni.c_str());
    EXPECT_EQ(plugin.Macro("CITY", {"2:5020/1"}), "<none>");
}

// The lists as the test wrote them, and the answer CITY must give from them.
struct TCityModel {
    struct TFile {
        std::map<std::string, std::string> Cities;
        bool Present = true;
    };
    TFile Files[2];

    static std::string Lower(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return text;
    }
    // Shorter forms from the end; of two values for one key the alphabetically first wins.
    std::string Answer(std::string address) const {
        while (!address.empty()) {
            std::string best;
            for (const TFile& file : Files) {
                if (!file.Present) continue;
                const auto found = file.Cities.find(Lower(address));
                if (found != file.Cities.end() && (best.empty() || Lower(found->second) < Lower(best)))
                    best = found->second;
            }
            if (!best.empty()) return best;
            const size_t cut = address.find_last_of(".:/@");
            address = cut == std::string::npos ? std::string() : address.substr(0, cut);
        }
        return "<none>";
    }
    static std::string Text(const TFile& file) {
        std::string text = "[City]\r\n";
        for (const auto& [key, city] : file.Cities) text += key + "=" + city + "\r\n";
        return text;
    }
};

// Saves again unchanged, changes and deletes the lists between lookups, with other macro
// calls of every argument size in between, and checks every answer against the model.
TEST_F(CityMacro, AnswersStayRightAsListsAreSavedChangedAndDeleted) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    const std::string paths[2] = {Dir + "first.ini", Dir + "second.ini"};
    Write(MainIni, "[Files]\r\na=" + paths[0] + "\r\nb=" + paths[1] + "\r\n");
    std::mt19937 random(20261212);
    TCityModel model;
    auto newCities = [&](int file) {
        std::map<std::string, std::string> cities;
        const int count = 5 + int(random() % 40);
        for (int i = 0; i < count; ++i) {
            const std::string net = "2:50" + std::to_string(10 + random() % 20);
            const std::string key = random() % 2 ? net : net + "/" + std::to_string(random() % 30);
            cities[key] = "Town" + std::to_string(file) + "n" + std::to_string(random() % 1000);
        }
        if (random() % 3 == 0) cities["2"] = "Zone" + std::to_string(file);
        return cities;
    };
    // Each save moves the file's time on, so the plug-in sees a new stamp every time.
    int clock[2] = {0, 0};
    auto save = [&](int file) {
        Write(paths[file], TCityModel::Text(model.Files[file]));
        clock[file] += 10;
        Touch(paths[file], clock[file]);
        model.Files[file].Present = true;
    };
    for (int file = 0; file < 2; ++file) {
        model.Files[file].Cities = newCities(file);
        save(file);
    }

    std::vector<std::string> addresses;
    for (int net = 5005; net < 5035; ++net)
        for (const char* tail : {"", "/1", "/7.3", "/29", "/15.1"})
            addresses.push_back("2:" + std::to_string(net) + std::string(tail));
    addresses.push_back("3:1/1");

    const std::string version = plugin.Macro("VEKMACROVERSION", {});
    int saves = 0, changes = 0, deletions = 0;
    for (int round = 0; round < 60; ++round) {
        const int file = int(random() % 2);
        switch (random() % 4) {
        case 0:
        case 1:
            save(file);  // the same lines again
            ++saves;
            break;
        case 2:
            model.Files[file].Cities = newCities(file);
            save(file);
            ++changes;
            break;
        case 3:
            DeleteFileA(paths[file].c_str());
            model.Files[file].Present = false;
            ++deletions;
            break;
        }
        // Other macros allocate and free between the lookups.
        for (size_t size :
             {size_t(0), size_t(1), size_t(17), size_t(4096), size_t(100000), size_t(random() % 300000)}) {
            const std::string text(size, char('a' + random() % 26));
            EXPECT_EQ(plugin.Macro("FIDO", {text}), size ? text : "<none>");
            const std::string swatch = plugin.Macro("SWATCH", {text});
            EXPECT_EQ(swatch.size(), 4u);
            EXPECT_EQ(swatch[0], '@');
        }
        EXPECT_EQ(plugin.Macro("VEKMACROVERSION", {}), version);
        for (const std::string& address : addresses)
            ASSERT_EQ(plugin.Macro("CITY", {address}), model.Answer(address)) << "round " << round << ": " << address;
    }
    EXPECT_GT(saves, 10);
    EXPECT_GT(changes, 5);
    EXPECT_GT(deletions, 5);
}

}  // namespace
