#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysinfo/Registry.h"

namespace {

class TEmptyKey : public TRegKey {
public:
    std::unique_ptr<TRegKey> OpenSubkey(const std::string&) override { return nullptr; }
    TRegSubkeyListing SubkeyNames() override { return {}; }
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

// Only a value read counts as there: one missing, refused or failed is absent to every
// reader, whatever type and bytes it carries.
TEST(RegValuePresent, OnlyAValueReadCounts) {
    const struct {
        const char* Case;
        uint32_t Status;
        bool Present;
    } rows[] = {
        {"read", 0, true},
        {"missing", RegStatusNotFound, false},
        {"refused", RegStatusAccessDenied, false},
        {"the key deleted meanwhile (ERROR_KEY_DELETED)", 1018, false},
        {"still growing after the retries (ERROR_MORE_DATA)", 234, false},
    };
    for (const auto& row : rows) {
        TRegValue text;
        text.Status = row.Status;
        text.Type = RegTypeString;
        text.Data = std::string("abc\0", 4);
        TRegValue number;
        number.Status = row.Status;
        number.Type = RegTypeDWord;
        number.Data = std::string("\x07\0\0\0", 4);
        EXPECT_EQ(RegValuePresent(text), row.Present) << row.Case;
        std::string read = "unread", shortRead = "unread";
        uint32_t n = 0;
        EXPECT_EQ(RegText(text, read), row.Present) << row.Case;
        EXPECT_EQ(RegShortText(text, 8, shortRead), row.Present) << row.Case;
        EXPECT_EQ(RegDWord(number, n), row.Present) << row.Case;
        EXPECT_EQ(read, row.Present ? "abc" : "unread") << row.Case;
        EXPECT_EQ(shortRead, row.Present ? "abc" : "unread") << row.Case;
        EXPECT_EQ(n, row.Present ? 7u : 0u) << row.Case;
    }
    // A value nobody read is a missing one.
    EXPECT_EQ(TRegValue().Status, RegStatusNotFound);
    EXPECT_FALSE(RegValuePresent(TRegValue()));
}

// The names listed before a listing stopped are walked as those of a complete one.
TEST(SubkeysToWalk, TheNamesListedBeforeAnyStop) {
    using TNames = std::vector<std::string>;
    const struct {
        const char* Case;
        TNames Names;
        uint32_t Status;
    } rows[] = {
        {"to its end", {"KB1", "KB2"}, 0},
        {"none to list", {}, 0},
        {"stopped after one (ERROR_KEY_DELETED)", {"KB1"}, 1018},
        {"stopped on a name too long (ERROR_MORE_DATA)", {"KB1", "KB2"}, 234},
        {"the key's size refused", {}, RegStatusAccessDenied},
    };
    for (const auto& row : rows) {
        TRegSubkeyListing listing;
        listing.Names = row.Names;
        listing.Status = row.Status;
        EXPECT_EQ(SubkeysToWalk(listing), row.Names) << row.Case;
    }
}

}  // namespace
