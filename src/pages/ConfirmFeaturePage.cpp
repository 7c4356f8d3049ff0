#include "pages/ConfirmFeaturePage.h"

#include "resource/Features.h"
#include "resource/UserKey.h"

#include <algorithm>
#include <tuple>

using enum WizardFeature;

CConfirmFeaturePage::CConfirmFeaturePage(const PageContext& context)
    : CWorkPage(context, WizardPageId::ConfirmFeatures,
                {IDD_CONFIRM, IDS_CONFIRM_FEATURES_TITLE, IDS_CONFIRM_SUBTITLE, IDH_CONFIRM})
{
}

void CConfirmFeaturePage::InitPage(bool first)
{
    if (!first)
    {
        ShowSummary();
        return;
    }

    SetControlText(IDC_CONFIRM_INTRO, IDS_CONFIRM_FEATURES_INTRO);
    SetControlText(IDC_CONFIRM_BUSY, IDS_CONFIRM_FEATURES_BUSY);
    SetControlText(IDC_CONFIRM_NOTICE, IDS_SECURE_DRIVES_NOTICE);
    if (Data().IsInitializingUser() || Data().IsForceInit())
    {
        SetHeaderSubtitle(LoadText(IDS_CONFIRM_FEATURES_SUBTITLE));
    }
}

void CConfirmFeaturePage::ShowSummary()
{
    const PlannedWork plan = GetPlannedWork();
    const WorkSummary summary = Summarize(plan);
    SetControlText(IDC_CONFIRM_SUMMARY, summary.work);
    SetControlText(IDC_CONFIRM_PROBLEMS_HEADING, summary.problems.empty() ? L"" : LoadText(IDS_CANNOT_BE_DONE));
    SetControlText(IDC_CONFIRM_PROBLEMS, summary.problems);
    const bool closesDrives = plan.updatesDrives || !plan.drivesLeft.empty();
    ShowItem(IDC_CONFIRM_NOTICE_ICON, closesDrives);
    ShowItem(IDC_CONFIRM_NOTICE, closesDrives);
}

PlannedWork CConfirmFeaturePage::GetPlannedWork()
{
    CData& data = Data();
    PlannedWork plan;
    plan.selected = data.GetSelectedFeatures();
    plan.emailAvailable = data.GetSecureEmailState() >= FeatureState::NotConfigured;
    plan.folderSkipped = data.IsEFSFolderSkipped();

    if (IsChosen(SecureDrive))
    {
        CPSDControl& drive = data.GetPSDControl();
        plan.driveText = drive.HasError() ? L"" : drive.GetText();
        // Asking for the text can be the call that fails.
        plan.driveComponentFailed = drive.HasError();
        plan.driveText = plan.driveComponentFailed ? drive.GetFailureText() : plan.driveText;
        // The summary comes before any drive is made. Where this list cannot be read, the one read just before the
        // drive's operation stands in for it.
        m_drivesBeforeOwn = data.ReadPSDNames();
    }

    m_certificateChanges = ReplacesCertificate();
    m_drivesBehind = CData::ReadPSDsToMove();
    m_drivesLeft = CData::ReadPSDsLeft();
    std::vector<std::wstring> drives = GetDrivesToUpdate();
    const auto left = std::partition(drives.begin(), drives.end(),
                                     [this](const std::wstring& drive) { return !m_drivesLeft.contains(drive); });
    plan.updatesDrives = left != drives.begin();
    plan.drivesCatchUp = !m_certificateChanges;
    plan.drivesLeft = data.DescribePSDs({left, drives.end()});

    if (IsChosen(EnhancedAuth))
    {
        plan.deviceModuleMissing = data.IsDeviceModuleMissing();
        plan.newDevice = data.IsOtherDeviceSelected() ? std::optional(data.GetSelectedDeviceType()) : std::nullopt;
    }
    plan.hasPassword = data.IsPasswordDevice();
    plan.synchronizes = data.IsSyncSecret();
    return plan;
}

// As the work will find. A run that has no use for a certificate has chosen none, and one in which the user has not
// seen the certificate page keeps the current certificate while it can serve: neither is a change.
bool CConfirmFeaturePage::ReplacesCertificate()
{
    CData& data = Data();
    if (!IsChosen(OwnCertificate) && !NeedsCertificate())
    {
        return false;
    }
    const bool keepsCurrent = !IsChosen(OwnCertificate) && data.IsCertOwnItemShown();
    HRESULT read = S_OK;
    const bool replaces = keepsCurrent ? data.IsCurrentEFSCertificateDue(&read) : data.GetEFSState(&read);
    // What the summary could not tell, such as whether the drives are handed over, the work must not rest on.
    if (FAILED(read))
    {
        data.AddError({read, ErrorSourceProvider});
    }
    return replaces;
}

bool CConfirmFeaturePage::NeedsCertificate() const
{
    return IsChosen(EncryptedFolder) || (IsChosen(SecureDrive) && !Data().HasPSDComponentFailed());
}

std::vector<std::wstring> CConfirmFeaturePage::GetDrivesToUpdate() const
{
    std::vector<std::wstring> drives =
        !Data().HasErrors() ? GetDrivesFollowingCertificate() : std::vector<std::wstring>();
    if (!m_certificateChanges)
    {
        std::erase_if(drives, [this](const std::wstring& drive) { return !m_drivesBehind.contains(drive); });
    }
    return drives;
}

std::vector<std::wstring> CConfirmFeaturePage::GetDrivesFollowingCertificate() const
{
    CData& data = Data();
    std::vector<std::wstring> names;
    if (data.FreshProperty(PlatformProperty::SecureDriveState) > FeatureState::NotConfigured && data.HasPSDs())
    {
        data.GetPSDNames(names);
    }
    return names;
}

// A user who gives up after an earlier try was kept is taken to the finish page, which tells what was kept.
bool CConfirmFeaturePage::OnQueryCancel()
{
    if (!m_workStarted || Sheet().IsBusy())
    {
        return CWorkPage::OnQueryCancel();
    }
    if (Confirm(GetCancelMessageId(), SeverityInformation))
    {
        std::ignore = GoToLastPage();
    }
    return false;
}

NextResult CConfirmFeaturePage::OnNext()
{
    // Work that began on a failure would rest on choices that may never have been made.
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }

    const auto busy = SetBusy(IDC_CONFIRM_BUSY);
    if (ApplyFeatures() || Data().HasErrors())
    {
        return NextResult::GoOn;
    }
    if (m_workStarted || m_drivesRefused)
    {
        // Another try only does what is left, so the choices cannot be changed any more.
        Sheet().SetWizardButtons(PSWIZB_NEXT);
    }
    return NextResult::Stay;
}

void CConfirmFeaturePage::OnWizardBack()
{
    if (!Sheet().IsBusy())
    {
        Data().ReturnToSecureDrivePages(Sheet());
        CWorkPage::OnWizardBack();
    }
}
