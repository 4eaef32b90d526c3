#include "sysinfo/WinVer.h"

#include "common/Tools.h"
#include "sysinfo/Citrix.h"

namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Every occurrence removed in one left-to-right pass; the joined text is not searched again.
std::string RemoveAll(const std::string& text, const std::string& part) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(part, from)) != std::string::npos; from = at + part.size())
        out.append(text, from, at - from);
    return out.append(text, from, std::string::npos);
}

struct TNtContext {
    const TWinVerReadings& Readings;
    uint32_t Major, Minor, Build;  // the true numbers, the build whole
    uint8_t ProductType;
    uint16_t Suite;
    std::string ServicePack;  // the version query's service-pack text
    bool Is(uint32_t major, uint32_t minor) const { return Major == major && Minor == minor; }
    bool AtLeast(uint32_t major, uint32_t minor) const { return Major > major || (Major == major && Minor >= minor); }
    bool Bit(uint16_t bit) const { return (Suite & bit) != 0; }
    bool Desktop() const { return ProductType == ProductWorkstation; }
};

// Names of the versions after Vista, for workstations and for servers.
struct TNameRow {
    uint32_t Major, Minor;
    const char *Desktop, *DesktopCode, *Server, *ServerCode;
};
const TNameRow NameRows[] = {
    {6, 1, "7", "Vienna", "Server 2008 R2", "Server 7"},
    {6, 2, "8", "", "Server 2012", "Server 8"},
    {6, 3, "8.1", "Blue", "Server 2012 R2", "Server Blue"},
};

// 10.0 is one version number for a decade of releases: the build tells them apart.
// Each row holds from its first build up to the next row's.
struct TBuildRow {
    uint32_t FirstBuild;
    const char* Name;
};
const TBuildRow CodeNamesOf10[] = {
    {0, "Threshold 1"},      {10586, "Threshold 2"},  {14393, "Redstone 1"}, {15063, "Redstone 2"},
    {16299, "Redstone 3"},   {17134, "Redstone 4"},   {17763, "Redstone 5"}, {18362, "19H1"},
    {18363, "19H2"},         {19041, "Vibranium"},    {20348, "Iron"},       {22000, "Sun Valley"},
    {22621, "Sun Valley 2"}, {22631, "Sun Valley 3"}, {26100, "Germanium"},
};
const TBuildRow DesktopNamesOf10[] = {{0, "10"}, {22000, "11"}};
const TBuildRow ServerNamesOf10[] = {
    {0, "Server 2016"}, {17763, "Server 2019"}, {20348, "Server 2022"}, {26100, "Server 2025"}};

template <size_t N>
const char* ByBuild(const TBuildRow (&rows)[N], uint32_t build) {
    const char* name = rows[0].Name;
    for (const TBuildRow& row : rows)
        if (build >= row.FirstBuild) name = row.Name;
    return name;
}

// The editions that EditionID names from 6.1 on.
struct TEditionRow {
    const char *Id, *Edition, *Abbr;
};
const TEditionRow EditionRows[] = {
    {"Starter", "Starter", "St"},
    {"HomeBasic", "Home Basic", "HB"},
    {"HomePremium", "Home Premium", "HP"},
    {"Business", "Business", "Bus"},
    {"Ultimate", "Ultimate", "Ult"},
    {"Core", "Home", "Home"},
    {"CoreN", "Home N", "Home N"},
    {"CoreSingleLanguage", "Home Single Language", "Home SL"},
    {"Professional", "Professional", "Pro"},
    {"ProfessionalN", "Professional N", "Pro N"},
    {"ProfessionalWorkstation", "Pro for Workstations", "Pro WS"},
    {"ProfessionalEducation", "Pro Education", "Pro Edu"},
    {"Enterprise", "Enterprise", "Ent"},
    {"EnterpriseN", "Enterprise N", "Ent N"},
    {"EnterpriseS", "Enterprise LTSC", "Ent LTSC"},
    {"IoTEnterprise", "IoT Enterprise", "IoT Ent"},
    {"IoTEnterpriseS", "IoT Enterprise LTSC", "IoT Ent LTSC"},
    {"Education", "Education", "Edu"},
    {"ServerStandard", "Standard", "Std"},
    {"ServerDatacenter", "Datacenter", "Dc"},
    {"ServerEssentials", "Essentials", "Ess"},
    {"ServerWeb", "Web", "Web"},
    {"ServerEnterprise", "Enterprise", "Ent"},
};

const TEditionRow* EditionNamed(const std::string& id) {
    for (const TEditionRow& row : EditionRows)
        if (id == row.Id) return &row;
    return nullptr;
}

// The NT key's short text values that name editions and feature updates; a
// value of another type or longer than the limit counts as missing.
bool ReadEditionText(TRegKey* key, const char* name, std::string& text) {
    return key && RegShortText(key->ReadValue(name), EditionTextLimit, text);
}

void NameNt(const TNtContext& c, TWinVer& v) {
    if (c.Major <= 3) {
        v.Name = "NT 3";
        v.CodeName.clear();
    }
    if (c.Major == 3 && (c.Minor == 50 || c.Minor == 51)) {
        v.Name = "NT 3." + std::to_string(c.Minor);
        v.CodeName = "Daytona";
    }
    if (c.Is(4, 0)) v.Name = "NT", v.CodeName = "Cairo";
    if (c.Is(5, 0)) v.Name = "2000", v.CodeName = Contains(c.ServicePack, "Service Pack 1") ? "Asteroid" : "Neptune";
    if (c.Is(5, 1)) {
        // "Started" (for Starter) kept on purpose: stored signatures may rely on it.
        v.Name = c.Readings.Starter > 0 ? "XP Started Edition" : "XP";
        v.CodeName = Contains(c.ServicePack, "Service Pack 2") ? "Springboard" : "Whistler";
    }
    if (c.Is(5, 2)) {
        v.Name = c.Readings.ServerR2 > 0 ? "Server 2003 \"R2\"" : "Server 2003";
        v.CodeName = "Whistler .NET";
    }
    if (c.Is(6, 0)) v.Name = c.Desktop() ? "Vista" : "Server 2008", v.CodeName = "Longhorn";
    for (const TNameRow& row : NameRows) {
        if (!c.Is(row.Major, row.Minor)) continue;
        v.Name = c.Desktop() ? row.Desktop : row.Server;
        v.CodeName = c.Desktop() ? row.DesktopCode : row.ServerCode;
    }
    if (c.Is(10, 0)) {
        v.Name = c.Desktop() ? ByBuild(DesktopNamesOf10, c.Build) : ByBuild(ServerNamesOf10, c.Build);
        v.CodeName = ByBuild(CodeNamesOf10, c.Build);
    } else if (c.Major >= 7) {
        v.Name = "Windows NT family", v.CodeName = "Future";
    }
}

void SetEdition(TWinVer& v, const char* edition, const char* abbr) {
    v.Edition = edition;
    v.EditionAbbr = abbr;
}

// What a server's suite adds to its edition; the code names of the small
// business editions only where the edition came from the suite.
void AppendServerSuites(const TNtContext& c, TWinVer& v, TRegistryView& registry, bool codeNames) {
    if (c.Bit(SuiteBackOffice)) v.Edition += ", BackOffice Server";
    if (c.Bit(SuiteSmallBusiness) || c.Bit(SuiteSmallBusinessRestricted)) {
        v.Edition += ", Small Business Server";
        if (codeNames && c.Is(5, 2)) v.CodeName = "Bobcat";
        if (codeNames && c.Is(6, 0)) v.CodeName = "Cougar";
    }
    // Citrix is asked only when the suite does not already tell.
    if (c.Bit(SuiteTerminal) || IsCitrixPresent(registry)) v.Edition += ", Terminal Services";
}

void ServerEdition(const TNtContext& c, TWinVer& v, TRegistryView& registry) {
    // "DataCenter" (here and for 2000) kept on purpose: stored signatures may rely on it.
    if (c.Is(5, 2)) {
        if (c.Bit(SuiteDataCenter))
            v.Edition = "DataCenter Edition";
        else if (c.Bit(SuiteEnterprise))
            v.Edition = "Enterprise Edition";
        else if (c.Suite == SuiteBlade)
            v.Edition = "Web Edition";
        else  // "Standart" kept on purpose: stored signatures may rely on it.
            v.Edition = "Standart Edition";
        if (c.Readings.Architecture == ArchitectureItanium) {
            v.Edition += " for Itanium-based Systems";
            v.EditionAbbr += " Itanium-based";
        } else if (c.Readings.Architecture == ArchitectureX64) {
            v.Edition += " x64 Edition";
            v.EditionAbbr += " x64";
        }
    } else if (c.Is(5, 0)) {
        if (c.Bit(SuiteDataCenter))
            v.Edition = "DataCenter Server";
        else if (c.Bit(SuiteEnterprise))
            SetEdition(v, "Advanced Server", "AS");
        else
            v.Edition = "Server";
    } else if (c.Major >= 6) {
        if (c.Bit(SuiteDataCenter))
            SetEdition(v, "Datacenter", "Dc");
        else if (c.Bit(SuiteEnterprise))
            SetEdition(v, "Enterprise", "Ent");
        else
            SetEdition(v, "Standard", "Std");
    } else {
        v.Edition = c.Bit(SuiteEnterprise) ? "Server 4.0, Enterprise Edition" : "Server 4.0";
    }
    AppendServerSuites(c, v, registry, true);
}

// "Domen" kept on purpose: stored signatures may rely on it.
void DomainControllerEdition(TWinVer& v) { SetEdition(v, "Domen Controller", "DC"); }

void EditionFromRecord(const TNtContext& c, TWinVer& v, TRegistryView& registry) {
    if (c.Desktop()) {
        if (c.Major == 4)
            SetEdition(v, "Workstation 4.0", "WS 4.0");
        else if (c.Suite == SuiteEmbeddedNt)
            SetEdition(v, "Embedded", "E");
        else if (c.Suite == SuitePersonal)
            SetEdition(v, "Home Edition", "HE");
        else {
            SetEdition(v, "Professional", "Pro");
            if (c.Is(5, 2) && c.Readings.Architecture == ArchitectureX64) {
                v.Name = "XP";
                v.CodeName = "Whistler";
                v.Edition += " x64 Edition";
                v.EditionAbbr += " x64";
            }
        }
    }
    if (c.Readings.MediaCenter > 0) {
        v.Edition = "Media Center Edition";
        if (c.Major == 5) v.CodeName = "Symphony";
        if (c.Major == 6) v.CodeName = "Slalom";
    }
    if (c.Readings.TabletPC > 0) {
        // The small "edition" kept on purpose: stored signatures may rely on it.
        v.Edition = "Tablet PC edition";
        if (c.Major == 5) v.CodeName = Contains(c.ServicePack, "Service Pack 2") ? "Lonestar" : "Mira";
    }
    if (c.ProductType == ProductServer) ServerEdition(c, v, registry);
    if (c.ProductType == ProductDomainController) DomainControllerEdition(v);
}

// Without the extended record the product options tell the edition; a value
// matches every literal it occurs in, and the last match wins.
void EditionFromProductOptions(TWinVer& v, TRegistryView& registry) {
    std::string type;
    if (!ReadRegText(registry, "\\SYSTEM\\CurrentControlSet\\Control\\ProductOptions", "ProductType", type)) return;
    type = AsciiUpper(type);
    if (type.empty()) return;
    const struct {
        const char *Literal, *Edition, *Abbr;
    } rows[] = {{"AC", "Workstation", "WS"},
                {"WINNT", "Professional", "Pro"},
                {"SERVERNT", "Advanced Server", "AS"},
                {"LANMANNT", "Server", nullptr}};
    for (const auto& row : rows) {
        if (!Contains(row.Literal, type.c_str())) continue;
        v.Edition = row.Edition;
        if (row.Abbr) v.EditionAbbr = row.Abbr;
    }
}

void StoreNumbers(const TVersionReading& b, TWinVer& v) {
    v.MajorVersion = static_cast<int32_t>(b.MajorVersion);
    v.MinorVersion = static_cast<int32_t>(b.MinorVersion);
    v.BuildNumber = static_cast<int32_t>(b.BuildNumber & 0xFFFF);
}

// From 6.1 on, EditionID names the edition whatever the product type, with or
// without the extended record; the metrics and the suite's base edition say
// nothing about these editions, a server's suite additions and a domain
// controller still count.
bool EditionFromEditionId(const TNtContext& c, TWinVer& v, TRegistryView& registry, TRegKey* ntKey) {
    std::string id;
    if (!c.AtLeast(6, 1) || !ReadEditionText(ntKey, "EditionID", id)) return false;
    const TEditionRow* row = EditionNamed(id);
    if (!row) return false;
    SetEdition(v, row->Edition, row->Abbr);
    if (!c.Readings.Extended.Ok) return true;
    if (c.ProductType == ProductServer) AppendServerSuites(c, v, registry, false);
    if (c.ProductType == ProductDomainController) DomainControllerEdition(v);
    return true;
}

// 10.0 without a service pack: the feature update, as "24H2" or, before it had
// that form, as "2009".
std::string FeatureUpdate(TRegKey* ntKey) {
    std::string text;
    if (ReadEditionText(ntKey, "DisplayVersion", text) || ReadEditionText(ntKey, "ReleaseId", text)) return text;
    return "";
}

void IdentifyNt(const TWinVerReadings& r, TRegistryView& registry, TWinVer& v) {
    // The true numbers where ntdll tells them; service pack, product type and
    // suite stay those of the version query.
    const TVersionReading& b = r.Basic;
    const TVersionReading numbers = TrueNtNumbers(r);
    const bool extended = r.Extended.Ok;
    const TNtContext c{r,
                       numbers.MajorVersion,
                       numbers.MinorVersion,
                       numbers.BuildNumber,
                       extended ? r.Extended.ProductType : uint8_t(0),
                       extended ? r.Extended.SuiteMask : uint16_t(0),
                       ServicePackText(b)};
    NameNt(c, v);
    std::unique_ptr<TRegKey> ntKey = c.AtLeast(6, 1) ? registry.OpenLocalMachine(NtCurrentVersionKey) : nullptr;
    if (!EditionFromEditionId(c, v, registry, ntKey.get())) {
        if (extended)
            EditionFromRecord(c, v, registry);
        else
            EditionFromProductOptions(v, registry);
    }
    StoreNumbers(numbers, v);
    v.ServicePack = c.ServicePack;
    if (c.Is(10, 0) && c.ServicePack.empty()) v.ServicePack = FeatureUpdate(ntKey.get());
    if (c.Major == 4 && Contains(c.ServicePack, "Service Pack 6") &&
        RegKeyOpens(registry, std::string(NtCurrentVersionKey) + "\\Hotfix\\Q246009")) {
        // The hotfix makes it 6a; a system that says 6a itself keeps its own text.
        v.ServicePack = TrimBlanks(c.ServicePack);
        if (v.ServicePack.empty() || v.ServicePack.back() != 'a') v.ServicePack += 'a';
    }
}

void SecondEditionServicePack(TWinVer& v, TRegistryView& registry) {
    std::unique_ptr<TRegKey> key =
        registry.OpenLocalMachine(std::string(W9xCurrentVersionKey) + "\\Uninstall\\ServicePack");
    if (!key) return;
    std::string name;
    if (!RegText(key->ReadValue("DisplayName"), name)) {
        v.ServicePack += "Service Pack 1";
        return;
    }
    const size_t at = name.find("Service");
    v.ServicePack += at == std::string::npos ? name : name.substr(at);
    v.ServicePack = RemoveAll(v.ServicePack, "(Remove Only)");
}

void Identify9x(const TWinVerReadings& r, TRegistryView& registry, TWinVer& v) {
    const TVersionReading& b = r.Basic;
    const char letter = b.ServicePackField.size() > 1 ? b.ServicePackField[1] : '\0';
    v.ServicePack.clear();
    if (b.MajorVersion == 4 && b.MinorVersion == 0) {
        v.Name = "95";
        v.CodeName = "Chicago";
        if (letter == 'A') {
            v.Edition = "OSR1";
            v.ServicePack += "Service Pack";
        } else if (letter == 'B' || letter == 'C') {
            v.Edition = "OSR2";
            v.CodeName = "Detroit";
        }
    } else if (b.MajorVersion == 4 && b.MinorVersion == 10) {
        v.Name = "98";
        v.CodeName = "Memphis";
        if (letter == 'A') {
            SetEdition(v, "Second Edition", "SE");
            SecondEditionServicePack(v, registry);
        }
    } else if (b.MajorVersion == 4 && b.MinorVersion == 90) {
        v.Name = "Me";
        v.CodeName = "Georgia";
    }
    StoreNumbers(b, v);
    v.ServicePack = TrimBlanks(ServicePackText(b)) + " " + v.ServicePack;
}

const char* CeCodeName(uint32_t major, uint32_t minor) {
    switch (major) {
    case 2:
        return minor >= 10 ? "Alder" : "Birch";
    case 3:
        return "Cedar";
    case 4:
        if (minor == 0) return "Talisker";
        if (minor == 1) return "Jameson";
        // "McKendric" and "McCallan" kept on purpose: stored signatures may rely on it.
        if (minor == 2) return "McKendric";
        return "";
    case 5:
        return "McCallan";
    default:
        return "";
    }
}

}  // namespace

TVersionReading TrueNtNumbers(const TWinVerReadings& r) {
    TVersionReading numbers = r.Basic;
    if (r.True.Found && r.True.Status == 0) {
        numbers.MajorVersion = r.True.MajorVersion;
        numbers.MinorVersion = r.True.MinorVersion;
        numbers.BuildNumber = r.True.BuildNumber;
    }
    return numbers;
}

std::string ServicePackText(const TVersionReading& reading) {
    return reading.ServicePackField.substr(0, reading.ServicePackField.find('\0'));
}

TWinVer IdentifyWindows(const TWinVerReadings& readings, TRegistryView& registry) {
    TWinVer v;
    const TVersionReading& b = readings.Basic;
    if (!b.Ok) return v;
    v.IsNT = b.PlatformId == PlatformNT;
    switch (b.PlatformId) {
    case PlatformNT:
        IdentifyNt(readings, registry, v);
        break;
    case PlatformWin9x:
        Identify9x(readings, registry, v);
        break;
    case PlatformWin32s:
        v.IsDesktopWindows = false;
        v.Name = "3.1x";
        v.Edition = "(Win32s)";
        v.CodeName = "Janus/SnowBall";
        break;
    case PlatformCE:
        v.IsDesktopWindows = false;
        v.Name = "CE";
        v.CodeName = CeCodeName(b.MajorVersion, b.MinorVersion);
        StoreNumbers(b, v);
        v.ServicePack = ServicePackText(b);
        break;
    default:
        v.IsDesktopWindows = false;
        // The guess with its full stop kept on purpose: stored signatures may rely on it.
        v.Name = "Linux may be.";
        v.CodeName = "Tux Family";
        break;
    }
    return v;
}
