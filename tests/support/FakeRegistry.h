// An in-memory registry tree for the system-information tests: keys in
// insertion order, names matched without regard to ASCII case, keys that
// refuse to open, a count of every open, and calls that fail as a fault plan says:
// a key that does not open, a listing or a value read failing as on a key deleted meanwhile.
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
    // The platform's status of a call on a key deleted meanwhile (ERROR_KEY_DELETED).
    static constexpr uint32_t KeyDeletedStatus = 1018;

    struct TNode {
        std::string Name;
        bool Denied = false;
        // A listing of the subkeys that stops on this status (0: it never does) after
        // the first ListedBeforeStop of them, as on a key changed while it is listed.
        uint32_t ListingStopsWith = 0;
        size_t ListedBeforeStop = 0;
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
        // The values of this name, stored before, fail to read with the platform's status,
        // whatever they hold.
        TNode& FailingRead(const std::string& name, uint32_t status) {
            for (auto& value : Values)
                if (SameName(value.first, name)) value.second.Status = status;
            return *this;
        }
        TNode& Raw(const std::string& name, uint32_t type, const std::string& data) {
            TRegValue value;
            value.Status = 0;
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
        TRegSubkeyListing SubkeyNames() override {
            TRegSubkeyListing listing;
            if (::Fails(Owner.Faults, "RegSubkeys", Node.Name)) {
                listing.Status = KeyDeletedStatus;
                return listing;
            }
            const bool stops = Node.ListingStopsWith != 0;
            for (const auto& child : Node.Children) {
                if (stops && listing.Names.size() == Node.ListedBeforeStop) break;
                listing.Names.push_back(child->Name);
            }
            if (stops) listing.Status = Node.ListingStopsWith;
            return listing;
        }
        TRegValue ReadValue(const std::string& name) override {
            if (::Fails(Owner.Faults, "RegValue", Node.Name + "\\" + name)) {
                TRegValue failed;
                failed.Status = KeyDeletedStatus;
                return failed;
            }
            for (const auto& value : Node.Values)
                if (SameName(value.first, name)) return value.second;
            return TRegValue();
        }

    private:
        TFakeRegistry& Owner;
        TNode& Node;
    };
};
