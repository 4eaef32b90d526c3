// An in-memory registry tree for the system-information tests: keys in
// insertion order, names matched without regard to ASCII case, keys that
// refuse to open, a count of every open, and calls that fail as a fault plan says:
// a key that does not open, no subkeys, a missing value.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Tools.h"
#include "support/FaultPlan.h"
#include "sysinfo/Registry.h"

class TFakeRegistry : public TRegistryView {
public:
    struct TNode {
        std::string Name;
        bool Denied = false;
        std::vector<std::unique_ptr<TNode>> Children;
        std::vector<std::pair<std::string, TRegValue>> Values;

        TNode* Child(const std::string& name) const {
            for (const auto& child : Children)
                if (SameName(child->Name, name)) return child.get();
            return nullptr;
        }
        TNode& Text(const std::string& name, const std::string& text, uint32_t type = RegTypeString) {
            return Raw(name, type, text + std::string(1, '\0'));
        }
        TNode& DWord(const std::string& name, uint32_t n) {
            const char bytes[4] = {char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF), char(n >> 24 & 0xFF)};
            return Raw(name, RegTypeDWord, std::string(bytes, 4));
        }
        TNode& Raw(const std::string& name, uint32_t type, const std::string& data) {
            TRegValue value;
            value.Exists = true;
            value.Type = type;
            value.Data = data;
            Values.emplace_back(name, value);
            return *this;
        }
    };

    TNode Root;
    int Opens = 0;
    TFaultPlan* Faults = nullptr;

    // Creates the path (backslash separated, leading backslash optional) as needed.
    TNode& Key(const std::string& path) {
        TNode* node = &Root;
        for (const std::string& part : Split(path)) {
            TNode* next = node->Child(part);
            if (!next) {
                node->Children.push_back(std::make_unique<TNode>());
                next = node->Children.back().get();
                next->Name = part;
            }
            node = next;
        }
        return *node;
    }

    std::unique_ptr<TRegKey> OpenLocalMachine(const std::string& path) override {
        if (::Fails(Faults, "RegOpen", path)) return nullptr;
        TNode* node = &Root;
        for (const std::string& part : Split(path)) {
            node = node->Child(part);
            if (!node || node->Denied) return nullptr;
        }
        ++Opens;
        return std::make_unique<TFakeKey>(*this, *node);
    }

private:
    static bool SameName(const std::string& a, const std::string& b) { return AsciiEqualIgnoringCase(a, b); }
    static std::vector<std::string> Split(const std::string& path) {
        std::vector<std::string> parts;
        std::string part;
        for (char c : path) {
            if (c != '\\') {
                part += c;
                continue;
            }
            if (!part.empty()) parts.push_back(part);
            part.clear();
        }
        if (!part.empty()) parts.push_back(part);
        return parts;
    }

    class TFakeKey : public TRegKey {
    public:
        TFakeKey(TFakeRegistry& owner, TNode& node) : Owner(owner), Node(node) {}
        std::unique_ptr<TRegKey> OpenSubkey(const std::string& name) override {
            if (::Fails(Owner.Faults, "RegOpen", Node.Name + "\\" + name)) return nullptr;
            TNode* child = Node.Child(name);
            if (!child || child->Denied) return nullptr;
            ++Owner.Opens;
            return std::make_unique<TFakeKey>(Owner, *child);
        }
        std::vector<std::string> SubkeyNames() override {
            std::vector<std::string> names;
            if (::Fails(Owner.Faults, "RegSubkeys", Node.Name)) return names;
            for (const auto& child : Node.Children) names.push_back(child->Name);
            return names;
        }
        TRegValue ReadValue(const std::string& name) override {
            if (::Fails(Owner.Faults, "RegValue", Node.Name + "\\" + name)) return TRegValue();
            for (const auto& value : Node.Values)
                if (SameName(value.first, name)) return value.second;
            return TRegValue();
        }

    private:
        TFakeRegistry& Owner;
        TNode& Node;
    };
};
