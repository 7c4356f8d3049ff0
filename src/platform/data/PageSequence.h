// Which pages a run has, or why there is no run. Plain functions of what is known at the start.
#pragma once

#include "com/ProviderValues.h"
#include "platform/wizard/WizardTypes.h"

#include <vector>

struct StartSwitches
{
    bool interactive = false; // no argument, or started from the notification area
    bool forceInit = false;
    bool passwordReset = false;
    bool backupAuthToken = false;
    bool syncSecret = false;
    bool createSecureDrive = false;
};

// The defaults are those of an initialized user on a healthy platform.
struct RunFacts
{
    StartSwitches switches;

    // The platform.
    DWORD tpmState = TpmState::Ready;
    DWORD platformState = PlatformState::Initialized;
    DWORD userState = UserState::Initialized;
    DWORD restoreState = 0;
    DWORD efsState = FeatureState::Configured;
    DWORD secureDriveState = FeatureState::Configured;
    DWORD passwordResetState = FeatureState::Unavailable;
    bool serverManaged = false;

    // The policies.
    DWORD enrollment = Enrollment::Allowed;
    DWORD quickInitialization = 0;
    DWORD deviceRequired = 0;
    FeatureSet allowed = FeatureSet::All();

    // Known only once the preconditions hold.
    FeatureSet installed;
    bool offersOwnCertificate = false;
    bool offersDevices = false;
    bool hasConfiguredDevice = true; // the password counts as one
    DeviceType configuredDevice = DeviceType::Password;
    int secureDrivePages = 0;
};

enum class Refusal
{
    None,
    TpmDisabled,
    TpmNotReady,
    EnrollmentForbiddenByServer,
    RestorePendingOnServer,
    EnrollmentForbidden,
    OwnerChanged,
    PlatformNotInitialized,
    RestorePending,
    KeysUnusable,
    QuickInitializationFirst,
    NoFeature,
    NoDeviceToSynchronize,
    NoDeviceForNewUser,
};

struct RunPlan
{
    Refusal refusal = Refusal::None;
    WizardMode mode = WizardMode::NewUserWithDevices;
    std::vector<WizardPageId> pages{WizardPageId::Finish};
};

// The first precondition that fails.
[[nodiscard]] Refusal CheckPreconditions(const RunFacts& facts);

// Makes a user who is to be initialized again a new one, and drops the switch for one who is new anyway.
void ApplyForceInit(RunFacts& facts);

// Expects the switches that the platform's state rules out to have been cleared.
[[nodiscard]] RunPlan PlanRun(const RunFacts& facts);

// For reviewing the texts.
[[nodiscard]] RunPlan PlanAllPages(int secureDrivePages);

// Whether there is anything to set up once the user has a key.
[[nodiscard]] bool HasFeatureToOffer(FeatureSet allowed, FeatureSet installed);
