// Times every reader of outside input on adversarial texts of 1 MB and 4 MB and
// prints the ratio: about 4 when the reader is linear, 16 when quadratic. Exits 1
// when a ratio passes the limit. Portable: built as a Windows benchmark and natively
// by the fuzz configuration.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tests/support/FakeProvider.h"
#include "../tools/tbphost/Json.h"
#include "../tools/tbphost/Template.h"
#include "common/Tools.h"
#include "datetime/DateTime.h"
#include "datetime/Swatch.h"
#include "plugin/Dispatch.h"
#include "version/PVer.h"
#include "fido/FidoAddress.h"

namespace {

// Four times the size may cost this much more before the reader counts as not linear.
constexpr double RatioLimit = 8.0;
constexpr size_t Small = 1 << 20, Large = 4 << 20;

// Repeats a piece to at least size bytes, between a head and a tail.
std::string Fill(const std::string& head, const std::string& piece, size_t size, const std::string& tail = "") {
    std::string out = head;
    out.reserve(size + tail.size() + piece.size());
    while (out.size() < size) out += piece;
    return out + tail;
}

class TFixedVersion : public TVersionSource {
public:
    bool ReadVersionInfo(const std::string&, TVersionInfo& info) override {
        info.ProductVersionMS = 0x00010002;
        info.ProductVersionLS = 0x00030004;
        for (std::string& v : info.StringValues) v = "#vma#vepn#vecm";
        return true;
    }
};

class TCoreHandlers : public TMacroHandlers {
public:
    std::string CurrentDateTime() override { return "Tue, 08 Dec 2026 07:08:43 +0300"; }
    std::string Swatch(const std::string& t) override { return FormatSwatchTime(t); }
    std::string SysInfo(const std::string&) override { return {}; }
    std::string PVer(const std::string& path, const std::string& pattern) override {
        return ExpandVersionPattern(Versions, path, pattern);
    }
    std::string City(const std::string&) override { return {}; }
    std::string Fido(const std::string& a) override { return ExtractFtnAddress(a); }
    std::string VersionText() override { return "0.6/5.12"; }

private:
    TFixedVersion Versions;
};

size_t Sink = 0;  // keeps the results alive so the work is not optimised away

std::string Exec(const std::string& macro, std::vector<std::string> args) {
    TCoreHandlers handlers;
    TFakeProvider result, provider(std::move(args));
    ExecMacro(macro.data(), static_cast<int32_t>(macro.size()), &result, &provider, handlers);
    return result.ResultText;
}

tmpl::NameKind Classify(const std::string& name) {
    const std::string upper = tmpl::Upper(name);
    if (upper == "P" || upper == "FIDO") return tmpl::NameKind::Plugin;
    if (upper == "H") return tmpl::NameKind::Host;
    return tmpl::NameKind::None;
}

std::string Template(const std::string& text) {
    const tmpl::Nodes nodes = tmpl::Parse(text, Classify);
    return tmpl::Expand(
        nodes, [](const std::string& n, const std::vector<std::string>& a) { return n + std::to_string(a.size()); },
        [](const std::string& n) { return n; });
}

std::string Json(const std::string& text) {
    try {
        return json::Dump(json::Parse(text));
    } catch (const json::ParseError& e) {
        return e.what();
    }
}

struct TCase {
    const char* Reader;
    const char* Input;
    std::function<std::string(size_t)> Make;
    std::function<std::string(const std::string&)> Run;
};

double Seconds(const TCase& c, size_t size) {
    const std::string input = c.Make(size);
    double best = 1e9;
    for (int i = 0; i < 3 && (i == 0 || best < 0.5); ++i) {
        const auto start = std::chrono::steady_clock::now();
        Sink += c.Run(input).size();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

int main() {
    const std::string suffix = FidoGatewaySuffix;
    auto rfc = [](const std::string& t) { return std::to_string(RfcToUtc(t)); };
    auto fido = [](const std::string& t) { return ExtractFtnAddress(t); };
    auto pver = [](const std::string& t) {
        TFixedVersion v;
        return ExpandVersionPattern(v, "x", t);
    };
    const std::vector<TCase> cases = {
        {"date", "blanks around a date",
         [](size_t n) { return Fill("", " \t", n / 2, "8 Dec 2026 07:08:43 GMT") + std::string(n / 2, ' '); }, rfc},
        {"date", "zeros before the day", [](size_t n) { return Fill("Tue, ", "0", n, "8 Dec 2026 07:08:43 GMT"); },
         rfc},
        {"date", "a long month name", [](size_t n) { return Fill("8 ", "dec", n, " 2026 07:08:43 GMT"); }, rfc},
        {"date", "a long zone", [](size_t n) { return Fill("8 Dec 2026 07:08:43 ", "+0300 ", n); }, rfc},
        {"date", "commas", [](size_t n) { return Fill("", ",", n); }, rfc},
        {"swatch", "a long time text", [](size_t n) { return Fill("8 Dec 2026 ", "07:08:43", n, " GMT"); },
         [](const std::string& t) { return FormatSwatchTime(t); }},
        {"fido", "many point labels", [&](size_t n) { return Fill("a@", "p1.", n, "f2.n3.z4" + suffix); }, fido},
        {"fido", "labels without dots", [&](size_t n) { return Fill("a@", "pfnz", n, suffix); }, fido},
        {"fido", "domains after domains", [&](size_t n) { return Fill("", "@p" + suffix, n); }, fido},
        {"pver", "broken tokens", [](size_t n) { return Fill("", "#v#ve#vm", n); }, pver},
        {"pver", "every token again and again",
         [](size_t n) { return Fill("", "#vma#vmi#vad#vbd#vecn#vefd#vefv#vein#velc#velt#veof#vepn#vepv#vecm", n); },
         pver},
        {"dispatch", "FIDO with a long argument", [&](size_t n) { return Fill("a@", "p1.", n, suffix); },
         [](const std::string& t) { return Exec("FIDO", {t}); }},
        {"dispatch", "PVER with a long pattern", [](size_t n) { return Fill("", "#vma#vepn", n); },
         [](const std::string& t) {
             return Exec("PVER", {"x.exe", t});
         }},
        {"template", "unclosed lists", [](size_t n) { return Fill("", "%P(", n); }, Template},
        {"template", "unclosed lists with arguments", [](size_t n) { return Fill("", "%P(a,", n); }, Template},
        {"template", "unclosed quotes", [](size_t n) { return Fill("", "%P(\"", n); }, Template},
        {"template", "deep lists then text", [](size_t n) { return Fill(Fill("", "%P(", 200), "x,", n); }, Template},
        {"template", "many closed lists", [](size_t n) { return Fill("", "%P(a,\"b\",%H)", n); }, Template},
        {"template", "escapes and unknown names", [](size_t n) { return Fill("", "%%%X%", n); }, Template},
        {"json", "an object of many members",
         [](size_t n) {
             std::string out = "{";
             for (size_t i = 0; out.size() < n; ++i) out += (i ? ",\"" : "\"") + std::to_string(i) + "\":1";
             return out + "}";
         },
         Json},
        {"json", "a long string of escapes", [](size_t n) { return Fill("\"", "\\u00e9\\n", n, "\""); }, Json},
        {"json", "an array of numbers", [](size_t n) { return Fill("[0", ",-1.5e3", n, "]"); }, Json},
        {"json", "deep nesting", [](size_t n) { return Fill("", "[", n); }, Json},
        {"json", "an unterminated string", [](size_t n) { return Fill("\"", "a", n); }, Json},
    };

    bool linear = true;
    std::printf("%-9s %-32s %10s %10s %7s\n", "reader", "input", "1 MB (ms)", "4 MB (ms)", "ratio");
    for (const TCase& c : cases) {
        const double small = Seconds(c, Small);
        // A reader that already needs seconds for 1 MB is not run on 4 MB.
        const double large = small > 2.0 ? small * 1e3 : Seconds(c, Large);
        const double ratio = large / std::max(small, 1e-6);
        // At a few milliseconds caches and page faults say more than the reader.
        const bool ok = ratio <= RatioLimit || large < 0.010;
        linear = linear && ok;
        std::printf("%-9s %-32s %10.2f %10.2f %7.2f%s\n", c.Reader, c.Input, small * 1e3, large * 1e3, ratio,
                    ok ? "" : "  NOT LINEAR");
        std::fflush(stdout);
    }
    std::printf("%s (limit %.0f)\n", linear ? "all readers linear" : "SOME READER IS NOT LINEAR", RatioLimit);
    return linear ? 0 : (Sink == 0 ? 2 : 1);
}
