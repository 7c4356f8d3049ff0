#include "certificates/EFSCertificatePage.h"

#include "certificates/HvCertificateDialog.h"
#include "resource/Certificates.h"
#include "resource/Common.h"

namespace
{
constexpr const wchar_t* kCurrentThumbprintKey = L"CurrentThumb";

// Of the policy EFSCertificateTypes. The values above it ask for a certificate that somebody else has issued.
constexpr DWORD kAnyCertificateType = 1;
} // namespace

CEFSCertificatePage::CEFSCertificatePage(const PageContext& context)
    : CCertPage(context, WizardPageId::EfsCertificate, IDS_EFS_CERTIFICATE_TITLE, IDS_EFS_CERTIFICATE_SUBTITLE,
                IDH_EFS_CERTIFICATE)
{
}

void CEFSCertificatePage::InitPage(bool first)
{
    if (first)
    {
        InitControls(IDS_EFS_CERTIFICATE_INTRO, true);
        m_isSetUp = Data().CachedProperty(PlatformProperty::EfsState) > FeatureState::NotConfigured ||
                    Data().CachedProperty(PlatformProperty::SecureDriveState) > FeatureState::NotConfigured;
    }
    else if (WorkOutChoice())
    {
        RenderDetails();
    }
}

// --- The choice

bool CEFSCertificatePage::WorkOutChoice()
{
    m_plan = CertificatePlan::Keep;
    m_current = m_new = {};
    DWORD state = CertState::Unusable;
    if ((m_isSetUp && !ReadCurrentCertificate()) || (m_current && !ReadCertState(m_current, state, CertFeature::Efs)))
    {
        return false;
    }
    return state == CertState::Valid || Propose();
}

// To go on without knowing it would promise to keep a certificate, and then assign none or another.
bool CEFSCertificatePage::ReadCurrentCertificate()
{
    CertificateCollection list;
    HRESULT result = S_OK;
    if (Data().GetCertificates(CertCategory::CurrentEfs, list, &result, false))
    {
        // A provider may answer with no list at all for a user who has none.
        result = ResultOf([&] { m_current = list && list.Count() == 1 ? list.Item(1) : Certificate(); });
    }
    if (FAILED(result) && result != kNoCertificatesYet)
    {
        Fail(result);
        return false;
    }
    return true;
}

bool CEFSCertificatePage::Propose()
{
    HRESULT result = S_OK;
    const Certificate proposal = Data().GetEFSCertificates(&result);
    if (FAILED(result))
    {
        Fail(result);
        return false;
    }
    // A user whose key was made anew finds the old certificates without their keys.
    const bool fit =
        proposal && !IsSameCertificate(proposal, m_current) && IsUsableForProposal(proposal, CertFeature::Efs);
    m_new = fit ? proposal : Certificate();
    m_plan = m_new ? CertificatePlan::UseExisting : CertificatePlan::Create;
    return true;
}

void CEFSCertificatePage::OnClickedSelectCertificate()
{
    Certificate picked = m_current;
    if (CHvCertificateDialog(Handle(), picked, Data().GetUserPassword(), IsLongKeySelected() ? CertKeyFlags::Long : 0)
            .DoModal() == IDOK)
    {
        m_plan = IsSameCertificate(picked, m_current) ? CertificatePlan::Keep : CertificatePlan::UseExisting;
        m_new = picked;
    }
    RenderDetails();
}

// --- The details view

DetailsTemplate CEFSCertificatePage::FillTemplate() const
{
    return MakeTemplate({kCurrentThumbprintKey});
}

void CEFSCertificatePage::FillPlaceholders(Placeholders& placeholders)
{
    if (m_current)
    {
        AddCurrentCertificate(placeholders, kCurrentThumbprintKey, m_current, CertFeature::Efs);
    }
    else
    {
        AddStatus(placeholders, LoadResString(IDS_STATUS_NO_CERTIFICATE));
    }
    AddPlan(placeholders, m_plan, m_new);
}

// --- Next

NextResult CEFSCertificatePage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    if (m_current && m_plan != CertificatePlan::Keep)
    {
        ShowMessage(LoadText(IDS_EFS_CERTIFICATE_REPLACED), SeverityWarning);
    }
    StoreChoice();

    const auto busy = SetBusy();
    if (!ValidateChoice())
    {
        return NextResult::Stay;
    }
    Data().EnterSecureDrivePages(Sheet());
    if (m_plan == CertificatePlan::Create)
    {
        Data().Set2048BitKey(IsLongKeySelected());
    }
    return NextResult::GoOn;
}

void CEFSCertificatePage::StoreChoice()
{
    const bool create = m_plan == CertificatePlan::Create;
    Data().SetEFSCertificate(m_plan == CertificatePlan::Keep ? m_current : m_new);
    Data().SetCreateEFSCertificate(create);
    if (create)
    {
        Data().SetUseExistingEFSCertificate(false);
    }
}

bool CEFSCertificatePage::ValidateChoice()
{
    if (Data().IsEFSSkipped())
    {
        return true;
    }
    const DWORD allowedTypes = Data().GetPolicyNumber(Policy::EFSCertificateTypes).value_or(0);
    const Certificate& chosen = Data().GetEFSCertificate();
    if (!chosen)
    {
        if (allowedTypes > kAnyCertificateType)
        {
            ShowMessage(LoadText(IDS_SELF_SIGNED_FORBIDDEN));
        }
        return allowedTypes <= kAnyCertificateType;
    }

    const std::optional<DWORD> state = CheckChosenCertificate(chosen, CertFeature::Efs);
    return state && (*state != CertState::Expiring || Confirm(IDS_CERTIFICATE_EXPIRING_QUESTION));
}
