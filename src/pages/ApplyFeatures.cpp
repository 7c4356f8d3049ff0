// The work of the feature confirmation page: its steps in their order, and what is kept of them.
#include "pages/ConfirmFeaturePage.h"

#include <tuple>

using enum WizardFeature;

bool CConfirmFeaturePage::ApplyFeatures()
{
    CMgtPrvTransaction transaction(Data());
    if (!BeginOrTell(transaction, TransactionKind::UserSetup))
    {
        return false;
    }

    const bool triedBefore = m_workStarted;
    const DriveMove driveMoveBefore = m_driveMove;
    m_secretChanged = false;
    m_emailHalfDone = false;
    m_drivesRefused = false;
    const bool worked = RunGuarded([this] { return RunSteps(); });
    if (IsWorthKeeping(worked) && transaction.Commit())
    {
        Data().SettleNewRecord();
        if (m_secretChanged)
        {
            Data().CommitKeySecret();
        }
        if (m_secretChanged && !Data().IsSyncSecret())
        {
            Data().SetChangedAuthentication();
        }
        Data().SetPSDsNotMoved(GetDrivesNotMoved());
        return worked;
    }

    // Only what an earlier try has committed is left.
    TakeBack(transaction);
    m_workStarted = triedBefore;
    m_driveMove = driveMoveBefore;
    // Work that went well comes here only by a failed commit, which is queued, or when its one feature with work was a
    // drive that failed, of which the finish page tells by itself.
    return worked && !Data().HasErrors();
}

bool CConfirmFeaturePage::RunSteps()
{
    // Another try, after work that was kept, does only the last two steps.
    if (!m_workStarted)
    {
        m_workStarted = ChangeAuthentication();
        if (!m_workStarted || !SetUpStorage())
        {
            return false;
        }
    }
    return UpdateExistingDrives() && SetUpSecureEmail();
}

bool CConfirmFeaturePage::SetUpStorage()
{
    return ReleaseSkippedFolder() && SetUpOwnCertificate() && SettleCertificate() && CreateSecureDrive() &&
           SetUpEncryptedFolder() && MoveFileEncryption();
}

bool CConfirmFeaturePage::IsWorthKeeping(bool worked) const
{
    // A change of authentication that stopped half-way may have left the key with a secret that nobody has.
    // So may e-mail work that stopped half-way: a certificate assigned to settings that were never saved.
    if (!m_workStarted || m_emailHalfDone)
    {
        return false;
    }
    // The finish page will call everything but a failed drive done, so that must be true.
    const bool onlyDriveFailed = Data().HasPSDComponentFailed() && GetFeaturesWithWork().Count() == 1;
    return (worked && !Data().HasErrors() && !onlyDriveFailed) || HasPendingFeatures();
}

// Whether a feature that has not failed may depend on what was done: a folder or a drive on its certificate, a device
// on the key's secret.
bool CConfirmFeaturePage::HasPendingFeatures() const
{
    CData& data = Data();
    return (IsChosen(EncryptedFolder) && !data.HasEFSFailed()) ||
           (IsChosen(SecureDrive) && !data.HasPSDComponentFailed() && !data.HasPSDFailed()) ||
           (IsChosen(EnhancedAuth) && !data.IsDeviceModuleMissing());
}

// A device whose module is missing was never offered, and the finish page calls it failed.
FeatureSet CConfirmFeaturePage::GetFeaturesWithWork() const
{
    FeatureSet features = Data().GetSelectedFeatures();
    features.Set(EnhancedAuth, IsChosen(EnhancedAuth) && !Data().IsDeviceModuleMissing());
    return features;
}

void CConfirmFeaturePage::TakeBack(CMgtPrvTransaction& transaction)
{
    if (m_secretChanged)
    {
        // The old secret must open the key even if the rollback fails. This failure is queued too.
        std::ignore = Data().ChangeUserKeySecret(true);
    }
    transaction.Rollback(false);
}
