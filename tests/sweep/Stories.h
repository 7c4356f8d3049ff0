// The whole runs that the sweep breaks, and what must be true after each, however it went.
#pragma once

#include "tests/support/Autopilot.h"

#include <functional>

// What the provider had committed before a run, and has after it.
struct Change
{
    Values before;
    Values after;

    [[nodiscard]] bool Touches(const std::wstring& prefix) const;
};

struct Story
{
    std::wstring name;
    Scenario scenario;
    std::wstring switches;
    // The lines of the finish page when all goes well. Each has its proof in Verdict.cpp.
    std::vector<UINT> goals;
    // The names of the secrets of which one must open the key. A new key has the last.
    std::vector<std::wstring> secrets;
    bool mayEndWithoutKey = false; // there was none, or the user gave it up
    // What the scenario cannot say, done once it is installed.
    std::function<void()> setUp{};
};

[[nodiscard]] std::vector<Story> Stories();

// All that is wrong with how a run ended, in words. `usual` is the same run without a fault.
[[nodiscard]] std::vector<std::wstring> Judge(const Story& story, const RunReport& run, const RunReport& usual,
                                              const Change& change);
// The same for one that was killed.
[[nodiscard]] std::vector<std::wstring> JudgeRecovery(const Story& story, const Change& change);
