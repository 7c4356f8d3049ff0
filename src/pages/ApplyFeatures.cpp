// The work of the feature confirmation page: its steps in their order, and what is kept of them.
#include "pages/ConfirmFeaturePage.h"

#include "resource/Finish.h"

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
    const FeatureSet doneBefore = m_done;
    m_secretChanged = false;
    m_emailHalfDone = false;
    m_drivesRefused = false;
    m_folderWork = {};
    m_driveMade = false;
    m_driveMaybeMade = false;
    m_ownDrives.clear();
    const bool worked = RunGuarded([this] { return RunSteps(); });
    const bool worthKeeping = IsWorthKeeping(worked);
    // Before the commit, so that a run ended at it leaves them to the next one.
    const std::vector<std::wstring> notMoved = worthKeeping ? GetDrivesNotMoved() : std::vector<std::wstring>();
    const std::set<std::wstring> behindBefore = m_drivesBehind;
    if (worthKeeping)
    {
        std::set<std::wstring> behind = WithOwnDrives(m_drivesBehind);
        behind.insert(notMoved.begin(), notMoved.end());
        CData::NotePSDsToMove(behind);
    }
    if (worthKeeping && transaction.Commit())
    {
        NoteDrivesBehind(notMoved);
        Data().SetFeaturesDone(m_done);
        Data().SetSynchronizationFailed(false);
        Data().SettleNewRecord();
        if (m_secretChanged)
        {
            Data().CommitKeySecret();
        }
        if (m_secretChanged && !Data().IsSyncSecret())
        {
            Data().SetChangedAuthentication();
        }
        Data().SetPSDsNotMoved(notMoved);
        return worked;
    }
    CData::NotePSDsToMove(WithOwnDrives(behindBefore));

    // Only what an earlier try has committed is left.
    TakeBack(transaction);
    m_workStarted = triedBefore;
    m_driveMove = driveMoveBefore;
    m_done = doneBefore;
    Data().SetFeaturesDone(m_done);
    // Work that went well comes here only by a failed commit, which is queued, or when its one feature with work was a
    // drive that failed, of which the finish page tells by itself.
    return worked && !Data().HasErrors();
}

bool CConfirmFeaturePage::RunSteps()
{
    // Another try, after work that was kept, does only the last two steps.
    if (!m_workStarted)
    {
        m_workStarted = MarkDoneIf(ChangeAuthentication(), EnhancedAuth);
        if (!m_workStarted || !SetUpStorage())
        {
            return false;
        }
    }
    return UpdateExistingDrives() && SetUpSecureEmail();
}

bool CConfirmFeaturePage::SetUpStorage()
{
    return ReleaseSkippedFolder() && MarkDoneIf(SetUpOwnCertificate(), OwnCertificate) && SettleCertificate() &&
           CreateSecureDrive() && MarkDoneIf(SetUpEncryptedFolder(), EncryptedFolder) && MoveFileEncryption();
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
    const bool onlyDriveFailed =
        Data().HasPSDComponentFailed() && !Data().IsPSDMadeDespiteFailure() && GetFeaturesWithWork().Count() == 1;
    return (worked && !Data().HasErrors() && !onlyDriveFailed) || HasPendingFeatures();
}

// Whether a feature that has not failed may depend on what was done: a folder or a drive on its certificate, a device
// on the key's secret. A drive that is there needs its certificate, though its operation failed after making it. A
// certificate of the user's own depends on nothing else; while the drives that follow it refuse, it is tried again
// whole.
bool CConfirmFeaturePage::HasPendingFeatures() const
{
    CData& data = Data();
    return (IsChosen(EncryptedFolder) && !data.HasEFSFailed()) ||
           (IsChosen(OwnCertificate) && !data.HasEFSFailed() && !m_drivesRefused) ||
           (IsChosen(SecureDrive) &&
            (data.IsPSDMadeDespiteFailure() || (!data.HasPSDComponentFailed() && !data.HasPSDFailed()))) ||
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
    // The old secret must open the key even if the rollback fails. This failure is queued too.
    const bool secretBack = !m_secretChanged || Data().ChangeUserKeySecret(true);
    const bool rolledBack = transaction.Rollback(false);
    UndoOutside(secretBack && rolledBack);
}

// The provider's rollback has taken back the certificate and the key's secret that these needed, where keyIsBack.
void CConfirmFeaturePage::UndoOutside(bool keyIsBack)
{
    CData& data = Data();
    RemoveNewRecord(keyIsBack);
    UndoFolder();
    // The component has no way to remove a drive. It is named, so that the user can tell it from another that a later
    // run makes with the same label, and that run names it too.
    if (m_driveMade || m_driveMaybeMade)
    {
        // Empty where the wizard could not tell which drives it made.
        const std::wstring drive = data.DescribePSDs(m_ownDrives);
        data.AddLeftBehind(!drive.empty() ? FormatText(IDS_LEFT_SECURE_DRIVE, drive)
                           : m_driveMade  ? LoadText(IDS_LEFT_UNNAMED_SECURE_DRIVE)
                                          : LoadText(IDS_LEFT_SECURE_DRIVE_PERHAPS));
        KeepOwnDrivesAsLeft();
        m_driveMade = m_driveMaybeMade = false;
    }
}

bool CConfirmFeaturePage::MarkDoneIf(bool succeeded, WizardFeature feature)
{
    if (succeeded && IsChosen(feature))
    {
        m_done.Set(feature, true);
    }
    return succeeded;
}
