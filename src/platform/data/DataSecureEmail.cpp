// What the provider knows of the user's e-mail.
#include "platform/data/Data.h"

#include <algorithm>

bool CData::GetSecureEmailFlag()
{
    Variant value;
    HRESULT result = E_FAIL;
    // Not queued here, because whoever catches it does that.
    if (!GetPropertyItem(PropertyItems::HasEmailAddress, value, &result, false))
    {
        ThrowIfFailed(result);
    }
    return result == S_OK && value.IsTrue();
}

std::wstring CData::GetUserEmailAddress()
{
    Variant value;
    return GetSecureMailValue(MailValue::UserAddress, 0, value, nullptr, true) ? value.AsText().value_or(L"") : L"";
}

CSMIMESettingCollection* CData::GetSMIMESettings(HRESULT* outHr, bool report)
{
    HRESULT result = S_FALSE;
    Variant value;
    if (!m_smimeSettings && GetSecureMailValue(MailValue::Settings, 0, value, &result, report) && value.AsObject())
    {
        // Half a list is not kept: a certificate that only the other half uses would look unused.
        CSMIMESettingCollection settings;
        if (Guarded(Report::HResultOnly(report), &result,
                    [&] { settings.Load(value.AsObject().As<IMgtPrvCollection>()); }))
        {
            m_smimeSettings = std::move(settings);
        }
    }
    if (outHr)
    {
        *outHr = result;
    }
    return m_smimeSettings ? &*m_smimeSettings : nullptr;
}

bool CData::HasSecureEmailCertificate(const std::wstring& thumbprint, HRESULT* outHr)
{
    Variant list;
    bool found = false;
    const auto search = [&] {
        found =
            std::ranges::count(CertificateCollection(list.AsObject()).All(), thumbprint, &Certificate::Thumbprint) != 0;
    };
    // Not knowing is no reason to end the run: the user is asked whether to publish.
    return GetSecureMailProperty(MailProperty::PublishedCertificates, list, outHr, false) &&
           Guarded(Report::All(false).WithComCode(), outHr, search) && found;
}

bool CData::IsPublishToGalDisabled()
{
    constexpr DWORD kDisabled = 1;
    return GetPolicyNumber(Policy::PublishToGalDisabled) == kDisabled;
}
