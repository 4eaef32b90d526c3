// A host that lies to the real plug-in: argument lengths that a 32-bit process cannot
// hold, lengths that change between the length query and the copy, name lengths beyond
// the name. Every call must come back with "<none>" or the true text, never a crash.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "plugin/Dispatch.h"
#include "support/PluginHarness.h"

namespace {

using Strings = std::vector<std::string>;

struct TLyingCall {
    int32_t Code = 0;
    TFakeProvider Result, Args;
};

// One call whose argument provider reports argument `lying` with `length` bytes.
void Call(const TPluginHarness& plugin, const std::string& macro, const Strings& args, int lying, int32_t length,
          TLyingCall& call) {
    call.Args.Args = args;
    call.Args.SkewOnly = lying;
    call.Args.LengthSkew = static_cast<int32_t>(static_cast<int64_t>(length) -
                                                static_cast<int64_t>(args[static_cast<size_t>(lying)].size()));
    call.Args.Calls.reserve(16);
    call.Code = plugin.Proc<TBP_ExecMacroProc>("TBP_ExecMacro")(macro.data(), static_cast<int32_t>(macro.size()),
                                                                &call.Result, &call.Args);
}

TEST(LyingHost, ALengthThatCannotBeHeldGivesNone) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    struct Row {
        std::string Macro;
        Strings Args;
        int Lying;
    } rows[] = {
        {"SWATCH", {"Tue, 08 Dec 2026 12:00:00 GMT"}, 0},
        {"SYSINFO", {"#wn"}, 0},
        {"PVER", {"C:\\windows\\system32\\kernel32.dll", "#vma"}, 0},
        {"PVER", {"C:\\windows\\system32\\kernel32.dll", "#vma"}, 1},
        {"CITY", {"2:5020/1"}, 0},
        {"FIDO", {"Some.User@f123.n5020.z2.fidonet.org"}, 0},
    };
    // About 2 GB is more than a 32-bit process can ever hold; the rest are beyond any
    // argument a template has.
    const int32_t lengths[] = {INT32_MAX, INT32_MAX - 1, 0x7FFFFFF0, 0x40000000, MaxArgumentLength + 1};
    for (const Row& row : rows) {
        for (const int32_t length : lengths) {
            TLyingCall call;
            Call(plugin, row.Macro, row.Args, row.Lying, length, call);
            const std::string label =
                row.Macro + " argument " + std::to_string(row.Lying) + " of " + std::to_string(length) + " bytes";
            EXPECT_EQ(call.Code, MacroHandled) << label;
            EXPECT_EQ(call.Result.ResultCalls, 1) << label;
            EXPECT_EQ(call.Result.ResultCode, MacroHandled) << label;
            EXPECT_EQ(call.Result.ResultText, "<none>") << label;
            EXPECT_EQ(call.Args.AddRefs, 1) << label;
            EXPECT_EQ(call.Args.Releases, 1) << label;
            EXPECT_EQ(call.Result.Releases, 1) << label;
        }
    }
    // And the plug-in still answers afterwards.
    EXPECT_EQ(plugin.Macro("FIDO", {"Some.User@f123.n5020.z2.fidonet.org"}), "2:5020/123");
}

// Reserves the free address space of the process in blocks no smaller than
// `smallest`, so that no allocation that large can be met until it is released.
class TAddressSpaceHog {
public:
    explicit TAddressSpaceHog(size_t smallest) {
        for (size_t block = size_t(1) << 30; block >= smallest; block /= 2)
            while (void* p = VirtualAlloc(nullptr, block, MEM_RESERVE, PAGE_NOACCESS)) Blocks.push_back(p);
    }
    ~TAddressSpaceHog() { Release(); }
    void Release() {
        for (void* p : Blocks) VirtualFree(p, 0, MEM_RELEASE);
        Blocks.clear();
    }
    size_t Count() const { return Blocks.size(); }

private:
    std::vector<void*> Blocks;
};

TEST(LyingHost, AnAllocationThatReallyFailsGivesNone) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    const Strings args = {"Some.User@f123.n5020.z2.fidonet.org"};
    // The longest length the plug-in takes, with the process's address space used up,
    // so that the allocation itself fails inside the plug-in.
    TLyingCall starved;
    {
        TAddressSpaceHog hog(4 << 20);
        Call(plugin, "FIDO", args, 0, MaxArgumentLength, starved);
        void* big = VirtualAlloc(nullptr, MaxArgumentLength, MEM_RESERVE, PAGE_NOACCESS);
        const bool starvedForReal = big == nullptr;
        if (big) VirtualFree(big, 0, MEM_RELEASE);
        hog.Release();
        ASSERT_TRUE(starvedForReal) << "the address space was not used up";
    }
    EXPECT_EQ(starved.Code, MacroHandled);
    EXPECT_EQ(starved.Result.ResultCalls, 1);
    EXPECT_EQ(starved.Result.ResultText, "<none>");
    EXPECT_EQ(starved.Args.Releases, 1);

    // With the memory back, the same lie costs the plug-in the allocation and no more:
    // the host copies the true text and says so.
    TLyingCall fed;
    Call(plugin, "FIDO", args, 0, MaxArgumentLength, fed);
    EXPECT_EQ(fed.Result.ResultText, "2:5020/123");
    EXPECT_EQ(fed.Args.Calls.back(), "copy 0 " + std::to_string(MaxArgumentLength));
}

TEST(LyingHost, LengthsThatChangeBetweenQueryAndCopyAreClamped) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    struct Row {
        int32_t LengthSkew, CopySkew;
        std::string Text;
    } rows[] = {
        {0, 1000, "2:5020/123"},  // claims to have copied more than the buffer
        {0, INT32_MAX, "2:5020/123"},  // claims the most it can
        {0, -50, "<none>"},  // a negative copy count
        {0, INT32_MIN, "<none>"},  // the most negative one
        {-1000, 0, "<none>"},  // a negative length: nothing to read
        {INT32_MIN, 0, "<none>"},  //
        {5, 0, "2:5020/123"},  // longer than the text it then copies
        {-10, 0, "Some.User@f123.n5020.z2.f"},  // shorter: the copy is cut to the buffer
    };
    for (const Row& row : rows) {
        TFakeProvider result, args({"Some.User@f123.n5020.z2.fidonet.org"});
        args.LengthSkew = row.LengthSkew;
        args.CopySkew = row.CopySkew;
        const int32_t code = plugin.Proc<TBP_ExecMacroProc>("TBP_ExecMacro")("FIDO", 4, &result, &args);
        EXPECT_EQ(code, MacroHandled) << row.LengthSkew << " " << row.CopySkew;
        EXPECT_EQ(result.ResultText, row.Text) << row.LengthSkew << " " << row.CopySkew;
    }
}

TEST(LyingHost, ANameLengthBeyondTheNameMatchesNothing) {
    TPluginHarness plugin;
    ASSERT_NE(plugin.Module, nullptr);
    for (const int32_t length : {5, 16, 1 << 20, INT32_MAX}) {
        TFakeProvider result, args({"x"});
        const int32_t code = plugin.Proc<TBP_ExecMacroProc>("TBP_ExecMacro")("FIDO", length, &result, &args);
        EXPECT_EQ(code, MacroUnknown) << length;
        EXPECT_EQ(result.ResultText, "<none>") << length;
        EXPECT_TRUE(args.Calls.empty()) << length;
    }
    for (const int32_t length : {0, -1, INT32_MIN}) {
        TFakeProvider result, args({"x"});
        EXPECT_EQ(plugin.Proc<TBP_ExecMacroProc>("TBP_ExecMacro")("FIDO", length, &result, &args), MacroUnknown);
        EXPECT_EQ(result.ResultCalls, 0) << length;
    }
}

}  // namespace
