// What the administrator allows, what is installed, and the provider's own values.
#include "platform/data/Data.h"

#include "base/RegistryKey.h"

#include <algorithm>

namespace
{
constexpr struct
{
    Policy policy;
    WizardFeature feature;
} kFeaturePolicies[] = {
    {Policy::FeatureSecureMail, WizardFeature::SecureEmail},
    {Policy::FeatureEFS, WizardFeature::EncryptedFolder},
    {Policy::FeaturePSD, WizardFeature::SecureDrive},
    {Policy::FeatureEnhancedAuth, WizardFeature::EnhancedAuth},
};
} // namespace

bool CData::GetPolicy(SettingId id, Variant& value)
{
    if (!IsProviderMode())
    {
        return true;
    }
    if (!CMgtPrvWrapper::GetPolicy(id, value))
    {
        return false;
    }

    const DWORD number = value.AsNumber().value_or(0);
    for (const auto& [policy, feature] : kFeaturePolicies)
    {
        if (id == policy)
        {
            m_allowed.Set(feature, number != 0);
        }
    }
    m_deviceRequired = id == Policy::EnhancedAuthenticationViaBasicUserPassphrase ? number : m_deviceRequired;
    m_quickInitialization = id == Policy::QuickInitialization ? number : m_quickInitialization;
    return true;
}

std::optional<DWORD> CData::GetPolicyNumber(Policy id)
{
    Variant value;
    return GetPolicy(id, value) ? value.AsNumber() : std::nullopt;
}

bool CData::GetPolicyDword(Limit id, DWORD& value)
{
    Variant limit;
    if (IsProviderMode() && !GetLimit(id, limit))
    {
        return false;
    }
    value = limit.AsNumber().value_or(value);
    return true;
}

bool CData::GetCertificateRequestUrl(std::wstring& url)
{
    if (!m_certificateRequestUrl)
    {
        Variant value;
        if (!GetPolicy(Policy::CertificateRequest, value))
        {
            return false;
        }
        m_certificateRequestUrl = value.AsText().value_or(L"");
    }
    url = *m_certificateRequestUrl;
    return true;
}

bool CData::GetAllowedFeatures(FeatureSet& allowed)
{
    const bool read =
        std::ranges::all_of(kFeaturePolicies, [&](const auto& row) { return ReadPolicies({row.policy}); });
    allowed = read ? m_allowed : FeatureSet();
    return read;
}

bool CData::DetectInstalledComponents()
{
    if (m_installed)
    {
        return true;
    }

    std::vector<std::wstring> components{Component::Efs, Component::SecureDrive};
    const bool read = !IsProviderMode() || GetComponentList(components);
    const auto isListed = [&](const wchar_t* id) { return read && std::ranges::count(components, id) != 0; };
    const bool hasDevice = !m_devices.empty() || HasConfiguredModule();

    m_installed = FeatureSet{WizardFeature::OwnCertificate};
    m_installed->Set(WizardFeature::SecureEmail, isListed(Component::SecureEmail));
    m_installed->Set(WizardFeature::EncryptedFolder, isListed(Component::Efs));
    m_installed->Set(WizardFeature::SecureDrive, isListed(Component::SecureDrive));
    m_installed->Set(WizardFeature::EnhancedAuth,
                     hasDevice && CachedProperty(PlatformProperty::EnhancedAuthState) > FeatureState::Unavailable);
    // A provider without components may answer with no list at all, which is no failure.
    return read || !HasErrors();
}

bool CData::IsCertOwnItemShown() const
{
    constexpr DWORD kShown = 1;
    CRegistryKey key(HKEY_LOCAL_MACHINE, kProductKey);
    DWORD setting = 0;
    key.QueryDWORDValue(L"CertOwnItem", setting, kShown);
    return key.IsOpen() && setting == kShown &&
           (CachedProperty(PlatformProperty::EfsState) > FeatureState::NotConfigured ||
            CachedProperty(PlatformProperty::SecureDriveState) > FeatureState::NotConfigured);
}

bool CData::SetProviderValue(ProviderValue id, DWORD value, DWORD flags)
{
    return !IsProviderMode() || SetValue(id, value, flags, nullptr, true);
}

bool CData::GetProviderValue(ProviderValue id, DWORD& value, HRESULT* outHr, LONG parameter)
{
    return !IsProviderMode() || GetValue(id, value, outHr, parameter);
}

bool CData::GetCertificateProperty(IDispatch* certificate, LONG id, Variant& value, const std::wstring& name,
                                   LONG index, HRESULT* outHr)
{
    return IsProviderMode() && Guarded(Report::All(false), outHr, [&] {
               return CMgtPrvWrapper::GetCertificateProperty(certificate, id, value, Bstr(name).Get(), index);
           });
}
