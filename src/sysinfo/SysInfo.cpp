/*
 * Expands a SYSINFO pattern. ExpandSysInfo looks for each token group's prefix in the text, asks
 * the sources only for the groups present, and writes each value into its token's slot in a
 * table-sized array, leaving the other slots empty. ReplaceTokens then substitutes the values: in
 * one pass when that gives the same text as the in-order passes of ReplaceTokensInOrder, and with
 * those passes otherwise. On Windows that is not desktop Windows, the version, build and service
 * pack tokens are dropped.
 */
#include "sysinfo/SysInfo.h"

#include <cstring>

#include "version/DllVer.h"

const char* const DefaultSysInfoPattern =
    "Windows #wn #wai/#wma.#wmi build #wbd #was (#ud days #uh:#um:#us) on #cjn #cpm #cpn";
// The default used for Windows that is not desktop Windows: it has no version numbers, build or
// service pack.
const char* const ShortSysInfoPattern = "Windows #wn #wai (#ud days #uh:#um:#us) on #cjn #cpm #cpn";
const std::string SysInfoVersionPattern = std::string("#vma.#vmi.#vad.#vbd ") + OwnVersionMark;

namespace {

// Where each value goes, found by the token's text.
constexpr int WinName = SysInfoTokenIndex("#wn"), WinEdition = SysInfoTokenIndex("#wai"),
              WinMajor = SysInfoTokenIndex("#wma"), WinMinor = SysInfoTokenIndex("#wmi"),
              WinBuild = SysInfoTokenIndex("#wbd"), WinServicePack = SysInfoTokenIndex("#was"),
              WinCodeName = SysInfoTokenIndex("#wcn"), WinEditionAbbr = SysInfoTokenIndex("#wsi");
constexpr int UpDays = SysInfoTokenIndex("#ud"), UpHours = SysInfoTokenIndex("#uh"),
              UpMinutes = SysInfoTokenIndex("#um"), UpSeconds = SysInfoTokenIndex("#us");
constexpr int CpuCount = SysInfoTokenIndex("#cn"), CpuCountWord = SysInfoTokenIndex("#cjn"),
              CpuManufacturer = SysInfoTokenIndex("#cpm"), CpuName = SysInfoTokenIndex("#cpn"),
              CpuCodeName = SysInfoTokenIndex("#ccd"), CpuSpeed = SysInfoTokenIndex("#cs"),
              CpuBrand = SysInfoTokenIndex("#cin"), CpuModelNumber = SysInfoTokenIndex("#cfs");
constexpr int HotFixCount = SysInfoTokenIndex("#hfc"), HotFixList = SysInfoTokenIndex("#hfl");
constexpr int InstallDate = SysInfoTokenIndex("#id"), OwnVersion = SysInfoTokenIndex("#siv"),
              InstallAge = SysInfoTokenIndex("#lt");
constexpr int MemoryInstalled = SysInfoTokenIndex("#mt"), MemoryAvailable = SysInfoTokenIndex("#ma"),
              MemoryLoad = SysInfoTokenIndex("#ml");
constexpr int GraphicsAdapter = SysInfoTokenIndex("#gn"), GraphicsMode = SysInfoTokenIndex("#gr"),
              GraphicsRefresh = SysInfoTokenIndex("#gf"), GraphicsMonitors = SysInfoTokenIndex("#gc");
constexpr int DisksTotal = SysInfoTokenIndex("#dt"), DisksFree = SysInfoTokenIndex("#df");
constexpr int TokenCount = SysInfoTokenCount;

const char* const* const Tokens = SysInfoTokens;

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void DeleteFirst(std::string& text, const char* token) {
    // Only the first occurrence goes, so a second "#wbd" in a custom pattern is still replaced
    // later.
    const size_t at = text.find(token);
    if (at != std::string::npos) text.erase(at, std::strlen(token));
}

void FillWindows(const TWinVer& w, std::string* values) {
    values[WinName] = w.Name;
    values[WinEdition] = w.Edition;
    values[WinMajor] = std::to_string(w.MajorVersion);
    values[WinMinor] = std::to_string(w.MinorVersion);
    values[WinBuild] = std::to_string(w.BuildNumber);
    values[WinServicePack] = w.ServicePack;
    values[WinCodeName] = w.CodeName;
    values[WinEditionAbbr] = w.EditionAbbr;
}

void FillUptime(const TUptime& u, std::string* values) {
    values[UpDays] = std::to_string(u.Days);
    values[UpHours] = std::to_string(u.Hours);
    values[UpMinutes] = std::to_string(u.Minutes);
    values[UpSeconds] = std::to_string(u.Seconds);
}

void FillCpu(const TCPU& c, std::string* values) {
    values[CpuCount] = std::to_string(c.ProcessorCount);
    // The word follows the count, so a count of 4 gives "Quadro".
    values[CpuCountWord] = ProcessorCountWord(c.ProcessorCount);
    values[CpuManufacturer] = c.Info.Manufacturer;
    values[CpuName] = c.Info.Name;
    values[CpuCodeName] = c.Info.CodeName;
    values[CpuSpeed] = c.Speed.SpeedText;
    values[CpuBrand] = c.Info.BrandString;
    values[CpuModelNumber] = c.Info.ModelNumber;
}

void FillMemory(const TMemory& m, std::string* values) {
    values[MemoryInstalled] = m.Installed;
    values[MemoryAvailable] = m.Available;
    values[MemoryLoad] = m.Load;
}

void FillGraphics(const TGraphics& g, std::string* values) {
    values[GraphicsAdapter] = g.Adapter;
    values[GraphicsMode] = g.Mode;
    values[GraphicsRefresh] = g.Refresh;
    values[GraphicsMonitors] = g.Monitors;
}

void FillDisks(const TDisks& d, std::string* values) {
    values[DisksTotal] = d.Total;
    values[DisksFree] = d.Free;
}

// The character after the first "#id" chooses the format and is taken out of
// the text; a blank or the end of the text means the full format.
char TakeInstallDateSelector(std::string& text) {
    // Called only when "#id" is present, so find never gives npos here. Example: "#idd today"
    // gives 'd' and leaves "#id today", while "#id today" gives 'f' and is left unchanged. Only
    // the first "#id" loses its selector.
    const size_t after = text.find("#id") + 3;
    if (after >= text.size() || text[after] == ' ') return 'f';
    const char selector = text[after];
    text.erase(after, 1);
    return selector;
}

// The token that starts at text[at], or TokenCount. No token begins another,
// so at most one matches; only tokens with the same second letter are compared.
int TokenAt(const std::string& text, size_t at) {
    // Every token is at least three characters long, so a '#' with fewer characters after it
    // starts none.
    if (at + 2 >= text.size()) return TokenCount;
    const char second = text[at + 1];
    const size_t left = text.size() - at;
    for (int i = 0; i < TokenCount; ++i) {
        const char* token = Tokens[i];
        if (token[1] != second) continue;
        const size_t length = std::strlen(token);
        // The length <= left test keeps memcmp inside the text for a four-character token near the
        // end.
        if (length <= left && std::memcmp(text.data() + at, token, length) == 0) return i;
    }
    return TokenCount;
}

// All tokens at once, in one pass. Equal to the passes in table order as long as
// no replacement can bring a token in: no value holds "#", and no "#" stands
// within a token's length before a replaced token. False (text untouched) otherwise.
bool ReplaceAllAtOnce(std::string& text, const std::string* values) {
    // A '#' in any value, used or not, forces the in-order passes, because such a value could form
    // a token that a later pass would replace.
    for (int i = 0; i < TokenCount; ++i)
        if (values[i].find('#') != std::string::npos) return false;
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
        const int token = TokenAt(text, at);
        // A '#' that starts no token stays in the text and is copied with the next stretch.
        if (token == TokenCount) continue;
        out.append(text, from, at - from);
        // Values hold no '#', so a '#' among the last three bytes of out comes from the text.
        // Since tokens are up to four characters, that '#' and the start of the value could form a
        // token that the in-order passes would replace: in "#c#cn", a "#cn" value starting with
        // "pm" would give "#cpm". Such text takes the in-order passes instead.
        for (size_t back = 1; back <= 3 && back <= out.size(); ++back)
            if (out[out.size() - back] == '#') return false;
        out += values[token];
        from = at + std::strlen(Tokens[token]);
        // Scanning resumes right after the token, so the inserted value is never searched.
        at = from - 1;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
    // Example: "Windows #wn #wai" with the values "11" and "Pro" becomes "Windows 11 Pro" in one
    // pass.
    return true;
}

}  // namespace

std::string ProcessorCountWord(uint8_t count) {
    // "Quadro", "Penta", "Sexta" as they are: kept on purpose: stored signatures may rely on it.
    static const char* const words[] = {"Solo", "Dual", "Trio", "Quadro", "Penta", "Sexta"};
    // Counts 1 to 6 index the words; 0 and 7 to 255 give "Multi".
    if (count >= 1 && count <= 6) return words[count - 1];
    return "Multi";
}

void ReplaceEvery(std::string& text, const char* token, const std::string& value) {
    size_t at = text.find(token);
    // When there is no occurrence, text is left as it is and not copied.
    if (at == std::string::npos) return;
    const size_t length = std::strlen(token);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // The search resumes at from, just past the replaced token in the original text. So "#ud/#ud"
    // with "3" gives "3/3", and a value that holds the token is not expanded again.
    for (; at != std::string::npos; at = text.find(token, from)) {
        out.append(text, from, at - from).append(value);
        from = at + length;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

void ReplaceTokensInOrder(std::string& text, const std::string* values) {
    // Each pass runs over the text as the earlier passes left it, so a value holding a later token
    // has that token replaced too.
    for (int i = 0; i < TokenCount; ++i) ReplaceEvery(text, Tokens[i], values[i]);
}

void ReplaceTokens(std::string& text, const std::string* values) {
    if (!ReplaceAllAtOnce(text, values)) ReplaceTokensInOrder(text, values);
}

std::string ExpandSysInfo(const std::string& pattern, TSysInfoSources& sources) {
    const bool isDefault = pattern.empty();
    // An empty pattern means the default one, which may be swapped for the short one below.
    std::string text = isDefault ? DefaultSysInfoPattern : pattern;
    std::string values[TokenCount];

    // Uptime needs IsNT from the Windows record, so either group reads that record.
    if (Has(text, "#w") || Has(text, "#u")) {
        const TWinVer windows = sources.GetWinVer();
        // A custom pattern loses only the first of each of these four tokens; any further ones are
        // replaced by their values like the rest.
        if (!windows.IsDesktopWindows) {
            if (isDefault)
                text = ShortSysInfoPattern;
            else
                for (const char* token : {"#wma", "#wmi", "#wbd", "#was"}) DeleteFirst(text, token);
        }
        FillWindows(windows, values);
        // Checked after the swap; the short pattern still holds the uptime tokens.
        if (Has(text, "#u")) FillUptime(sources.GetUptime(windows.IsNT), values);
    }
    // This is only a prefix test: any "#c" in the text, token or not, reads the CPU.
    if (Has(text, "#c")) FillCpu(sources.GetCPU(), values);
    if (Has(text, "#hf")) {
        const THotFix fixes = sources.GetHotFixes();
        values[HotFixCount] = std::to_string(fixes.Count);
        values[HotFixList] = fixes.List;
    }
    // The selector is taken out before replacement, so "#idd" becomes just the date in the 'd'
    // format.
    if (Has(text, "#id")) values[InstallDate] = sources.InstallDateText(TakeInstallDateSelector(text));
    if (Has(text, "#siv")) values[OwnVersion] = sources.OwnVersionText(SysInfoVersionPattern);
    if (Has(text, "#lt")) values[InstallAge] = sources.InstallAgeText();
    if (Has(text, "#m")) FillMemory(sources.GetMemory(), values);
    if (Has(text, "#g")) FillGraphics(sources.GetGraphics(), values);
    if (Has(text, "#d")) FillDisks(sources.GetDisks(), values);

    // Each token's group prefix is part of the token itself, so every token in the text has had
    // its group's values gathered.
    ReplaceTokens(text, values);
    return text;
}
