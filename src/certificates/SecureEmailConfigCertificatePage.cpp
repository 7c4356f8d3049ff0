#include "certificates/SecureEmailConfigCertificatePage.h"

#include "certificates/HvCertificateDialog.h"
#include "resource/Certificates.h"
#include "resource/SecureEmail.h"
#include "shell/Messages.h"

#include <tuple>

namespace
{
constexpr const wchar_t* kEncryptionKey = L"CurrentThumbEnc";
constexpr const wchar_t* kSigningKey = L"CurrentThumbSig";

// The first that matches and can both sign and encrypt. One that cannot be read is passed over.
template <typename Matches>
Certificate FindUsable(const CertificateCollection& certificates, Matches matches)
{
    LONG count = 0;
    std::ignore = ResultOf([&] { count = certificates.Count(); }); // without a count there is nothing to search
    for (LONG number = 1; number <= count; ++number)
    {
        Certificate certificate;
        const auto examine = [&] {
            certificate = certificates.Item(number);
            return certificate.CanSignAndEncrypt() && matches(certificate) ? S_OK : S_FALSE;
        };
        if (ResultOf(examine) == S_OK)
        {
            return certificate;
        }
    }
    return {};
}

Certificate FindCertificateByThumbprint(const std::wstring& thumbprint, const CertificateCollection& certificates)
{
    return FindUsable(certificates, [&](const Certificate& candidate) { return candidate.Thumbprint() == thumbprint; });
}
} // namespace

CSecureEmailConfigCertificatePage::CSecureEmailConfigCertificatePage(const PageContext& context)
    : CCertPage(context, WizardPageId::EmailCertificate, IDS_EMAIL_TITLE, IDS_EMAIL_CERTIFICATE_SUBTITLE,
                IDH_EMAIL_CERTIFICATE)
{
}

void CSecureEmailConfigCertificatePage::InitPage(bool first)
{
    if (first)
    {
        InitControls(IDS_EMAIL_CERTIFICATE_INTRO, false);
    }
    else if (GetEmailCertificates(m_emailCertificates) && WorkOutPlan())
    {
        RenderDetails();
    }
}

NextResult CSecureEmailConfigCertificatePage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    Config().SetUse2048BitKey(IsLongKeySelected());
    return NextResult::GoOn;
}

// --- What there is

CSecureEmailConfigInfo& CSecureEmailConfigCertificatePage::Config() const
{
    ThrowIfFailed(Data().GetEmailConfig() ? S_OK : E_UNEXPECTED);
    return *Data().GetEmailConfig();
}

bool CSecureEmailConfigCertificatePage::GetEmailCertificates(CertificateCollection& certificates)
{
    Variant list;
    const bool read = Data().GetSecureMailProperty(MailProperty::AvailableCertificates, list, nullptr, true);
    certificates = CertificateCollection(list.AsObject());
    if (!read)
    {
        Post(WM_GO_TO_LAST_PAGE);
    }
    return read;
}

bool CSecureEmailConfigCertificatePage::GetCategoryCertificates(CertificateCollection& certificates)
{
    ComPtr<IDispatch> list;
    const HRESULT result = Data().InvokeCertOpsSlot7(CertPurpose::OtherProviders, list, Bstr(L"").Get(), 0);
    certificates = CertificateCollection(list);
    if (FAILED(result))
    {
        Fail(result);
    }
    return SUCCEEDED(result);
}

// --- The plan

bool CSecureEmailConfigCertificatePage::WorkOutPlan()
{
    const CSecureEmailConfigInfo& config = Config();
    const Certificate& current = config.GetCurrentCertificate();
    const bool isNamed = config.GetSettingsKind() == SettingsKind::Named;
    DWORD state = CertState::Unusable;
    if (current && !ReadCertState(current, state, CertFeature::Any))
    {
        return false;
    }

    if (state == CertState::Valid)
    {
        // Settings that use it only for signing are given it for encryption too.
        const std::wstring thumbprint = config.GetCertificateThumbprint();
        const bool keep = !isNamed || thumbprint.empty() ||
                          config.GetSettingsThumbprints() == SMIMEThumbprints{thumbprint, thumbprint};
        SetPlan(keep ? CertificatePlan::Keep : CertificatePlan::UseExisting, current);
        return true;
    }

    Certificate proposal = config.GetMode() == EmailMode::NewSettings ? FindCertificateOfSettings() : Certificate();
    if (!proposal && config.GetMode() != EmailMode::NewAddress)
    {
        proposal = FindCertificateByAddress();
    }
    SetPlan(proposal ? CertificatePlan::UseExisting : CertificatePlan::Create, proposal);
    return true;
}

Certificate CSecureEmailConfigCertificatePage::FindCertificateOfSettings()
{
    const SMIMEThumbprints thumbprints = Config().GetSettingsThumbprints();
    for (const std::wstring& thumbprint : {thumbprints.encrypt, thumbprints.sign})
    {
        Certificate found =
            thumbprint.empty() ? Certificate() : FindCertificateByThumbprint(thumbprint, m_emailCertificates);
        if (found && IsFitToPropose(found))
        {
            return found;
        }
    }
    return {};
}

Certificate CSecureEmailConfigCertificatePage::FindCertificateByAddress()
{
    return FindUsable(m_emailCertificates, [this](const Certificate& candidate) {
        return EqualsIgnoringCase(candidate.Name(CertName::SubjectEmail), Config().address) &&
               IsFitToPropose(candidate);
    });
}

// The provider lists expired certificates too, and among them the very one that is to be replaced.
bool CSecureEmailConfigCertificatePage::IsFitToPropose(const Certificate& certificate)
{
    return !IsSameCertificate(certificate, Config().GetCurrentCertificate()) &&
           IsUsableForProposal(certificate, CertFeature::SecureEmail);
}

// The page never refuses Next, so it takes from the dialog only what it could have proposed.
bool CSecureEmailConfigCertificatePage::IsFitToTake(const Certificate& picked)
{
    if (!CheckChosenCertificate(picked, CertFeature::SecureEmail))
    {
        return false;
    }
    bool canSignAndEncrypt = false;
    std::ignore = ResultOf([&] { canSignAndEncrypt = picked.CanSignAndEncrypt(); }); // unread, it cannot
    if (!canSignAndEncrypt)
    {
        ShowMessage(LoadText(IDS_EMAIL_CERTIFICATE_UNFIT), SeverityError);
    }
    return canSignAndEncrypt;
}

void CSecureEmailConfigCertificatePage::SetPlan(CertificatePlan plan, const Certificate& certificate) const
{
    Config().SetCertificateState(plan);
    Config().SetNewCertificate(plan == CertificatePlan::UseExisting ? certificate : Certificate());
}

void CSecureEmailConfigCertificatePage::OnClickedSelectCertificate()
{
    const CSecureEmailConfigInfo& config = Config();
    const LONG keyFlags = (IsLongKeySelected() ? CertKeyFlags::Long : 0) |
                          (config.GetMode() == EmailMode::NewSettings ? MailKeyFlag::ForSettings : 0);
    Certificate picked = config.GetCurrentCertificate();
    CHvCertificateDialog dialog(Handle(), picked, Data().GetUserPassword(), keyFlags, config.GetEmailAddress());
    if (dialog.DoModal() == IDOK && IsFitToTake(picked))
    {
        const bool isCurrent = IsSameCertificate(picked, config.GetCurrentCertificate());
        SetPlan(isCurrent ? CertificatePlan::Keep : CertificatePlan::UseExisting, picked);
    }
    RenderDetails();
}

// --- The details view

DetailsTemplate CSecureEmailConfigCertificatePage::FillTemplate() const
{
    return MakeTemplate({kEncryptionKey, kSigningKey});
}

void CSecureEmailConfigCertificatePage::FillPlaceholders(Placeholders& placeholders)
{
    const CSecureEmailConfigInfo& config = Config();
    if (config.GetCurrentCertificate())
    {
        AddCurrentCertificate(placeholders, kEncryptionKey, config.GetCurrentCertificate(), CertFeature::SecureEmail);
    }
    else if (const SMIMEThumbprints thumbprints = config.GetSettingsThumbprints(); thumbprints != SMIMEThumbprints())
    {
        AddSettingsThumbprints(placeholders, thumbprints);
    }
    else if (!config.listedThumbprint.empty())
    {
        AddStatus(placeholders, LoadResString(IDS_STATUS_NOT_FOUND), LoadResString(IDS_STATUS_KEY_MISSING_HINT));
        AddThumbprint(placeholders, kEncryptionKey, config.listedThumbprint);
    }
    else
    {
        AddStatus(placeholders, LoadResString(IDS_STATUS_NO_CERTIFICATE));
    }
    AddPlan(placeholders, config.GetCertificateState(), config.GetNewCertificate());
}

// For settings whose certificates the provider does not have in use.
void CSecureEmailConfigCertificatePage::AddSettingsThumbprints(Placeholders& placeholders,
                                                               const SMIMEThumbprints& thumbprints)
{
    CertificateCollection others;
    std::ignore = GetCategoryCertificates(others); // the failure is queued, and the links then open nothing
    const auto findAnywhere = [&](const std::wstring& thumbprint) {
        const Certificate own = FindCertificateByThumbprint(thumbprint, m_emailCertificates);
        return own ? own : FindCertificateByThumbprint(thumbprint, others);
    };

    std::wstring address;
    RequireAccess(Config().GetSettingsItem()->GetEmailAddress(address), *Config().GetSettingsItem());
    const Certificate encryption = address.empty()
                                       ? findAnywhere(thumbprints.encrypt)
                                       : FindCertificateByThumbprint(thumbprints.encrypt, m_emailCertificates);
    if (address.empty())
    {
        AddStatus(placeholders, LoadResString(IDS_STATUS_NO_CERTIFICATE),
                  LoadResString(IDS_EMAIL_FOREIGN_SETTINGS_HINT));
    }
    else if (!encryption)
    {
        AddStatus(placeholders, LoadResString(IDS_STATUS_NOT_FOUND), LoadResString(IDS_STATUS_KEY_MISSING_HINT));
    }
    else if (std::wstring status, hint; GetCertStatusText(encryption, CertFeature::SecureEmail, status, hint))
    {
        AddStatus(placeholders, status, hint);
    }

    AddThumbprint(placeholders, kEncryptionKey, thumbprints.encrypt, encryption);
    if (thumbprints.sign != thumbprints.encrypt)
    {
        AddThumbprint(placeholders, kSigningKey, thumbprints.sign, findAnywhere(thumbprints.sign));
    }
}
