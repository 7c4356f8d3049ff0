#include "app/Steps.h"

#include "resource/Common.h"

#include <algorithm>

namespace
{
// The step in which a user proves who they are with the passphrase or a device.
UINT ProofStep(WizardMode mode)
{
    switch (mode)
    {
    case WizardMode::PasswordReset:
        return IDS_STEP_AUTHENTICATION;
    case WizardMode::BackupToken:
        return IDS_STEP_BACKUP_DEVICE;
    case WizardMode::SynchronizeInteractively:
    case WizardMode::Synchronize:
        return IDS_STEP_SYNCHRONIZE;
    default:
        return IDS_STEP_IDENTIFY;
    }
}

bool IsNewUser(WizardMode mode)
{
    return mode == WizardMode::NewUser || mode == WizardMode::NewUserWithDevices;
}
} // namespace

UINT StepCaptionOf(WizardPageId id, WizardMode mode)
{
    using enum WizardPageId;
    const bool resets = mode == WizardMode::PasswordReset;
    const bool enrolls = mode == WizardMode::NewUserWithDevices;
    const bool changesDevice = mode == WizardMode::FeaturesWithDevices;

    switch (id)
    {
    case NewUserDevice:
    case SmartCardPassphrase:
    case DevicePassphrase:
    case NewDevicePin:
    case ChangeDevice:
    case PasswordToSmartCard:
    case PasswordToDevice:
    case SmartCardToPassword:
    case DeviceToPassword:
        return IDS_STEP_AUTHENTICATION;
    case NewUserPassword:
    case ChangedPassword:
        return changesDevice ? IDS_STEP_AUTHENTICATION : IDS_STEP_PASSWORD;
    case NewDeviceEnrollment:
        return enrolls || changesDevice ? IDS_STEP_AUTHENTICATION : ProofStep(mode);
    case ResetFile:
        return resets ? IDS_STEP_PASSWORD_RESET : IDS_STEP_PASSWORD;
    case VerifyPassword:
        return resets ? IDS_STEP_PASSWORD_RESET : IDS_STEP_IDENTIFY;
    case ResetPassphrase:
    case BackupPassphrase:
    case FeaturePassphrase:
    case SyncPassphrase:
        return IsNewUser(mode) || mode == WizardMode::AllPages ? 0 : ProofStep(mode);
    case ResetPin:
    case BackupPin:
    case FeaturePin:
    case SyncPin:
    case ChangePin:
        return IDS_STEP_IDENTIFY;
    case ResetEnrollment:
    case BackupEnrollment:
    case FeatureEnrollment:
    case SyncEnrollment:
    case ChangeEnrollment:
        return enrolls ? IDS_STEP_AUTHENTICATION : ProofStep(mode);
    case ConfirmUserKey:
        return resets ? IDS_STEP_CONFIRM : IDS_STEP_CREATE_KEY;
    case WriteAdditional:
        return IDS_STEP_CONFIRM;
    case Features:
    case CertificateRequest:
        return IDS_STEP_FEATURES;
    case EmailSettingsList:
    case EmailSettings:
    case EmailCertificate:
        return IDS_STEP_SECURE_EMAIL;
    case EfsCertificate:
        return IDS_STEP_CERTIFICATE;
    case EncryptedFolder:
        return IDS_STEP_ENCRYPTED_FOLDER;
    case FeatureDecision:
    case DeviceDecision:
        return resets ? IDS_STEP_AUTHENTICATION : IDS_STEP_IDENTIFY;
    case Synchronize:
        return changesDevice ? IDS_STEP_ENCRYPTED_FOLDER : IDS_STEP_SYNCHRONIZE;
    case ConfirmFeatures:
        return IsNewUser(mode) ? IDS_STEP_APPLY_FEATURES : IDS_STEP_CONFIRM;
    default:
        return IsSecureDrivePage(id) ? IDS_STEP_SECURE_DRIVE : 0;
    }
}

std::vector<UINT> StepsOf(std::span<const WizardPageId> pages, WizardMode mode)
{
    std::vector<UINT> steps;
    for (const WizardPageId id : pages)
    {
        if (const UINT caption = StepCaptionOf(id, mode); caption != 0 && std::ranges::count(steps, caption) == 0)
        {
            steps.push_back(caption);
        }
    }
    return steps;
}
