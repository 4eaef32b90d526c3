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
    const TWinVerReadings& R;
    uint32_t Major, Minor;
    uint8_t ProductType;
    uint16_t Suite;
    std::string Csd;
    bool Is(uint32_t major, uint32_t minor) const { return Major == major && Minor == minor; }
    bool Bit(uint16_t bit) const { return (Suite & bit) != 0; }
};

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
    if (c.Is(5, 0)) v.Name = "2000", v.CodeName = Contains(c.Csd, "Service Pack 1") ? "Asteroid" : "Neptune";
    if (c.Is(5, 1)) {
        v.Name = c.R.Starter > 0 ? "XP Started Edition" : "XP";
        v.CodeName = Contains(c.Csd, "Service Pack 2") ? "Springboard" : "Whistler";
    }
    if (c.Is(5, 2)) {
        v.Name = c.R.ServerR2 > 0 ? "Server 2003 \"R2\"" : "Server 2003";
        v.CodeName = "Whistler .NET";
    }
    if (c.Is(6, 0)) v.Name = c.ProductType == 1 ? "Vista" : "Server 2007", v.CodeName = "Longhorn";
    if (c.Is(6, 1)) v.Name = "Vista", v.CodeName = "Longhorn";
    if (c.Is(6, 2)) v.Name = "Vienna", v.CodeName = "Blackcomb";
    if (c.Major >= 7) v.Name = "Windows NT family", v.CodeName = "Future";
}

void SetEdition(TWinVer& v, const char* edition, const char* abbr) {
    v.Edition = edition;
    v.EditionAbbr = abbr;
}

void ServerEdition(const TNtContext& c, TWinVer& v, TRegistryView& registry) {
    if (c.Is(5, 2)) {
        if (c.Bit(0x0080))
            v.Edition = "DataCenter Edition";
        else if (c.Bit(0x0002))
            v.Edition = "Enterprise Edition";
        else if (c.Suite == 0x0400)
            v.Edition = "Web Edition";
        else
            v.Edition = "Standart Edition";
        if (c.R.Architecture == ArchitectureItanium) {
            v.Edition += " for Itanium-based Systems";
            v.EditionAbbr += " Itanium-based";
        } else if (c.R.Architecture == ArchitectureX64) {
            v.Edition += " x64 Edition";
            v.EditionAbbr += " x64";
        }
    } else if (c.Is(5, 0)) {
        if (c.Bit(0x0080))
            v.Edition = "DataCenter Server";
        else if (c.Bit(0x0002))
            SetEdition(v, "Advanced Server", "AS");
        else
            v.Edition = "Server";
    } else {
        v.Edition = c.Bit(0x0002) ? "Server 4.0, Enterprise Edition" : "Server 4.0";
    }
    if (c.Bit(0x0004)) v.Edition += ", BackOffice Server";
    if (c.Bit(0x0001) || c.Bit(0x0020)) {
        v.Edition += ", Small Business Server";
        if (c.Is(5, 2)) v.CodeName = "Bobcat";
        if (c.Is(6, 0)) v.CodeName = "Cougar";
    }
    // Citrix is asked only when the suite does not already tell.
    if (c.Bit(0x0010) || IsCitrixPresent(registry)) v.Edition += ", Terminal Services";
}

void EditionFromRecord(const TNtContext& c, TWinVer& v, TRegistryView& registry) {
    if (c.ProductType == 1) {
        if (c.Major == 4)
            SetEdition(v, "Workstation 4.0", "WS 4.0");
        else if (c.Suite == 0x0040)
            SetEdition(v, "Embedded", "E");
        else if (c.Suite == 0x0200)
            SetEdition(v, "Home Edition", "HE");
        else {
            SetEdition(v, "Professional", "Pro");
            if (c.Is(5, 2) && c.R.Architecture == ArchitectureX64) {
                v.Name = "XP";
                v.CodeName = "Whistler";
                v.Edition += " x64 Edition";
                v.EditionAbbr += " x64";
            }
        }
    }
    if (c.R.MediaCenter > 0) {
        v.Edition = "Media Center Edition";
        if (c.Major == 5) v.CodeName = "Symphony";
        if (c.Major == 6) v.CodeName = "Slalom";
    }
    if (c.R.TabletPC > 0) {
        v.Edition = "Tablet PC edition";
        if (c.Major == 5) v.CodeName = Contains(c.Csd, "Service Pack 2") ? "Lonestar" : "Mira";
    }
    if (c.ProductType == 3) ServerEdition(c, v, registry);
    if (c.ProductType == 2) SetEdition(v, "Domen Controller", "DC");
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

void IdentifyNt(const TWinVerReadings& r, TRegistryView& registry, TWinVer& v) {
    const TVersionReading& b = r.Basic;
    const bool extended = r.Extended.Ok;
    const TNtContext c{r,
                       b.MajorVersion,
                       b.MinorVersion,
                       extended ? r.Extended.ProductType : uint8_t(0),
                       extended ? r.Extended.SuiteMask : uint16_t(0),
                       ServicePackText(b)};
    NameNt(c, v);
    if (extended)
        EditionFromRecord(c, v, registry);
    else
        EditionFromProductOptions(v, registry);
    StoreNumbers(b, v);
    v.ServicePack = c.Csd;
    if (c.Major == 4 && Contains(c.Csd, "Service Pack 6") &&
        RegKeyOpens(registry, "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009")) {
        // The hotfix makes it 6a; a system that says 6a itself keeps its own text.
        v.ServicePack = TrimBlanks(c.Csd);
        if (v.ServicePack.empty() || v.ServicePack.back() != 'a') v.ServicePack += 'a';
    }
}

void SecondEditionServicePack(TWinVer& v, TRegistryView& registry) {
    std::unique_ptr<TRegKey> key =
        registry.OpenLocalMachine("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ServicePack");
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
        if (minor == 2) return "McKendric";
        return "";
    case 5:
        return "McCallan";
    default:
        return "";
    }
}

}  // namespace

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
        v.Name = "Linux may be.";
        v.CodeName = "Tux Family";
        break;
    }
    return v;
}
