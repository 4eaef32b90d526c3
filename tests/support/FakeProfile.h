// The profile functions of a single-byte code page over in-memory files: what the
// platform's section, key-list and by-key reads give for a file's lines. A read that
// a fault plan fails gives nothing, as the platform's reads do when they fail.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "fido/IniSection.h"
#include "common/Tools.h"
#include "support/FaultPlan.h"

// The plain reading of a section that the fast one must equal: the platform's key list,
// then each value read by key.
inline std::vector<std::string> ReadKeyByKey(TProfileReader& reader, const std::string& path,
                                             const std::string& section) {
    std::vector<std::string> lines;
    for (const std::string& name : reader.KeyList(path, section))
        lines.push_back(name + "=" + reader.Value(path, section, name));
    return lines;
}

template <typename TBase>
class TFakeProfile : public TBase {
public:
    TFaultPlan* Faults = nullptr;

    // The section's lines as the file holds them, comments left out.
    virtual std::vector<std::string> Lines(const std::string& path, const std::string& section) = 0;

    std::u16string SectionText(const std::string& path, const std::string& section) override {
        std::u16string text;
        if (::Fails(Faults, "SectionText", path + " " + section)) return text;
        for (const std::string& line : Lines(path, section)) text += this->ToWide(line) + u'\0';
        return text;
    }
    std::vector<std::string> KeyList(const std::string& path, const std::string& section) override {
        std::vector<std::string> keys;
        if (::Fails(Faults, "KeyList", path + " " + section)) return keys;
        for (const std::string& line : Lines(path, section)) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            // A list that starts with an empty name reads as no keys, as on the platform.
            if (equals == 0 && keys.empty()) return keys;
            if (equals > 0) keys.push_back(this->ToAnsi(this->ToWide(line.substr(0, equals))));
        }
        return keys;
    }
    std::string Value(const std::string& path, const std::string& section, const std::string& key) override {
        if (::Fails(Faults, "Value", path + " " + section + " " + key)) return {};
        for (const std::string& line : Lines(path, section)) {
            const size_t equals = line.find('=');
            // A bare name without "=" is a key too, and answers with nothing.
            if (Folded(line.substr(0, equals)) != Folded(key)) continue;
            if (equals == std::string::npos) return {};
            std::string value = line.substr(equals + 1);
            if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
                value = value.substr(1, value.size() - 2);
            return value;
        }
        return {};
    }
    std::string ToAnsi(std::u16string_view text) override { return std::string(text.begin(), text.end()); }
    std::u16string ToWide(std::string_view text) override {
        std::u16string wide;
        for (char c : text) wide += char16_t(static_cast<unsigned char>(c));
        return wide;
    }
    std::u16string MapCase(std::u16string_view text, TLetterCase letterCase) override {
        std::u16string folded(text);
        for (char16_t& c : folded) c = letterCase == TLetterCase::Upper ? AsciiUpper(c) : AsciiLower(c);
        return folded;
    }

private:
    std::u16string Folded(const std::string& text) { return this->MapCase(this->ToWide(text), TLetterCase::Lower); }
};
