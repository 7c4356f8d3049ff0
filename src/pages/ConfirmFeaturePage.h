#pragma once

#include "pages/FeatureSummary.h"
#include "pages/WorkPage.h"

// Says what the chosen features will do and, on Next, does it.
class CConfirmFeaturePage : public CWorkPage
{
public:
    explicit CConfirmFeaturePage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    void OnWizardBack() override;
    bool OnQueryEndSession() const override { return !Data().GetPSDControl().IsExecuting(); }

private:
    // --- The page (ConfirmFeaturePage.cpp)

    void ShowSummary();
    [[nodiscard]] PlannedWork GetPlannedWork();
    [[nodiscard]] bool IsChosen(WizardFeature feature) const { return Data().IsFeatureSelected(feature); }
    // Whether the folder or the drive is to be set up, which both need the certificate.
    [[nodiscard]] bool NeedsCertificate() const;
    // The user's drives that must follow a change of the certificate.
    [[nodiscard]] std::vector<std::wstring> GetDrivesToUpdate() const;

    // --- The work as a whole (ApplyFeatures.cpp)

    [[nodiscard]] bool ApplyFeatures();
    [[nodiscard]] bool RunSteps();
    [[nodiscard]] bool SetUpStorage();
    [[nodiscard]] bool IsWorthKeeping(bool worked) const;
    [[nodiscard]] bool HasPendingFeatures() const;
    void TakeBack(CMgtPrvTransaction& transaction);

    // Each step succeeds at once when the choices leave it nothing to do. One that fails ends the work: it has queued
    // its error, or has told the user itself, and then the page stays for another try.

    // --- The device and the key's secret (ApplyAuthentication.cpp)

    [[nodiscard]] bool ChangeAuthentication();
    [[nodiscard]] bool ChangeToDevice();
    [[nodiscard]] bool ChangeToPassword();
    [[nodiscard]] bool Synchronize();
    [[nodiscard]] bool ChangeKeySecret();

    // --- The certificate and the folder (ApplyEncryption.cpp)

    [[nodiscard]] bool ReleaseSkippedFolder();
    [[nodiscard]] bool SetUpOwnCertificate();
    [[nodiscard]] bool SettleCertificate();
    [[nodiscard]] bool SetUpEncryptedFolder();
    [[nodiscard]] bool MoveFileEncryption();

    [[nodiscard]] bool CreateCertificateIfDue();
    [[nodiscard]] bool AssignCertificate(LONG usage, bool none = false);
    // Answers what it is given.
    bool MarkEFSFailedUnless(bool succeeded);

    // --- The secure drives (ApplySecureDrive.cpp)

    [[nodiscard]] bool CreateSecureDrive();
    [[nodiscard]] bool UpdateExistingDrives();

    // --- Secure e-mail (ConfigureSecureEmail.cpp)

    [[nodiscard]] bool SetUpSecureEmail();

    bool m_certificateChanges = false; // as the summary found
    bool m_workStarted = false;        // the user can open the key as it is now, and later steps may have run
    bool m_secretChanged = false;      // of the user key, in the open transaction
    bool m_drivesRefused = false;      // in the last try
};
