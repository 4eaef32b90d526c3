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

}  // namespace
