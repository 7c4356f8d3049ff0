// What the confirmation of the features says, as a function of what is planned.
#pragma once

#include "platform/wizard/WizardTypes.h"

#include <optional>
#include <string>

struct PlannedWork
{
    FeatureSet selected;
    bool emailAvailable = false;
    bool folderSkipped = false;

    bool driveComponentFailed = false;
    std::wstring driveText{};   // what the component will do, or why it cannot
    bool updatesDrives = false; // others than those left: the user's drives that follow the certificate
    bool drivesCatchUp = false; // the certificate is not new: they are those that an earlier change left behind
    std::wstring drivesLeft{};  // by letter and label: those that an earlier run made and could not keep

    bool deviceModuleMissing = false;
    std::optional<DeviceType> newDevice{}; // None for the password; nothing when the present way stays
    bool hasPassword = true;
    bool synchronizes = false;
};

struct WorkSummary
{
    std::wstring work;
    std::wstring problems; // what was chosen and cannot be done

    bool operator==(const WorkSummary&) const = default;
};

[[nodiscard]] WorkSummary Summarize(const PlannedWork& plan);
