// How the certificate dialog gets its certificates from the provider, and makes rows of them.
#include "certificates/HvCertificateDialog.h"

#include "com/ErrorCodes.h"
#include "com/SecureMailValues.h"
#include "resource/CertificateDialog.h"
#include "toolkit/Text.h"

namespace
{
std::wstring InUpperCase(std::wstring text)
{
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}
} // namespace

Variant CHvCertificateDialog::GetPolicy(SettingId id)
{
    Variant value;
    HRESULT result = S_OK;
    if (CMgtPrvWrapper::GetPolicy(id, value, &result, false))
    {
        return value;
    }
    // A help file that is not installed is no failure of the provider.
    if (FAILED(result))
    {
        ShowFailure(result);
    }
    return {};
}

// --- Readings

void CHvCertificateDialog::FillInitialList()
{
    const Busy busy(*this);
    ReadCertificatesInUse();
    ReadCertificates({});
    m_hasReadOnce = true;
    ShowPlatformState(IDS_CERT_TPM_UNAVAILABLE, IDS_CERT_TPM_DISABLED);
    RefillList();
}

void CHvCertificateDialog::ReadCertificatesInUse()
{
    Certificate current = m_picked ? *m_picked : Certificate();
    if (const CertificateCollection efs =
            IsForMail() ? CertificateCollection() : ReadStoreCertificates(CertCategory::CurrentEfs))
    {
        // When this fails, the caller's word stands.
        std::ignore = ResultOf([&] { current = efs.Count() == 1 ? efs.Item(1) : current; });
    }
    m_currentThumbprint = InUpperCase(current.ThumbprintOrEmpty());

    ForEachOfAddress(
        ReadSecureMailCollection(MailProperty::AssignedCertificates),
        [this](const Certificate& certificate) { m_mailThumbprints.insert(InUpperCase(certificate.Thumbprint())); });
}

void CHvCertificateDialog::ReadPlatformState()
{
    m_stateLastSeen = CachedProperty(PlatformProperty::TpmState);
    const bool isReady = FreshProperty(PlatformProperty::TpmState) == TpmState::Ready;
    EnableDlgItem(IDC_CERT_IMPORT, isReady && !m_importWizard.empty());
    EnableDlgItem(IDC_CERT_REQUEST, isReady && !m_enrollmentUrl.empty());
    EnableDlgItem(IDC_CERT_CREATE, isReady && !IsManaging());
    EnableDlgItem(IDC_CERT_TOKEN_LOG_IN, isReady && IsManaging());
}

void CHvCertificateDialog::ShowPlatformState(UINT unavailableId, UINT disabledId) const
{
    const DWORD state = CachedProperty(PlatformProperty::TpmState);
    if (state == TpmState::Missing || state == TpmState::Unavailable || state == TpmState::Disabled)
    {
        ShowMessage(state == TpmState::Disabled ? disabledId : unavailableId, MB_ICONINFORMATION);
    }
}

void CHvCertificateDialog::ReadCertificates(const Reading& reading)
{
    const Busy busy(*this);
    ReadPlatformState();
    if (reading.own && !ReadOwnCertificates(reading.logInToToken))
    {
        SetChecked(IDC_CERT_TOKEN_LOG_IN, false);
    }
    if (reading.others && !ReadCategory(CertPurpose::OtherProviders))
    {
        SetChecked(IDC_CERT_SHOW_OTHERS, false);
    }
}

bool CHvCertificateDialog::ReadOwnCertificates(bool logInToToken)
{
    m_ownRecords.clear();
    if (!IsManaging())
    {
        AddRows(CertPurpose::Tpm, IsForMail() ? ReadSecureMailCollection(MailProperty::AvailableCertificates)
                                              : ReadStoreCertificates(CertCategory::All));
        return true;
    }
    if (!IsPlatformReady())
    {
        return !logInToToken;
    }

    // The list holds what can be read; without the log-in, the token still shows its public certificates.
    std::ignore = ReadCategory(CertPurpose::Tpm);
    const bool loggedIn = logInToToken && ReadCategory(CertPurpose::TokenAll);
    std::ignore = loggedIn || ReadCategory(CertPurpose::TokenPublic);
    return loggedIn == logInToToken;
}

void CHvCertificateDialog::Reload()
{
    const Busy busy(*this);
    ReadCertificates({});
    RefillList();
}

void CHvCertificateDialog::ReloadAll()
{
    const Busy busy(*this);
    m_otherRecords.clear();
    ReadCertificates({.logInToToken = IsChecked(IDC_CERT_TOKEN_LOG_IN), .others = IsChecked(IDC_CERT_SHOW_OTHERS)});
    RefillList();
}

// --- The provider's collections

CertificateCollection CHvCertificateDialog::ReadStoreCertificates(LONG category)
{
    ComPtr<IDispatch> collection;
    if (HRESULT result = S_OK; !GetCertificates(category, collection, &result, true))
    {
        // So the provider answers a user who has never had a certificate.
        if (result != kNoCertificatesYet)
        {
            ShowFailure(result);
        }
        return {};
    }
    return CertificateCollection(collection);
}

CertificateCollection CHvCertificateDialog::ReadSecureMailCollection(LONG id)
{
    Variant collection;
    if (HRESULT result = S_OK; !GetSecureMailProperty(id, collection, &result, true))
    {
        ShowFailure(result);
        return {};
    }
    return CertificateCollection(collection.AsObject());
}

bool CHvCertificateDialog::ReadCategory(LONG category)
{
    ComPtr<IDispatch> collection;
    const HRESULT result = InvokeCertOpsSlot7(category, collection, Bstr(L"").Get(), 0);
    if (SUCCEEDED(result))
    {
        AddRows(category, CertificateCollection(collection));
    }
    else if (result != TpmError::Disabled)
    {
        ShowFailure(result);
    }
    else if (m_hasReadOnce && m_stateLastSeen != CachedProperty(PlatformProperty::TpmState))
    {
        ShowPlatformState(IDS_CERT_TPM_BECAME_UNAVAILABLE, IDS_CERT_TPM_BECAME_DISABLED);
    }
    return SUCCEEDED(result);
}

// --- Rows

// The dialog goes on without a certificate whose calls fail, and with what it read of a collection whose walk fails.
void CHvCertificateDialog::ForEachOfAddress(const CertificateCollection& collection,
                                            const std::function<void(const Certificate&)>& visit) const
{
    std::vector<Certificate> certificates;
    std::ignore = ResultOf(
        [&] { collection.ForEach([&](Certificate certificate) { certificates.push_back(std::move(certificate)); }); });
    for (const Certificate& certificate : certificates)
    {
        std::ignore = ResultOf([&] {
            if (!IsForMail() || EqualsIgnoringCase(certificate.Name(CertName::SubjectEmail), m_address))
            {
                visit(certificate);
            }
        });
    }
}

void CHvCertificateDialog::AddRows(LONG category, const CertificateCollection& collection)
{
    ForEachOfAddress(collection, [&](const Certificate& certificate) {
        const std::wstring thumbprint = InUpperCase(certificate.Thumbprint());
        const sCertInfo info{certificate, category, !thumbprint.empty() && thumbprint == m_currentThumbprint,
                             m_mailThumbprints.contains(thumbprint)};
        (info.IsOfOtherProvider() ? m_otherRecords : m_ownRecords).push_back(info);
    });
}

std::vector<CertRow> CHvCertificateDialog::BuildRows(const wchar_t* purposeOid)
{
    std::vector<sCertInfo> records = m_ownRecords;
    if (IsChecked(IDC_CERT_SHOW_OTHERS))
    {
        records.insert(records.end(), m_otherRecords.begin(), m_otherRecords.end());
    }

    std::vector<CertRow> rows;
    PurposeNames names;
    for (const sCertInfo& info : records)
    {
        // A row is added whole or not at all.
        std::ignore = ResultOf([&] {
            if (auto cells = BuildRowCells(info, purposeOid, names))
            {
                rows.push_back({info, std::move(*cells), ReadKeyState(info.certificate)});
            }
        });
    }
    return rows;
}

// --- What the provider knows of a certificate

HRESULT CHvCertificateDialog::GetCertProperty(const Certificate& certificate, LONG id, Variant& value, bool report)
{
    const HRESULT result = GetCertificateProperty(certificate.Get(), id, value, Bstr(L"").Get(), CertFeature::Any);
    if (FAILED(result) && result != SCARD_W_CANCELLED_BY_USER && report && !m_suppressErrors)
    {
        ShowFailure(result);
        m_suppressErrors = result == NTE_KEYSET_NOT_DEF;
    }
    return result;
}

std::optional<bool> CHvCertificateDialog::ReadCertFlag(const Certificate& certificate, LONG id)
{
    Variant value;
    const bool answered = SUCCEEDED(GetCertProperty(certificate, id, value)) && value.Type() == VT_BOOL;
    return answered ? std::optional(value.IsTrue()) : std::nullopt;
}

KeyState CHvCertificateDialog::ReadKeyState(const Certificate& certificate)
{
    Variant value;
    if (GetCertProperty(certificate, CertProperty::KeyAvailable, value) != S_OK)
    {
        return KeyState::NotRead;
    }
    if (value.Type() != VT_BOOL)
    {
        return KeyState::Unknown;
    }
    return value.IsTrue() ? KeyState::Available : value.IsFalse() ? KeyState::Missing : KeyState::NotRead;
}
