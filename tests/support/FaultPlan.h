// One count of platform calls shared by every fake behind the core's seams: each
// fake asks it before it answers, and the call whose number was chosen fails.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class TFaultPlan {
public:
    // Calls are numbered from 1; 0 fails none.
    size_t FailingCall = 0;
    // Every call asked about so far, as "Kind argument", in order.
    std::vector<std::string> Calls;

    // Counts the call; true when it is the one that fails.
    bool Fails(const std::string& kind, const std::string& argument = std::string()) {
        Calls.push_back(argument.empty() ? kind : kind + " " + argument);
        return Calls.size() == FailingCall;
    }
};

// For fakes that may run without a plan.
inline bool Fails(TFaultPlan* plan, const std::string& kind, const std::string& argument = std::string()) {
    return plan && plan->Fails(kind, argument);
}
