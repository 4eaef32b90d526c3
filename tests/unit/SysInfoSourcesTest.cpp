#include <gtest/gtest.h>

#include "support/FakeSysInfo.h"
#include "sysinfo/NumWinVer.h"
#include "sysinfo/Sources.h"

namespace {

class TNoCpuSources : public TPlatformSysInfoSources {
public:
    using TPlatformSysInfoSources::TPlatformSysInfoSources;
    TCPU GetCPU() override { return TCPU{}; }
};

struct TRig : TSysInfoFakes {
    TNoCpuSources Sources{Parts(), TOSClass::Nt5x};
};

TEST(SysInfoSources, WholePatternOverPlatformReadings) {
    TRig rig;
    rig.Platform.Readings.Basic.Ok = rig.Platform.Readings.Extended.Ok = true;
    rig.Platform.Readings.Basic.PlatformId = 2;
    rig.Platform.Readings.Basic.MajorVersion = 5;
    rig.Platform.Readings.Basic.MinorVersion = 1;
    rig.Platform.Readings.Basic.BuildNumber = 2600;
    rig.Platform.Readings.Basic.ServicePackField = std::string("Service Pack 3") + std::string(114, '\0');
    rig.Platform.Readings.Extended.ProductType = 1;
    rig.Platform.Uptime.FrequencyOk = true;
    rig.Platform.Uptime.Frequency = 10;
    rig.Platform.Uptime.Counter = 900610;
    rig.Registry.Key("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion").DWord("InstallDate", 86400 * 365);
    rig.Registry.Key("SOFTWARE\\Microsoft\\Updates\\b");
    rig.Registry.Key("SOFTWARE\\Microsoft\\Updates\\A").Text("", "x");
    rig.Clock.Now = {1971, 1, 5, 2, 3, 4, 5, 0};  // 2 days 3:04:05 after the install
    EXPECT_EQ(ExpandSysInfo("", rig.Sources),
              "Windows XP Professional/5.1 build 2600 Service Pack 3 (1 days 1:1:1) on Multi  ");
    EXPECT_EQ(ExpandSysInfo("#hfc #hfl", rig.Sources), "2 [1]: A - x\r\n[2]: B - ");
    EXPECT_GT(rig.Platform.SortKeys, 0);
    EXPECT_EQ(ExpandSysInfo("#ido", rig.Sources), "01/01/1971");
    EXPECT_EQ(ExpandSysInfo("#ids", rig.Sources), "short 1971");
    EXPECT_EQ(ExpandSysInfo("#idl", rig.Sources), "long 1971, time 0");
    EXPECT_EQ(ExpandSysInfo("#id #lt #siv", rig.Sources),
              "01/01/1971, 00:00:00 1 days, 3 hours, 4 minutes, 5 seconds <dll not found>");
    // Under the 9x key nothing is found: both texts are empty.
    TNoCpuSources on9x(rig.Parts(), TOSClass::Windows98);
    EXPECT_EQ(ExpandSysInfo("[#id [#lt]", on9x), "[ []");
}

TEST(SysInfoSources, OneReadingOfTheSystemInformationServesNameAndProcessor) {
    TRig rig;
    TWinVerReadings& r = rig.Platform.Readings;
    r.Basic.Ok = r.Extended.Ok = true;
    r.Basic.PlatformId = 2;
    r.Basic.MajorVersion = 5;
    r.Basic.MinorVersion = 2;
    r.Basic.BuildNumber = 3790;
    r.Extended.ProductType = 1;
    // A 32-bit process on 64-bit Windows: told x86 and 32 processors of 40.
    rig.Platform.System.Process.ProcessorArchitecture = 0;
    rig.Platform.System.Process.NumberOfProcessors = 32;
    rig.Platform.System.HasNative = true;
    rig.Platform.System.Native.ProcessorArchitecture = 9;
    rig.Platform.System.Native.NumberOfProcessors = 40;
    TPlatformSysInfoSources sources(rig.Parts(), TOSClass::Nt5x);
    EXPECT_EQ(ExpandSysInfo("#wn #wai #wsi, #cn #cjn", sources), "XP Professional x64 Edition Pro x64, 40 Multi");
    EXPECT_EQ(rig.Platform.SystemReads, 1);
    ASSERT_EQ(rig.Platform.CpuPlatformsAsked.size(), 1u);
    EXPECT_EQ(rig.Platform.CpuPlatformsAsked[0].ProcessorArchitecture, 0);
    EXPECT_EQ(rig.Platform.CpuPlatformsAsked[0].NumberOfProcessors, 40u);
}

TEST(SysInfoSources, OneReadingOfTheVersionRecordsServesNameAndHotfixes) {
    TRig rig;
    // Windows 10 told 6.2 by the version query: the true version names it and opens the
    // servicing store, whose one installed update is counted.
    TWinVerReadings& r = rig.Platform.Readings;
    r.Basic.Ok = r.Extended.Ok = true;
    r.Basic.PlatformId = r.Extended.PlatformId = 2;
    r.Basic.MajorVersion = r.Extended.MajorVersion = 6;
    r.Basic.MinorVersion = r.Extended.MinorVersion = 2;
    r.Basic.BuildNumber = r.Extended.BuildNumber = 9200;
    r.Extended.ProductType = 1;
    r.True = TTrueVersionReading{true, 0, 10, 0, 19045};
    const std::string package = "Package_for_KB5034441~31bf3856ad364e35~amd64~~10.0.1.0";
    rig.Registry.Key(std::string(ServicingPackagesKey) + "\\" + package).DWord("CurrentState", 0x70);
    rig.Platform.Servicing.Write("C:\\WINDOWS\\servicing\\Packages\\" + package + ".mum",
                                 "<package identifier=\"KB5034441\" releaseType=\"Security Update\">");
    EXPECT_EQ(ExpandSysInfo("#wn #wmi.#wma|#hfc|#hfl", rig.Sources), "10 0.10|1|[1]: KB5034441 - Security Update");
    EXPECT_EQ(rig.Platform.VersionReads, 1);
}

}  // namespace
