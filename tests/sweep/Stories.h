// The whole runs that the sweep breaks, and what must be true after each, however it went.
#pragma once

#include "standins/common/Devices.h"
#include "tests/support/Autopilot.h"

#include <functional>
#include <optional>
#include <set>

// What a run can change: what the provider has committed, and what lies outside it.
struct World
{
    // As it is now.
    [[nodiscard]] static World Read();

    Values provider;
    std::map<std::wstring, std::vector<DeviceRecord>> records; // of each device, by its name
    bool hasFolder = false;                                    // the encrypted folder
    bool hasShortcut = false;                                  // its shortcut on the desktop
    std::set<std::wstring> drivesLeft;                         // as the wizard noted them for the next run
};

// The world before a run and after it, and after the same run without a fault.
struct Change
{
    World before;
    World after;
    World usual;
    // Where the run was killed, as it left the world for the run after it.
    std::optional<World> killed;

    // Whether the provider's committed values of that name or below it have changed.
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

// All that is wrong with how a run ended, in words. `usual` is the same run without a fault. A run after one that was
// killed need not finish what that one began, but what it keeps must be whole and on its finish page. Where a rollback
// kept what its transaction did, the key must still open as it did before.
[[nodiscard]] std::vector<std::wstring> Judge(const Story& story, const RunReport& run, const RunReport& usual,
                                              const Change& change, bool afterKill = false, bool rollbackKept = false);
