// SWATCH, FIDO and CITY through the real plug-in.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>

#include "support/PluginHarness.h"

namespace {

TEST(SwatchMacro, InternetTimeOfMailDates) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    struct Row {
        std::string Date, Beats;
    } rows[] = {
        {"Tue, 08 Dec 2026 00:00:00 GMT", "@041"},
        {"Tue, 08 Dec 2026 12:00:00 GMT", "@541"},
        {"Tue, 08 Dec 2026 22:59:59 GMT", "@999"},
        {"Tue, 08 Dec 2026 23:00:00 GMT", "@000"},
        {"Wed, 09 Dec 2026 00:00:00 +0100", "@000"},
        {"Tue, 08 Dec 2026 07:08:43 +0300", "@214"},
        {" \tTue, 08 Dec 2026 07:08:43 +0300\t ", "@214"},
        {"8 Dec 02 23:15:00 EST", "@218"},
        {"Tue, 08 Dec 2026 07:08 +0300", "@041"},
        {"Tue, 08 Dec 2026", "@041"},
        {"", "@041"},
        {"not a date", "@041"},
        {std::string(1 << 20, ' ') + "Tue, 08 Dec 2026 12:00:00 GMT", "@541"},
    };
    for (const Row& row : rows) {
        auto r = plugin.Exec("swatch", {row.Date});
        EXPECT_EQ(r.Code, MacroHandled) << row.Date.substr(0, 40);
        EXPECT_EQ(r.Result.ResultText, row.Beats) << row.Date.substr(0, 40);
    }
}

TEST(SwatchMacro, WithoutArgumentTellsTheCurrentInternetTime) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    auto beatsNow = [] {
        SYSTEMTIME utc;
        GetSystemTime(&utc);
        const int seconds = (utc.wHour * 3600 + utc.wMinute * 60 + utc.wSecond + 3600) % 86400;
        return static_cast<int>(seconds * 1000LL / 86400);
    };
    const int before = beatsNow();
    auto r = plugin.Exec("SWATCH", {});
    const int after = beatsNow();
    EXPECT_EQ(r.Args.Calls, (std::vector<std::string>{"count"}));
    ASSERT_EQ(r.Result.ResultText.size(), 4u);
    ASSERT_EQ(r.Result.ResultText[0], '@');
    const int beats = std::atoi(r.Result.ResultText.c_str() + 1);
    EXPECT_TRUE(beats == before || beats == after) << r.Result.ResultText << " between " << before << " and " << after;
}

TEST(FidoMacro, GatewayAddressesBecomeFtnAddresses) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    struct Row {
        std::string Address, Expected;
    } rows[] = {
        {"Some.User@p4.f123.n5020.z2.fidonet.org", "2:5020/123.4"},
        {"Some.User@f123.n5020.z2.fidonet.org", "2:5020/123"},
        {"p0.f123.n5020.z2.fidonet.org", "2:5020/123.0"},
        {"Some User <Some.User@f123.n5020.z2.fidonet.org>", "2:5020/123"},
        {"f123.n5020.fidonet.org", ":/123"},
        {"Some.User@P4.F123.N5020.Z2.fidonet.org", "<none>"},
        {"Some.User@p4.f123.n5020.z2.FIDONET.ORG", "Some.User@p4.f123.n5020.z2.FIDONET.ORG"},
        {"someone@mail.example.org", "someone@mail.example.org"},
        {"2:5020/123.4", "2:5020/123.4"},
        {"", "<none>"},
    };
    for (const Row& row : rows) EXPECT_EQ(plugin.Macro("FIDO", {row.Address}), row.Expected) << row.Address;
    EXPECT_EQ(plugin.Macro("FIDO", {}), "<none>");
}

// The plug-in reads TBPvekMacro.ini beside itself; each test writes its own.
class CityMacro : public ::testing::Test {
protected:
    std::string MainIni = BinDir() + "TBPvekMacro.ini";
    std::string Dir = BinDir() + "city-e2e\\";

    void SetUp() override {
        CreateDirectoryA(Dir.c_str(), nullptr);
        Write(Dir + "first.ini", "[City]\r\n2:5020=Moscow\r\nd.t=Somewhere ; main office\r\nh.d.t=Host town\r\n"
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
        {"2:5020/123.4", "Moscow"}, {"2:5020/1", "Moscow"},   {"2:5020", "Moscow"},
        // Shortening works on separators: 2:50 falls back to 2, never to 2:5020.
        {"2:50", "Europe"},         {"2:5030/1", "Europe"},   {"x.y@h.d.t", "Host town"},
        {"x.y@a.d.t", "Somewhere"}, {"H.D.T", "Host town"},   {"Some User <x.y@a.d.t>", "<none>"},
        {"same", "Berlin"},         {"1:261/2", "<none>"},    {"", "<none>"},
        {"2:5020/1@fidonet", "<none>"}, {std::string(1 << 20, '.'), "<none>"},
        {std::string(1 << 20, 'a') + "@d.t", "Somewhere"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(plugin.Macro("CITY", {row.Address}), row.City) << row.Address.substr(0, 40);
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

}  // namespace
