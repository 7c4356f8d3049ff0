#include "certificates/CertPage.h"

#include "certificates/CertificateStatus.h"
#include "platform/provider/CertificateValidity.h"
#include "resource/Certificates.h"
#include "shell/Messages.h"

#include <algorithm>

namespace
{
// The entries of the key-length list.
constexpr int kKeyLengths[] = {1024, 2048};
constexpr LRESULT kLongKeyEntry = 1;

// Labels stand at the margin and thumbprints' labels 20 points in; all values stand at 90.
constexpr const wchar_t* kMainRow = L"<PARA START LI=90 FL=-90 TS=90>";
constexpr const wchar_t* kThumbprintRow = L"<PARA START LI=90 FL=-70 TS=90>";
constexpr const wchar_t* kHintRow = L"<PARA START LI=90 FL=0 TS=90>";
constexpr const wchar_t* kRowEnd = L"<PARA END>";

// None of the CertStates, for a provider that answers with no number.
constexpr DWORD kStateNotTold = 0;

// Of a state that ReadCertState has read.
bool IsFit(DWORD state)
{
    return state != CertState::Expired && state != CertState::Unusable;
}
} // namespace

CCertPage::CCertPage(const PageContext& context, WizardPageId id, UINT titleId, UINT subtitleId, DWORD helpTopic)
    : CCustPropPage(context, id,
                    {.dialog = IDD_CERTIFICATE, .title = titleId, .subtitle = subtitleId, .helpTopic = helpTopic}),
      m_details([this](const std::wstring& thumbprint) { OpenCertificate(thumbprint); })
{
}

// --- The controls

void CCertPage::InitControls(UINT introId, bool longKey)
{
    m_details.AttachItem(*this, IDC_CERTIFICATE_DETAILS);
    SetControlText(IDC_CERTIFICATE_INTRO, introId);
    SetControlText(IDC_SELECT_HINT, IDS_SELECT_HINT);
    SetControlText(IDC_SELECT_CERTIFICATE, IDS_SELECT_CERTIFICATE);
    SetControlText(IDC_KEY_LENGTH_LABEL, IDS_KEY_LENGTH_LABEL);
    for (const int bits : kKeyLengths)
    {
        SendMessageW(Item(IDC_KEY_LENGTH), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(FormatText(IDS_KEY_LENGTH, bits).c_str()));
    }
    SendMessageW(Item(IDC_KEY_LENGTH), CB_SETCURSEL, longKey ? kLongKeyEntry : 0, 0);
}

bool CCertPage::IsLongKeySelected() const
{
    return SendMessageW(Item(IDC_KEY_LENGTH), CB_GETCURSEL, 0, 0) == kLongKeyEntry;
}

bool CCertPage::OnCommand(int id, UINT code)
{
    if (id == IDC_SELECT_CERTIFICATE && code == BN_CLICKED)
    {
        OnClickedSelectCertificate();
        return true;
    }
    return CCustPropPage::OnCommand(id, code);
}

void CCertPage::RenderDetails()
{
    m_linkCertificates.clear();
    Placeholders placeholders = LayoutPlaceholders();
    placeholders.emplace(L"<CurrentCert>", LoadResString(IDS_CURRENT_CERTIFICATE));
    FillPlaceholders(placeholders);
    m_details.Show(ComposeDetails(FillTemplate(), placeholders));
}

void CCertPage::OpenCertificate(const std::wstring& thumbprint)
{
    const auto found = std::ranges::find(m_linkCertificates, thumbprint, &Certificate::ThumbprintOrEmpty);
    if (found == m_linkCertificates.end())
    {
        ShowMessage(FormatText(IDS_LINKED_CERTIFICATE_MISSING, thumbprint));
        return;
    }

    // The certificate's view may belong to another process, and is then not modal by itself.
    const HRESULT result = ResultOf([&] {
        const auto busy = SetBusy();
        const auto block = [this](bool blocked) {
            EnableWindow(Handle(), !blocked);
            EnableDlgItem(IDC_SELECT_CERTIFICATE, !blocked);
            EnableDlgItem(IDC_KEY_LENGTH, !blocked);
            Sheet().SetActivationHandBack(blocked);
        };
        block(true);
        const ScopeExit unblock([&] { block(false); });
        found->Display();
    });
    if (FAILED(result) && result != kCancelled)
    {
        ShowError({result, ErrorSourceSystem});
    }
}

// --- The template and its values

DetailsTemplate CCertPage::MakeTemplate(std::initializer_list<std::wstring> thumbprintKeys)
{
    DetailsTemplate lines{kMainRow, L"<CurrentCert>", L"<T>", L"<CurrentState>", kRowEnd, L"<NL>", L"<NL>"};
    for (const std::wstring& key : thumbprintKeys)
    {
        lines.insert(lines.end(), {kThumbprintRow, L'<' + key + L'>', L"<T>", L'<' + key + L"LNK>", kRowEnd, L"<NL>"});
    }
    lines.insert(lines.end(), {kHintRow, L"<CurrentHint>", kRowEnd, L"<NL>", L"<NL>"});
    lines.insert(lines.end(), {kMainRow, L"<NewCert>", L"<T>", L"<NewState>", kRowEnd, L"<NL>", L"<NL>"});
    lines.insert(lines.end(), {kThumbprintRow, L"<NewThumb>", L"<T>", L"<NewThumbLNK>", kRowEnd});
    return lines;
}

void CCertPage::AddThumbprint(Placeholders& placeholders, const std::wstring& key, const std::wstring& thumbprint,
                              const Certificate& certificate)
{
    placeholders.emplace(L'<' + key + L'>', LoadResString(IDS_THUMBPRINT));
    placeholders.emplace(L'<' + key + L"LNK>", thumbprint);
    if (certificate)
    {
        m_linkCertificates.push_back(certificate);
    }
}

void CCertPage::AddStatus(Placeholders& placeholders, const std::wstring& status, const std::wstring& hint)
{
    if (!status.empty())
    {
        placeholders.emplace(L"<CurrentState>", status);
    }
    if (!hint.empty())
    {
        placeholders.emplace(L"<CurrentHint>", hint);
    }
}

void CCertPage::AddCurrentCertificate(Placeholders& placeholders, const std::wstring& key,
                                      const Certificate& certificate, LONG feature)
{
    if (std::wstring status, hint; GetCertStatusText(certificate, feature, status, hint))
    {
        AddStatus(placeholders, status, hint);
        AddThumbprint(placeholders, key, certificate.ThumbprintOrEmpty(), certificate);
    }
}

void CCertPage::AddPlan(Placeholders& placeholders, CertificatePlan plan, const Certificate& certificate)
{
    const UINT textId = plan == CertificatePlan::Create        ? IDS_WILL_MAKE_CERTIFICATE
                        : plan == CertificatePlan::UseExisting ? IDS_WILL_USE_CERTIFICATE
                                                               : IDS_WILL_KEEP_CERTIFICATE;
    placeholders.emplace(L"<NewCert>", LoadResString(IDS_NEW_CERTIFICATE));
    placeholders.emplace(L"<NewState>", LoadResString(textId));
    if (plan == CertificatePlan::UseExisting)
    {
        AddThumbprint(placeholders, L"NewThumb", certificate.ThumbprintOrEmpty(), certificate);
    }
}

// --- Asking the provider

// Posted, because this may happen while the sheet is still turning to the page.
void CCertPage::Fail(HRESULT code, ErrorSource source)
{
    Data().AddError({code, source});
    Post(WM_GO_TO_LAST_PAGE);
}

bool CCertPage::ReadProperty(const Certificate& certificate, LONG id, LONG feature, Variant& value)
{
    HRESULT result = E_FAIL;
    if (!Data().GetCertificateProperty(certificate.Get(), id, value, {}, feature, &result))
    {
        Fail(result);
        return false;
    }
    return true;
}

bool CCertPage::ReadCertState(const Certificate& certificate, DWORD& state, LONG feature)
{
    Variant value;
    if (!ReadProperty(certificate, CertProperty::State, feature, value))
    {
        return false;
    }
    state = JudgedState(value.AsNumber().value_or(state), certificate);
    return true;
}

bool CCertPage::IsUsableForProposal(const Certificate& certificate, LONG feature)
{
    DWORD state = CertState::Valid;
    return ReadCertState(certificate, state, feature) && IsFit(state);
}

std::optional<DWORD> CCertPage::CheckChosenCertificate(const Certificate& certificate, LONG feature)
{
    DWORD state = CertState::Valid;
    if (!ReadCertState(certificate, state, feature) || !IsFit(state))
    {
        ShowMessage(LoadText(IDS_CERTIFICATE_NOT_VALID), SeverityError);
        return std::nullopt;
    }
    return state;
}

bool CCertPage::ReadCertFlag(const Certificate& certificate, bool& hasKey)
{
    Variant value;
    const bool read = ReadProperty(certificate, CertProperty::KeyAvailable, CertFeature::Any, value);
    hasKey = read ? value.AsNumber().value_or(0) != 0 : hasKey;
    return read;
}

std::wstring CCertPage::GetStateText(const Certificate& certificate, DWORD state)
{
    std::optional<DATE> validTo;
    if (const HRESULT result = ResultOf([&] { validTo = certificate.ValidTo(); });
        FAILED(result) && state == CertState::Expiring)
    {
        Fail(result, ErrorSourceSystem);
        return {};
    }
    const CertificateStatus status = StatusOf(state, LocalNow(), validTo);
    return Format(LoadResString(status.textId), status.daysLeft);
}

bool CCertPage::GetCertStatusText(const Certificate& certificate, LONG feature, std::wstring& status,
                                  std::wstring& hint)
{
    if (!certificate)
    {
        Fail(E_INVALIDARG, ErrorSourceSystem);
        return false;
    }
    bool hasKey = false;
    DWORD state = kStateNotTold;
    if (!ReadCertFlag(certificate, hasKey) || (hasKey && !ReadCertState(certificate, state, feature)))
    {
        return false;
    }

    if (!hasKey)
    {
        status = LoadResString(IDS_STATUS_UNUSABLE);
        hint = LoadResString(IDS_STATUS_KEY_MISSING_HINT);
    }
    else
    {
        status = GetStateText(certificate, state);
    }
    return !Data().HasErrors();
}
