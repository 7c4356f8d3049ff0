// The steps that give the user an encryption certificate and an encrypted folder.
#include "pages/ConfirmFeaturePage.h"

#include "platform/files/EncryptedFolder.h"
#include "resource/Features.h"
#include "resource/Finish.h"

#include <tuple>

using enum WizardFeature;

bool CConfirmFeaturePage::ReleaseSkippedFolder()
{
    return !Data().IsEFSFolderSkipped() || MarkEFSFailedUnless(AssignCertificate(CertUsage::FileEncryption, true));
}

bool CConfirmFeaturePage::SetUpOwnCertificate()
{
    if (IsChosen(OwnCertificate))
    {
        return !Sheet().IsPageEnabled(WizardPageId::EfsCertificate) ||
               MarkEFSFailedUnless(CreateCertificateIfDue() && AssignCertificate(CertUsage::Current));
    }
    if (Data().IsCertOwnItemShown())
    {
        // The user has not seen the certificate page, and so keeps the certificate that is there.
        Data().FindEFSCertificate();
    }
    return true;
}

bool CConfirmFeaturePage::SettleCertificate()
{
    if (!NeedsCertificate())
    {
        return true;
    }
    HRESULT read = S_OK;
    if (!Data().ApplyEFSCertificate(&read) && SUCCEEDED(read))
    {
        Data().SetUseExistingEFSCertificate(false);
        Data().SetCreateEFSCertificate(true);
    }
    if (FAILED(read))
    {
        Data().AddError({read, ErrorSourceProvider});
    }

    const bool settled = SUCCEEDED(read) && CreateCertificateIfDue() && AssignCertificate(CertUsage::Current);
    // The drive is never tried without it.
    if (!settled && IsChosen(SecureDrive))
    {
        Data().SetPSDFailed(true);
    }
    return IsChosen(EncryptedFolder) ? MarkEFSFailedUnless(settled) : settled;
}

bool CConfirmFeaturePage::SetUpEncryptedFolder()
{
    if (!IsChosen(EncryptedFolder) || Data().IsEFSFolderSkipped())
    {
        return true;
    }
    if (!AssignCertificate(CertUsage::FileEncryption))
    {
        return MarkEFSFailedUnless(false);
    }
    const HRESULT result = ResultOf([this] { CEncryptedFolder().SetUp(Data().GetFolderChoices(), m_folderWork); });
    if (FAILED(result))
    {
        Data().AddError({result, ErrorSourceSystem});
        // A folder that it made and could not encrypt goes at once, also where the work around it is kept.
        UndoFolder();
    }
    return MarkEFSFailedUnless(SUCCEEDED(result));
}

void CConfirmFeaturePage::UndoFolder()
{
    if (m_folderWork.IsNone())
    {
        return;
    }
    bool undone = false;
    std::ignore = ResultOf([&] { undone = CEncryptedFolder().Undo(m_folderWork); });
    if (!undone)
    {
        Data().AddLeftBehind(FormatText(IDS_LEFT_FOLDER, LoadText(IDS_ENCRYPTED_FOLDER_NAME)));
    }
    m_folderWork = {};
}

// File encryption that was set up in an earlier run goes over to the new certificate too.
bool CConfirmFeaturePage::MoveFileEncryption()
{
    const bool isDue = m_certificateChanges &&
                       Data().FreshProperty(PlatformProperty::EfsState) > FeatureState::NotConfigured &&
                       !IsChosen(EncryptedFolder) && !Data().IsEFSFolderSkipped();
    return !isDue || MarkEFSFailedUnless(AssignCertificate(CertUsage::FileEncryption));
}

bool CConfirmFeaturePage::CreateCertificateIfDue()
{
    CData& data = Data();
    if (!data.IsCreateEFSCertificate() || data.IsUseExistingEFSCertificate())
    {
        return true;
    }
    bool created = false;
    if (data.CreateEFSCertificate(created, data.Is2048BitKey()) && created)
    {
        return true;
    }
    if (!data.HasErrors())
    {
        data.AddError({E_UNEXPECTED, ErrorSourceSystem});
    }
    return false;
}

bool CConfirmFeaturePage::AssignCertificate(LONG usage, bool none)
{
    // Handing over a certificate that is not there would take the user's own away.
    HRESULT result = CRYPT_E_NOT_FOUND;
    // The summary may not have been able to tell, and the drives must not be left with a certificate that is gone.
    const bool replacesCurrent = usage == CertUsage::Current && !none && (m_certificateChanges || Data().GetEFSState());
    if ((none || Data().GetEFSCertificate()) && Data().SetEFSCertificateUsage(usage, false, &result, none))
    {
        if (replacesCurrent)
        {
            m_driveMove = {.isDue = true, .done = {}};
        }
        return true;
    }
    if (usage == CertUsage::FileEncryption && !none)
    {
        Data().SetCancelledFromError(result);
    }
    Data().AddError({result, ErrorSourceProvider});
    return false;
}

bool CConfirmFeaturePage::MarkEFSFailedUnless(bool succeeded)
{
    Data().SetEFSFailed(Data().HasEFSFailed() || !succeeded);
    return succeeded;
}
