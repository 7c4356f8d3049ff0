// The first step of the feature confirmation page: another way to open the user key, or a device brought up to date.
#include "pages/ConfirmFeaturePage.h"

bool CConfirmFeaturePage::ChangeAuthentication()
{
    // Until the step has succeeded, a chosen device is what failed, also where the step ends in an exception.
    // A synchronization on its own is a step of the run, named as such where it fails, and also where its commit
    // fails.
    Data().SetDeviceFailed(IsChosen(WizardFeature::EnhancedAuth));
    Data().SetSynchronizationFailed(Data().IsSyncSecret() && !IsChosen(WizardFeature::EnhancedAuth));
    const bool changed = ChangeOrSynchronize();
    Data().SetDeviceFailed(Data().HasDeviceFailed() && !changed);
    return changed;
}

bool CConfirmFeaturePage::ChangeOrSynchronize()
{
    CData& data = Data();
    // A user whose module is missing was never shown the choice.
    if (IsChosen(WizardFeature::EnhancedAuth) && data.IsOtherDeviceSelected() && !data.IsDeviceModuleMissing())
    {
        return data.IsPasswordDevice() ? ChangeToDevice() : ChangeToPassword();
    }
    return !data.IsSyncSecret() || Synchronize();
}

bool CConfirmFeaturePage::ChangeToDevice()
{
    return ConfirmRoomOnDevice() && PrepareNewRecord() && ChangeKeySecret() && WriteNewRecord() &&
           Data().StoreSelectedDevice();
}

// The provider drops the device by itself.
bool CConfirmFeaturePage::ChangeToPassword()
{
    // One that is left from a synchronization that the user went back on would take the password's place.
    Data().SetNewModuleSecret({});
    return Data().GetModuleSecret() && ChangeKeySecret();
}

bool CConfirmFeaturePage::Synchronize()
{
    CData& data = Data();
    const auto markDone = [&] { return data.SetProviderValue(ProviderValue::PendingChange, PendingChange::None); };
    DWORD change = PendingChange::None;
    if (!data.GetCachedValue(ProviderValue::PendingChange, change))
    {
        return false;
    }
    switch (change)
    {
    case PendingChange::NewDevice:
        return ConfirmRoomOnDevice() && CopyKeysRecord() && markDone();
    case PendingChange::NewSecret:
        return (!data.HasNewModuleSecret() || ChangeKeySecret()) && markDone();
    default:
        return true;
    }
}

// A run that was ended before its commit may have written the key's record on the device already, from the passphrase
// that the provider had checked. That record stays as it is: to take it away and write it again would leave the device
// without it where the writing fails.
bool CConfirmFeaturePage::CopyKeysRecord()
{
    bool holds = false;
    return Data().DoesModuleHoldKeysRecord(holds) && (holds || CopyRecordToDevice());
}

bool CConfirmFeaturePage::ChangeKeySecret()
{
    m_secretChanged = Data().ChangeUserKeySecret();
    return m_secretChanged;
}
