#include "certificates/EmailRows.h"

#include "base/CustString.h"
#include "platform/provider/CertificateValidity.h"
#include "resource/SecureEmail.h"

#include <algorithm>
#include <tuple>

namespace
{
LONG StateOf(const CSMIMESettingItem& item)
{
    LONG state = 0;
    return item.GetOptions(state) ? state : SMIMEState::NotChecked;
}

std::wstring SettingsStateText(LONG state)
{
    switch (state)
    {
    case SMIMEState::Ready:
        return LoadText(IDS_EMAIL_SETTINGS_READY);
    case SMIMEState::CheckCertificate:
        return LoadText(IDS_EMAIL_CHECK_CERTIFICATE);
    case SMIMEState::NoCertificate:
        return LoadText(IDS_EMAIL_NO_CERTIFICATE);
    case SMIMEState::CertificateMissing:
        return LoadText(IDS_EMAIL_CERTIFICATE_MISSING);
    case SMIMEState::CertificatesDiffer:
        return LoadText(IDS_EMAIL_CERTIFICATES_DIFFER);
    default:
        return {};
    }
}

UINT CertificateStateTextId(DWORD state)
{
    switch (state)
    {
    case CertState::Unusable:
        return IDS_EMAIL_CERTIFICATE_INVALID;
    case CertState::Valid:
        return IDS_EMAIL_CERTIFICATE_VALID;
    case CertState::Expiring:
        return IDS_EMAIL_CERTIFICATE_EXPIRING;
    case CertState::Expired:
        return IDS_EMAIL_CERTIFICATE_EXPIRED;
    default:
        return IDS_EMAIL_CERTIFICATE_UNKNOWN;
    }
}

// Returns after a failure that the provider client has queued, and raises any other.
class RowReader
{
public:
    RowReader(CData& data, std::vector<EmailRow>& rows) : m_data(data), m_rows(rows) {}

    void Read()
    {
        HRESULT result = S_OK;
        if (const CSMIMESettingCollection* settings = m_data.GetSMIMESettings(&result))
        {
            settings->ForEachItem([this](const auto& item) { AddSettings(item); });
        }

        Variant list;
        if (FAILED(result) || !m_data.GetSecureMailProperty(MailProperty::AssignedCertificates, list, &result, true))
        {
            return;
        }
        if (const CertificateCollection certificates(list.AsObject()); certificates)
        {
            for (LONG number = 1, count = certificates.Count(); number <= count; ++number)
            {
                // One that cannot be read is left out, and the others are still worth a choice.
                std::ignore = ResultOf([&] { AddCertificate(certificates.Item(number)); });
            }
        }
        if (result == S_FALSE)
        {
            AddMissingCertificates();
        }
    }

private:
    EmailRow& Add(SettingsKind kind, std::wstring address, std::wstring kindText, std::wstring stateText)
    {
        const auto config = std::make_shared<CSecureEmailConfigInfo>();
        config->SetSettingsKind(kind);
        config->address = std::move(address);
        return m_rows.emplace_back(EmailRow{config, std::move(kindText), std::move(stateText)});
    }

    void AddSettings(const std::shared_ptr<CSMIMESettingItem>& item)
    {
        std::wstring address;
        RequireAccess(item->GetEmailAddress(address), *item);
        if (address.empty())
        {
            return;
        }
        std::wstring name;
        RequireAccess(item->GetSettingsName(name), *item);
        LONG flags = 0;

        const EmailRow& row = Add(SettingsKind::Named, address, LoadText(IDS_EMAIL_KIND_SETTINGS) + name,
                                  SettingsStateText(StateOf(*item)));
        row.config->SetSettingsItem(item);
        row.config->isDefault = item->GetFlags(flags) && (flags & SMIMEFlag::Default) != 0;
        m_settingsThumbprints.push_back(SMIMEThumbprints::Of(*item));
    }

    // Raises what fails before its row is added.
    void AddCertificate(const Certificate& certificate)
    {
        const std::wstring thumbprint = certificate.Thumbprint();
        for (size_t index = 0; index < m_settingsThumbprints.size(); ++index)
        {
            if (m_settingsThumbprints[index].sign == thumbprint)
            {
                SetSigningCertificate(m_rows[index], certificate);
            }
        }
        if (!IsListed(thumbprint))
        {
            std::wstring address = certificate.Name(CertName::SubjectEmail);
            std::wstring state = CertificateStateText(certificate, CertFeature::Any, {});
            const EmailRow& row =
                Add(SettingsKind::Address, std::move(address), LoadText(IDS_EMAIL_KIND_CERTIFICATE), std::move(state));
            row.config->SetCurrentCertificate(certificate);
            m_otherThumbprints.push_back(thumbprint);
        }
    }

    void SetSigningCertificate(EmailRow& row, const Certificate& certificate) const
    {
        row.config->SetCurrentCertificate(certificate);
        if (StateOf(*row.config->GetSettingsItem()) == SMIMEState::CheckCertificate &&
            m_data.GetSecureEmailState() == FeatureState::Configured)
        {
            // The settings' own state stands when the certificate's cannot be read.
            std::ignore =
                ResultOf([&] { row.state = CertificateStateText(certificate, CertFeature::SecureEmail, row.state); });
        }
    }

    // `text` when the provider answers with no number.
    [[nodiscard]] std::wstring CertificateStateText(const Certificate& certificate, LONG feature,
                                                    std::wstring text) const
    {
        Variant state;
        HRESULT result = E_FAIL;
        if (!m_data.GetCertificateProperty(certificate.Get(), CertProperty::State, state, {}, feature, &result))
        {
            throw HResultError(result);
        }
        const std::optional<DWORD> number = state.AsNumber();
        if (!number)
        {
            return text;
        }
        const DWORD judged = JudgedState(*number, certificate);
        return LoadText(judged == CertState::Expired && IsNotValidYet(certificate) ? IDS_EMAIL_CERTIFICATE_NOT_YET_VALID
                                                                                   : CertificateStateTextId(judged));
    }

    void AddMissingCertificates()
    {
        Variant list;
        std::vector<std::wstring> thumbprints;
        if (!m_data.GetSecureMailProperty(MailProperty::MissingThumbprints, list, nullptr, true) ||
            !m_data.ReadCollection(list.AsObject(), thumbprints))
        {
            return;
        }
        for (const std::wstring& thumbprint : thumbprints)
        {
            if (!IsListed(thumbprint))
            {
                const EmailRow& row =
                    Add(SettingsKind::Address, LoadText(IDS_EMAIL_ADDRESS_UNKNOWN),
                        LoadText(IDS_EMAIL_KIND_CERTIFICATE), LoadText(IDS_EMAIL_CERTIFICATE_MISSING));
                row.config->listedThumbprint = thumbprint;
            }
        }
    }

    [[nodiscard]] bool IsListed(const std::wstring& thumbprint) const
    {
        return std::ranges::count(m_otherThumbprints, thumbprint) != 0 ||
               std::ranges::any_of(m_settingsThumbprints, [&](const auto& pair) { return pair.Has(thumbprint); });
    }

    CData& m_data;
    std::vector<EmailRow>& m_rows;
    std::vector<SMIMEThumbprints> m_settingsThumbprints; // by row; the settings come first
    std::vector<std::wstring> m_otherThumbprints;
};
} // namespace

std::vector<EmailRow> ReadEmailRows(CData& data)
{
    std::vector<EmailRow> rows;
    std::ignore = data.Guarded(Report::Always(), nullptr, [&] { RowReader(data, rows).Read(); }); // it is queued
    return rows;
}
