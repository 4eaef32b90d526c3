// The SYSINFO pattern: tokens replaced by facts about the running machine,
// each group of facts gathered only when the pattern mentions it.
#pragma once
#include <iterator>
#include <string>
#include <string_view>

#include "cpu/Cpu.h"
#include "sysinfo/Hardware.h"
#include "sysinfo/HotFix.h"
#include "sysinfo/UpTime.h"
#include "sysinfo/WinVer.h"

extern const char* const DefaultSysInfoPattern;
extern const char* const ShortSysInfoPattern;
// The plug-in's own version as "#siv" shows it.
extern const std::string SysInfoVersionPattern;

// One call per source and expansion at most; each call asks the platform afresh.
class TSysInfoSources {
public:
    virtual ~TSysInfoSources() = default;
    virtual TWinVer GetWinVer() = 0;
    virtual TUptime GetUptime(bool isNT) = 0;
    virtual TCPU GetCPU() = 0;
    virtual THotFix GetHotFixes() = 0;
    // "#id" with its selector, and "#lt": each looks the install date up itself.
    virtual std::string InstallDateText(char selector) = 0;
    virtual std::string InstallAgeText() = 0;
    virtual std::string OwnVersionText(const std::string& pattern) = 0;
    // Memory, graphics and disks: each reads its own group of sources.
    virtual TMemory GetMemory() = 0;
    virtual TGraphics GetGraphics() = 0;
    virtual TDisks GetDisks() = 0;
};

// "Solo" to "Multi"; a count of 0 (a multiple of 256 processors) is "Multi" too.
std::string ProcessorCountWord(uint8_t count);

// Every occurrence of token in text replaced by value, left to right; the
// inserted value is not searched again for the same token.
void ReplaceEvery(std::string& text, const char* token, const std::string& value);

// The tokens, in substitution order: the one table of them. Tokens are only ever added
// at the end, so that a value brings in what it always did.
inline constexpr const char* SysInfoTokens[] = {"#wn", "#wai", "#wma", "#wmi", "#wbd", "#was", "#wcn", "#ud", "#uh",
                                                "#um", "#us", "#cn", "#cjn", "#cpm", "#cpn", "#ccd", "#cs", "#cin",
                                                "#hfc", "#hfl", "#id", "#wsi", "#cfs", "#siv", "#lt",
                                                // Memory, graphics, disks.
                                                "#mt", "#ma", "#ml", "#gn", "#gr", "#gf", "#gc", "#dt", "#df"};
constexpr int SysInfoTokenCount = static_cast<int>(std::size(SysInfoTokens));

// A token's place in the table; naming one that is not there fails to compile where a
// constant is needed.
constexpr int SysInfoTokenIndex(std::string_view token) {
    for (int i = 0; i < SysInfoTokenCount; ++i)
        if (token == SysInfoTokens[i]) return i;
    throw "not a SYSINFO token";
}

// Each token's every occurrence replaced by its value, token after token in
// table order, so that a value is searched by the tokens after its own.
void ReplaceTokensInOrder(std::string& text, const std::string* values);
// The same result, in one pass whenever no replacement can bring a token in.
void ReplaceTokens(std::string& text, const std::string* values);

std::string ExpandSysInfo(const std::string& pattern, TSysInfoSources& sources);
