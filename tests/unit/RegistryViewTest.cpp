#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysinfo/Registry.h"

namespace {

class TEmptyKey : public TRegKey {
public:
    std::unique_ptr<TRegKey> OpenSubkey(const std::string&) override { return nullptr; }
    std::vector<std::string> SubkeyNames() override { return {}; }
    TRegValue ReadValue(const std::string&) override { return TRegValue(); }
};

constexpr uint32_t Opens = 0, AccessDenied = 5;

const char* ViewName(TRegView view) {
    switch (view) {
    case TRegView::Process:
        return "process";
    case TRegView::Machine64:
        return "64";
    case TRegView::Wow32:
        return "32";
    }
    return "?";
}

TEST(OpenInViews, TheMachinesOwnViewFirstAndThe32BitViewOnlyForAMissingKey) {
    struct TRow {
        const char* Case;
        bool Wow64;
        uint32_t Status64, Status32;  // what each view answers; Opens gives a key
        const char* Asked;
        bool Found;
    };
    const TRow rows[] = {
        {"32-bit Windows: the process's view alone", false, Opens, Opens, "process", true},
        {"WOW64, key in the 64-bit view", true, Opens, Opens, "64", true},
        {"WOW64, key only in the 32-bit view", true, RegStatusNotFound, Opens, "64 32", true},
        {"WOW64, key in neither view", true, RegStatusNotFound, RegStatusNotFound, "64 32", false},
        {"WOW64, the 64-bit key refused: not looked for elsewhere", true, AccessDenied, Opens, "64", false},
    };
    for (const TRow& row : rows) {
        std::string asked;
        const auto key = OpenInViews(row.Wow64, [&](TRegView view) {
            asked += asked.empty() ? ViewName(view) : std::string(" ") + ViewName(view);
            const uint32_t status = view == TRegView::Wow32 ? row.Status32 : row.Status64;
            TRegOpenReading reading;
            if (status == Opens)
                reading.Key = std::make_unique<TEmptyKey>();
            else
                reading.Status = status;
            return reading;
        });
        EXPECT_EQ(asked, row.Asked) << row.Case;
        EXPECT_EQ(key != nullptr, row.Found) << row.Case;
    }
}

const char* RightsName(TRegRights rights) {
    switch (rights) {
    case TRegRights::Read:
        return "read";
    case TRegRights::ReadWithoutNotify:
        return "read-no-notify";
    case TRegRights::QueryValue:
        return "query";
    }
    return "?";
}

TEST(PathBelowRoot, OneLeadingBackslashGoes) {
    const struct {
        std::string Path;
        const char* Below;
    } rows[] = {
        {"\\SOFTWARE\\Microsoft", "SOFTWARE\\Microsoft"},
        {"SOFTWARE\\Microsoft", "SOFTWARE\\Microsoft"},
        {"\\\\SOFTWARE", "\\SOFTWARE"},
        {"\\", ""},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_STREQ(PathBelowRoot(row.Path), row.Below) << row.Path;
}

TEST(OpenWithReadingRights, NarrowerRightsOnlyAfterARefusal) {
    constexpr uint32_t NotFound = 2, BadPath = 161;
    struct TRow {
        const char* Case;
        std::vector<uint32_t> Answers;  // the status of each attempt in turn; Opens gives a key
        const char* Asked;
        bool Found;
        uint32_t Status;  // of the reading returned when nothing opened
    };
    const TRow rows[] = {
        {"read access granted", {Opens}, "read", true, 0},
        {"missing: no other rights tried", {NotFound}, "read", false, NotFound},
        {"another error: no other rights tried", {BadPath}, "read", false, BadPath},
        {"refused, then granted without notify", {AccessDenied, Opens}, "read read-no-notify", true, 0},
        {"refused twice, then the value query alone",
         {AccessDenied, AccessDenied, Opens},
         "read read-no-notify query",
         true,
         0},
        {"refused, then missing", {AccessDenied, NotFound}, "read read-no-notify", false, NotFound},
        {"refused every time",
         {AccessDenied, AccessDenied, AccessDenied},
         "read read-no-notify query",
         false,
         AccessDenied},
    };
    for (const TRow& row : rows) {
        std::string asked;
        size_t attempt = 0;
        const TRegOpenReading reading = OpenWithReadingRights([&](TRegRights rights) {
            asked += asked.empty() ? RightsName(rights) : std::string(" ") + RightsName(rights);
            // An attempt the row does not foresee opens nothing with a status no row uses.
            const uint32_t status = attempt < row.Answers.size() ? row.Answers[attempt] : 9999;
            ++attempt;
            TRegOpenReading r;
            if (status == Opens)
                r.Key = std::make_unique<TEmptyKey>();
            else
                r.Status = status;
            return r;
        });
        EXPECT_EQ(asked, row.Asked) << row.Case;
        EXPECT_EQ(reading.Key != nullptr, row.Found) << row.Case;
        if (!row.Found) {
            EXPECT_EQ(reading.Status, row.Status) << row.Case;
        }
    }
}

}  // namespace
