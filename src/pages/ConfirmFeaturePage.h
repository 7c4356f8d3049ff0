#pragma once

#include "pages/FeatureSummary.h"
#include "pages/WorkPage.h"

#include <optional>
#include <set>

class CPsdUIThread;

// Says what the chosen features will do and, on Next, does it.
class CConfirmFeaturePage : public CWorkPage
{
public:
    explicit CConfirmFeaturePage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    void OnWizardBack() override;
    bool OnQueryCancel() override;
    bool OnQueryEndSession() const override { return !Data().GetPSDControl().IsExecuting(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // --- The page (ConfirmFeaturePage.cpp)

    void ShowSummary();
    [[nodiscard]] PlannedWork GetPlannedWork();
    [[nodiscard]] bool IsChosen(WizardFeature feature) const { return Data().IsFeatureSelected(feature); }
    // Whether the work puts another certificate in place of the user's current one.
    [[nodiscard]] bool ReplacesCertificate();
    // Whether the folder or the drive is to be set up, which both need the certificate.
    [[nodiscard]] bool NeedsCertificate() const;
    // The user's drives that must follow a change of the certificate.
    [[nodiscard]] std::vector<std::wstring> GetDrivesToUpdate() const;
    [[nodiscard]] std::vector<std::wstring> GetDrivesFollowingCertificate() const;

    // --- The work as a whole (ApplyFeatures.cpp)

    [[nodiscard]] bool ApplyFeatures();
    [[nodiscard]] bool RunSteps();
    [[nodiscard]] bool SetUpStorage();
    [[nodiscard]] bool IsWorthKeeping(bool worked) const;
    [[nodiscard]] bool HasPendingFeatures() const;
    // The chosen features, less those that had nothing to do.
    [[nodiscard]] FeatureSet GetFeaturesWithWork() const;
    void TakeBack(CMgtPrvTransaction& transaction);
    // After the rollback: what the work did outside the provider. What stays is told on the finish page. The key is
    // back where its secret was put back and the rollback succeeded.
    void UndoOutside(bool keyIsBack);
    // Answers what it is given; a feature that is chosen counts as done once its step succeeded.
    bool MarkDoneIf(bool succeeded, WizardFeature feature);

    // Each step succeeds at once when the choices leave it nothing to do. One that fails ends the work: it has queued
    // its error, or has told the user itself, and then the page stays for another try.

    // --- The device and the key's secret (ApplyAuthentication.cpp)

    [[nodiscard]] bool ChangeAuthentication();
    [[nodiscard]] bool ChangeOrSynchronize();
    [[nodiscard]] bool ChangeToDevice();
    [[nodiscard]] bool ChangeToPassword();
    [[nodiscard]] bool Synchronize();
    [[nodiscard]] bool CopyKeysRecord();
    [[nodiscard]] bool ChangeKeySecret();

    // --- The certificate and the folder (ApplyEncryption.cpp)

    [[nodiscard]] bool ReleaseSkippedFolder();
    [[nodiscard]] bool SetUpOwnCertificate();
    [[nodiscard]] bool SettleCertificate();
    [[nodiscard]] bool SetUpEncryptedFolder();
    // Puts back what the folder's step did, and names on the finish page what stays.
    void UndoFolder();
    [[nodiscard]] bool MoveFileEncryption();

    [[nodiscard]] bool CreateCertificateIfDue();
    [[nodiscard]] bool AssignCertificate(LONG usage, bool none = false);
    // Answers what it is given.
    bool MarkEFSFailedUnless(bool succeeded);

    // --- The secure drives (ApplySecureDrive.cpp)

    [[nodiscard]] bool CreateSecureDrive();
    // After the operation: the drives that it made, where the provider's lists can tell.
    void NoteOwnDrives(const std::optional<std::vector<std::wstring>>& made, bool succeeded);
    [[nodiscard]] std::set<std::wstring> WithOwnDrives(std::set<std::wstring> drives) const;
    // After a rollback, which cannot take back the drives that this try made.
    void KeepOwnDrivesAsLeft();
    // Its failure stays on the component, or is answered: the news of the operation's end.
    [[nodiscard]] HRESULT RunDriveOperation();
    // Tells the user of a failure: a later take-back tries again.
    void TakePasswordBack() const;
    [[nodiscard]] bool UpdateExistingDrives();
    // Those that follow the certificate that was replaced, or that an earlier change left behind, and have not been
    // moved over to the current one.
    [[nodiscard]] std::vector<std::wstring> GetDrivesNotMoved() const;
    // Notes the drives that stay behind the certificate, once the work is kept.
    void NoteDrivesBehind(const std::vector<std::wstring>& notMoved);

    // --- Secure e-mail (ConfigureSecureEmail.cpp)

    [[nodiscard]] bool SetUpSecureEmail();

    bool m_certificateChanges = false; // as the summary found
    bool m_workStarted = false;        // the user can open the key as it is now, and later steps may have run
    bool m_secretChanged = false;      // of the user key, in the open transaction
    bool m_emailHalfDone = false;      // the e-mail work failed after the provider took a part of it
    bool m_drivesRefused = false;      // in the last try
    FeatureSet m_done;                 // the features whose work is done, committed or not
    FolderWork m_folderWork;           // in the last try
    bool m_driveMade = false;          // in the last try, also by an operation that then failed
    bool m_driveMaybeMade = false;     // by an operation that failed, after which the drives could not be read
    struct DriveMove
    {
        bool isDue = false; // the certificate that the drives follow has been replaced
        std::set<std::wstring> done;
    };
    DriveMove m_driveMove; // as far as it has been carried out, committed or not
    // The drives that an earlier change of the certificate left behind it, as noted before the work began or by an
    // earlier try; among them, those that an earlier try or run made and could not keep.
    std::set<std::wstring> m_drivesBehind;
    std::set<std::wstring> m_drivesLeft;
    std::vector<std::wstring> m_ownDrives; // that the last try made, as far as the provider's lists could tell
    // The drives listed before this wizard made one. One that it made has the new certificate from the start.
    std::optional<std::vector<std::wstring>> m_drivesBeforeOwn;
    CPsdUIThread* m_driveThread = nullptr; // while the drive's operation runs
};
