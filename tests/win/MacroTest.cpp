// SWATCH and FIDO through the real plug-in.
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

}  // namespace
