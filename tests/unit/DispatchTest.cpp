#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "plugin/Dispatch.h"
#include "support/FakeProvider.h"

namespace {

// Records what each handler was given and answers with a fixed shape.
class TRecordingHandlers : public TMacroHandlers {
public:
    std::vector<std::string> Seen;
    std::string Answer = "answer";
    bool Throw = false;

    std::string Note(const std::string& what) {
        Seen.push_back(what);
        if (Throw) throw std::runtime_error("handler failed");
        return Answer;
    }
    std::string CurrentDateTime() override {
        Seen.push_back("now");
        return "Tue, 08 Dec 2026 07:08:43 +0300";
    }
    std::string Swatch(const std::string& t) override { return Note("swatch[" + t + "]"); }
    std::string SysInfo(const std::string& p) override { return Note("sysinfo[" + p + "]"); }
    std::string PVer(const std::string& f, const std::string& p) override { return Note("pver[" + f + "|" + p + "]"); }
    std::string City(const std::string& a) override { return Note("city[" + a + "]"); }
    std::string Fido(const std::string& a) override { return Note("fido[" + a + "]"); }
    std::string VersionText() override { return "1.2/3.4 (Morvil/QTZ)"; }
};

struct TCall {
    TRecordingHandlers Handlers;
    TFakeProvider Result, Args;
    int32_t Code = 0;

    TCall(const std::string& name, std::vector<std::string> args, int32_t nameLength = -1) : Args(std::move(args)) {
        Code = ExecMacro(name.data(), nameLength < 0 ? static_cast<int32_t>(name.size()) : nameLength, &Result, &Args,
                         Handlers);
    }
};

using Strings = std::vector<std::string>;

TEST(CopyToHostBuffer, FollowsTheLengthThenCopyConvention) {
    const std::string name = "vek Diveri";
    char buffer[16];
    auto fill = [&] { std::memset(buffer, '#', sizeof buffer); };

    EXPECT_EQ(CopyToHostBuffer(name, nullptr, 0, nullptr), 10);
    EXPECT_EQ(CopyToHostBuffer(name, nullptr, 100, nullptr), 10);

    fill();
    EXPECT_EQ(CopyToHostBuffer(name, buffer, 4, nullptr), 4);
    EXPECT_EQ(std::string(buffer, 5), "vek #");

    fill();
    EXPECT_EQ(CopyToHostBuffer(name, buffer, 16, nullptr), 10);
    EXPECT_EQ(std::string(buffer, 11), "vek Diveri#") << "no terminating zero";

    fill();
    EXPECT_EQ(CopyToHostBuffer(name, buffer, -1, nullptr), 10);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(CopyToHostBuffer(name, buffer, 0, nullptr), 0);
    EXPECT_EQ(CopyToHostBuffer("", buffer, 16, nullptr), 0);
}

TEST(CopyToHostBuffer, AnUnwritableBufferYieldsZeroAndIsNotTouched) {
    char buffer[16] = {};
    size_t asked = 0;
    static size_t* askedPtr;
    askedPtr = &asked;
    auto refuse = [](void*, size_t n) noexcept {
        *askedPtr = n;
        return false;
    };
    EXPECT_EQ(CopyToHostBuffer("vek Diveri", buffer, 16, refuse), 0);
    EXPECT_EQ(asked, 10u) << "only the bytes to be written are probed";
    EXPECT_EQ(buffer[0], 0);
}

TEST(ExecMacro, NamesFoldOnlyAsciiLetters) {
    struct Row {
        std::string Name;
        int32_t Length;
        int32_t Code;
    } rows[] = {
        {"pver", -1, MacroHandled},
        {"Pver", -1, MacroHandled},
        {"PVER", -1, MacroHandled},
        {"pVeR", -1, MacroHandled},
        {"PVER ", -1, MacroUnknown},
        {"PVER", 3, MacroUnknown},
        {"vekMacroVersion", -1, MacroHandled},
        {"SysInfo", -1, MacroHandled},
        {"city", -1, MacroHandled},
        {"fido", -1, MacroHandled},
        {"swatch", -1, MacroHandled},
        {"SWATCH2", -1, MacroUnknown},
        {"\xF0VER", -1, MacroUnknown},
        {"PVE\xD2", -1, MacroUnknown},
        {"", -1, MacroUnknown},
    };
    for (const Row& row : rows) {
        TCall call(row.Name, {"C:\\x.exe"}, row.Length);
        EXPECT_EQ(call.Code, row.Code) << row.Name << " length " << row.Length;
        if (!row.Name.empty()) {
            EXPECT_EQ(call.Result.ResultCalls, 1) << row.Name;
            EXPECT_EQ(call.Result.ResultCode, row.Code) << row.Name;
        }
    }
}

TEST(ExecMacro, UnknownNameGetsNoneAndMinusTwo) {
    TCall call("NOPE", {"x"});
    EXPECT_EQ(call.Code, -2);
    EXPECT_EQ(call.Result.ResultText, "<none>");
    EXPECT_TRUE(call.Args.Calls.empty());
    EXPECT_EQ(call.Result.AddRefs, 1);
    EXPECT_EQ(call.Result.Releases, 1);
    EXPECT_EQ(call.Args.AddRefs, 1);
    EXPECT_EQ(call.Args.Releases, 1);
}

TEST(ExecMacro, NameLengthZeroOrNegativeNeverSetsAResult) {
    for (int32_t length : {0, -1, -100}) {
        TRecordingHandlers handlers;
        TFakeProvider result, args({"x"});
        EXPECT_EQ(ExecMacro("PVER", length, &result, &args, handlers), MacroUnknown);
        EXPECT_EQ(result.ResultCalls, 0);
        EXPECT_EQ(result.AddRefs, 1);
        EXPECT_EQ(result.Releases, 1);
        EXPECT_EQ(args.Releases, 1);
        EXPECT_TRUE(args.Calls.empty());
    }
}

TEST(ExecMacro, ReadsArgumentsAsEachMacroAsks) {
    struct Row {
        std::string Macro;
        Strings Args;
        Strings Calls;
        Strings Seen;
        std::string Text;
    } rows[] = {
        {"SWATCH", {"Tue, 08 Dec 2026"}, {"count", "len 0", "copy 0 16"}, {"swatch[Tue, 08 Dec 2026]"}, "answer"},
        {"SWATCH", {""}, {"count", "len 0", "copy 0 0"}, {"swatch[]"}, "answer"},
        {"SWATCH", {}, {"count"}, {"now", "swatch[Tue, 08 Dec 2026 07:08:43 +0300]"}, "answer"},
        {"SYSINFO", {}, {"count"}, {"sysinfo[]"}, "answer"},
        {"SYSINFO", {"#wn", "x"}, {"count", "len 0", "copy 0 3"}, {"sysinfo[#wn]"}, "answer"},
        {"PVER", {"a.exe"}, {"count", "len 0", "copy 0 5", "count"}, {"pver[a.exe|]"}, "answer"},
        {"PVER",
         {"a.exe", "#vma"},
         {"count", "len 0", "copy 0 5", "count", "len 1", "copy 1 5"},
         {"pver[a.exe|#vma]"},
         "answer"},
        {"PVER", {"a.exe", "#vma", "z"}, {"count", "len 0", "copy 0 5", "count"}, {"pver[a.exe|]"}, "answer"},
        {"PVER", {"", "#vma"}, {"count", "len 0", "copy 0 0", "count", "len 1", "copy 1 4"}, {}, "<none>"},
        {"PVER", {}, {"count", "count"}, {}, "<none>"},
        {"CITY", {"2:5020/1"}, {"count", "len 0", "copy 0 8"}, {"city[2:5020/1]"}, "answer"},
        {"CITY", {""}, {"count", "len 0", "copy 0 0"}, {}, "<none>"},
        {"CITY", {}, {"count"}, {}, "<none>"},
        {"FIDO", {}, {"count"}, {"fido[]"}, "answer"},
        {"FIDO", {"a@b"}, {"count", "len 0", "copy 0 3"}, {"fido[a@b]"}, "answer"},
        {"VEKMACROVERSION", {"ignored"}, {}, {}, "vek Macro v1.2/3.4 (Morvil/QTZ)"},
    };
    for (const Row& row : rows) {
        TCall call(row.Macro, row.Args);
        const std::string label = row.Macro + " with " + std::to_string(row.Args.size()) + " args";
        EXPECT_EQ(call.Code, MacroHandled) << label;
        EXPECT_EQ(call.Args.Calls, row.Calls) << label;
        EXPECT_EQ(call.Handlers.Seen, row.Seen) << label;
        EXPECT_EQ(call.Result.ResultText, row.Text) << label;
        EXPECT_EQ(call.Result.ResultCode, MacroHandled) << label;
    }
}

TEST(ExecMacro, TheArgumentBufferGrowsAndNeverShrinks) {
    TCall call("PVER", {std::string(300, 'p'), "#vmi!"});
    const Strings expected = {"count", "len 0", "copy 0 300", "count", "len 1", "copy 1 300"};
    EXPECT_EQ(call.Args.Calls, expected);
    EXPECT_EQ(call.Handlers.Seen, Strings{"pver[" + std::string(300, 'p') + "|#vmi!]"});
}

TEST(ExecMacro, AnEmptyHandlerResultBecomesNone) {
    TRecordingHandlers handlers;
    handlers.Answer = "";
    TFakeProvider result, args({"x"});
    EXPECT_EQ(ExecMacro("FIDO", 4, &result, &args, handlers), MacroHandled);
    EXPECT_EQ(result.ResultText, "<none>");
}

TEST(ExecMacro, AFailingHandlerStillAnswersNoneAndReleases) {
    TRecordingHandlers handlers;
    handlers.Throw = true;
    TFakeProvider result, args({"x"});
    EXPECT_EQ(ExecMacro("CITY", 4, &result, &args, handlers), MacroHandled);
    EXPECT_EQ(result.ResultCalls, 1);
    EXPECT_EQ(result.ResultText, "<none>");
    EXPECT_EQ(result.ResultCode, MacroHandled);
    EXPECT_EQ(result.Releases, 1);
    EXPECT_EQ(args.Releases, 1);
}

TEST(ExecMacro, AHostThatOverstatesOrUnderstatesLengthsIsClamped) {
    struct Row {
        int32_t LengthSkew, CopySkew;
        std::string Seen;
    } rows[] = {
        {0, 1000, "fido[abc]"},  // claims to have copied more than it was given
        {0, -50, "fido[]"},  // negative copy count
        {-10, 0, "fido[]"},  // negative length: nothing to read
        {5, 0, "fido[abc]"},  // longer length than the text it then copies
    };
    for (const Row& row : rows) {
        TRecordingHandlers handlers;
        TFakeProvider result, args({"abc"});
        args.LengthSkew = row.LengthSkew;
        args.CopySkew = row.CopySkew;
        EXPECT_EQ(ExecMacro("FIDO", 4, &result, &args, handlers), MacroHandled);
        EXPECT_EQ(handlers.Seen, Strings{row.Seen}) << row.LengthSkew << " " << row.CopySkew;
    }
}

static_assert(noexcept(ExecMacro(nullptr, 0, nullptr, nullptr, std::declval<TMacroHandlers&>())),
              "nothing may leave the dispatcher towards the host");

TEST(ExecMacro, ALengthThatCannotBeHeldGivesNoneAndCallsNoHandler) {
    struct Row {
        std::string Macro;
        Strings Args;
        size_t Lying;  // which argument reports the impossible length
    } rows[] = {
        {"SWATCH", {"Tue, 08 Dec 2026 12:00:00 GMT"}, 0},
        {"SYSINFO", {"#wn"}, 0},
        {"PVER", {"a.exe", "#vma"}, 0},
        {"PVER", {"a.exe", "#vma"}, 1},
        {"CITY", {"2:5020/1"}, 0},
        {"FIDO", {"abc"}, 0},
    };
    const int32_t lengths[] = {INT32_MAX, INT32_MAX - 1, 0x40000000, MaxArgumentLength + 1};
    for (const Row& row : rows) {
        for (const int32_t length : lengths) {
            TRecordingHandlers handlers;
            TFakeProvider result, provider(row.Args);
            provider.LengthSkew = length - static_cast<int32_t>(row.Args[row.Lying].size());
            provider.SkewOnly = static_cast<int>(row.Lying);
            const std::string label =
                row.Macro + " argument " + std::to_string(row.Lying) + " length " + std::to_string(length);
            EXPECT_EQ(ExecMacro(row.Macro.data(), static_cast<int32_t>(row.Macro.size()), &result, &provider, handlers),
                      MacroHandled)
                << label;
            EXPECT_TRUE(handlers.Seen.empty()) << label;
            EXPECT_EQ(result.ResultCalls, 1) << label;
            EXPECT_EQ(result.ResultCode, MacroHandled) << label;
            EXPECT_EQ(result.ResultText, "<none>") << label;
            EXPECT_EQ(provider.AddRefs, 1) << label;
            EXPECT_EQ(provider.Releases, 1) << label;
            const std::string copy = "copy " + std::to_string(row.Lying) + " ";
            for (const std::string& call : provider.Calls)
                EXPECT_NE(call.rfind(copy, 0), 0u) << label << ": the lying argument must not be copied";
            if (row.Lying == 1) {
                EXPECT_EQ(provider.Calls, (Strings{"count", "len 0", "copy 0 5", "count", "len 1"})) << label;
            }
        }
    }
}

TEST(ExecMacro, TheLongestArgumentTakenIsStillRead) {
    TRecordingHandlers handlers;
    TFakeProvider result, args({"abc"});
    args.LengthSkew = MaxArgumentLength - 3;  // the host copies only what it has
    EXPECT_EQ(ExecMacro("FIDO", 4, &result, &args, handlers), MacroHandled);
    EXPECT_EQ(handlers.Seen, Strings{"fido[abc]"});
    EXPECT_EQ(args.Calls.back(), "copy 0 " + std::to_string(MaxArgumentLength));
}

TEST(ExecMacro, SkewsBeyondThirtyTwoBitsSaturateInTheFakeHost) {
    EXPECT_EQ(TFakeProvider::Skewed(3, INT32_MAX), INT32_MAX);
    EXPECT_EQ(TFakeProvider::Skewed(3, INT32_MIN), INT32_MIN + 3);
    EXPECT_EQ(TFakeProvider::Skewed(0, INT32_MIN), INT32_MIN);
    EXPECT_EQ(TFakeProvider::Skewed(5, -2), 3);
}

TEST(ExecMacro, ANameLengthBeyondTheNameIsNeverReadThrough) {
    // Exactly four heap bytes, so that a read past them is a sanitizer finding.
    const std::vector<char> name = {'P', 'V', 'E', 'R'};
    for (const int32_t length : {5, 6, 15, 1 << 20, INT32_MAX}) {
        TRecordingHandlers handlers;
        TFakeProvider result, args({"a.exe"});
        EXPECT_EQ(ExecMacro(name.data(), length, &result, &args, handlers), MacroUnknown) << length;
        EXPECT_EQ(result.ResultText, "<none>") << length;
        EXPECT_TRUE(args.Calls.empty()) << length;
    }
}

TEST(ExecMacro, NullProvidersAreNeitherReferencedNorCalled) {
    TRecordingHandlers handlers;
    EXPECT_EQ(ExecMacro("FIDO", 4, nullptr, nullptr, handlers), MacroHandled);
    EXPECT_EQ(handlers.Seen, Strings{"fido[]"});
    TFakeProvider result;
    EXPECT_EQ(ExecMacro("NOPE", 4, &result, nullptr, handlers), MacroUnknown);
    EXPECT_EQ(result.ResultText, "<none>");
    EXPECT_EQ(result.AddRefs, 1);
    EXPECT_EQ(result.Releases, 1);
}

}  // namespace
