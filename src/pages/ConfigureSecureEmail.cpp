#include "pages/ConfigureSecureEmail.h"

#include "pages/ConfirmFeaturePage.h"
#include "platform/data/SecureEmailConfigInfo.h"

#include <tuple>

namespace
{
bool HasAddress(const CSMIMESettingItem& item)
{
    std::wstring address;
    RequireAccess(item.GetEmailAddress(address));
    return !address.empty();
}

// A step answers false after a failure that the provider client has queued, and raises any other.
class EmailWork
{
public:
    EmailWork(CData& data, const CSecureEmailConfigInfo& config) : m_data(data), m_config(config) {}

    [[nodiscard]] bool Run()
    {
        switch (m_config.GetMode())
        {
        case EmailMode::NewSettings:
            return CreateSettings();
        case EmailMode::NewAddress:
            return Keeps() || BindToAddress();
        case EmailMode::ChangeSettings:
            return ChangeSettings(Item());
        case EmailMode::ChangeAddress:
            return Keeps() ? PublishCurrent() : ReleaseCurrent() && BindToAddress();
        case EmailMode::DeleteSettings:
            return DeleteSettings(Item());
        case EmailMode::DeleteAddress:
            return ReleaseCurrent();
        case EmailMode::Undecided:
            break;
        }
        return false;
    }

private:
    [[nodiscard]] bool Keeps() const { return m_config.GetCertificateState() == CertificatePlan::Keep; }
    [[nodiscard]] bool Creates() const { return m_config.GetCertificateState() == CertificatePlan::Create; }

    // --- What the mode cannot do without

    [[nodiscard]] CSMIMESettingCollection& Settings() const
    {
        CSMIMESettingCollection* settings = m_data.GetSMIMESettings();
        RequireAccess(settings != nullptr);
        return *settings;
    }

    [[nodiscard]] CSMIMESettingItem& Item() const
    {
        RequireAccess(m_config.GetSettingsItem() && Settings().GetInterface());
        return *m_config.GetSettingsItem();
    }

    [[nodiscard]] static const Certificate& Required(const Certificate& certificate)
    {
        ThrowIfFailed(certificate ? S_OK : E_FAIL);
        return certificate;
    }

    // --- Named settings

    [[nodiscard]] bool CreateSettings()
    {
        CSMIMESettingItem item;
        RequireAccess(Settings().AddNew(item));
        if (!Keeps() && !ReplaceCertificate(item))
        {
            return false;
        }
        RequireAccess(item.SetEmailAddress(m_config.GetEmailAddress()) && item.SetSettingsName(m_config.name));
        WriteFlags(item);
        RequireAccess(item.SetOptions(0));
        return Save();
    }

    [[nodiscard]] bool ChangeSettings(CSMIMESettingItem& item)
    {
        if (!(Keeps() ? PublishCurrent() : ReplaceCertificate(item)))
        {
            return false;
        }
        std::wstring name;
        RequireAccess(item.GetSettingsName(name));
        if (!m_config.name.empty() && m_config.name != name)
        {
            RequireAccess(item.SetSettingsName(m_config.name));
        }
        WriteFlags(item);
        return Save();
    }

    [[nodiscard]] bool DeleteSettings(CSMIMESettingItem& item)
    {
        RemoveUnusedCertificatesOf(item);
        RequireAccess(item.SetEmailAddress({}) && item.SetEncryptThumbprint({}) && item.SetSignThumbprint({}) &&
                      item.SetFlags(0) && item.SetSettingsName({}) && item.SetOptions(0));
        return Save();
    }

    void WriteFlags(CSMIMESettingItem& item) const
    {
        if (m_config.isDefault)
        {
            ClearDefaultSettingsFlags();
        }
        RequireAccess(item.SetFlags(m_config.isDefault ? kDefaultFlags : SMIMEFlag::Active));
    }

    void ClearDefaultSettingsFlags() const
    {
        Settings().ForEachItem([](const auto& item) {
            LONG flags = 0;
            RequireAccess(item->GetFlags(flags) && item->SetFlags(flags & ~kDefaultFlags));
        });
    }

    [[nodiscard]] bool Save()
    {
        return m_data.InvokeSecureMailSlot11(0, Settings().GetInterface().Get(), nullptr, true);
    }

    // --- Their certificates

    [[nodiscard]] bool ReplaceCertificate(CSMIMESettingItem& item)
    {
        if (!Creates())
        {
            return AssignEmailCertificate(item, Required(m_config.GetNewCertificate()).Thumbprint());
        }
        CreateEmailCertificate(item);
        return true;
    }

    void CreateEmailCertificate(CSMIMESettingItem& item)
    {
        RemoveUnusedCertificatesOf(item);
        Certificate created;
        if (!Create(MailKeyFlag::ForSettings, created) || !Assign(Required(created).ToVariant()))
        {
            throw HResultError(m_refusal);
        }
        WriteThumbprints(item, created.Thumbprint());
    }

    [[nodiscard]] bool AssignEmailCertificate(CSMIMESettingItem& item, const std::wstring& thumbprint)
    {
        RemoveUnusedCertificatesOf(item);
        if (!Assign(Variant::FromText(thumbprint)))
        {
            return false;
        }
        WriteThumbprints(item, thumbprint);
        return true;
    }

    static void WriteThumbprints(CSMIMESettingItem& item, const std::wstring& thumbprint)
    {
        RequireAccess(item.SetEncryptThumbprint(thumbprint) && item.SetSignThumbprint(thumbprint));
    }

    void RemoveUnusedCertificatesOf(const CSMIMESettingItem& item)
    {
        const SMIMEThumbprints old = SMIMEThumbprints::Of(item);
        for (const std::wstring& thumbprint : {old.encrypt, old.sign})
        {
            // Settings without an address are not counted, so a single user would be somebody else.
            if (!thumbprint.empty() && HasAddress(item))
            {
                RemoveCertificateIfUnused(thumbprint);
            }
        }
    }

    // The settings that are about to give the certificate up still count among its users.
    void RemoveCertificateIfUnused(const std::wstring& thumbprint)
    {
        int users = 0;
        Settings().ForEachItem([&](const auto& item) {
            users += HasAddress(*item) && SMIMEThumbprints::Of(*item).Has(thumbprint) ? 1 : 0;
        });
        if (users == 1)
        {
            // A failure is queued. A certificate that stays assigned does not stand in the way of the next one.
            std::ignore = Release(Variant::FromText(thumbprint));
        }
    }

    // --- A certificate that is bound to an address

    [[nodiscard]] bool BindToAddress()
    {
        Certificate certificate = m_config.GetNewCertificate();
        return (!Creates() || Create(0, certificate)) && Assign(Required(certificate).ToVariant());
    }

    [[nodiscard]] bool PublishCurrent()
    {
        return !m_config.publish || Assign(Required(m_config.GetCurrentCertificate()).ToVariant(), MailUsage::Publish);
    }

    [[nodiscard]] bool ReleaseCurrent()
    {
        if (const Certificate& current = m_config.GetCurrentCertificate())
        {
            return Release(current.ToVariant());
        }
        return m_config.listedThumbprint.empty() || Release(Variant::FromText(m_config.listedThumbprint));
    }

    // --- The provider's operations

    [[nodiscard]] bool Create(LONG flags, Certificate& certificate)
    {
        ComPtr<IDispatch> object;
        const bool created = m_data.InvokeSecureMailSlot7(
            Bstr(m_data.GetNewPassword()).Get(), Bstr(m_config.GetEmailAddress()).Get(),
            flags | (m_config.GetUse2048BitKey() ? CertKeyFlags::Long : 0), nullptr, object, &m_refusal, true);
        certificate = Certificate(object);
        return created;
    }

    [[nodiscard]] bool Assign(const Variant& certificate)
    {
        return Assign(certificate, MailUsage::SignAndEncrypt) &&
               (!m_config.publish || Assign(certificate, MailUsage::Publish));
    }

    [[nodiscard]] bool Assign(const Variant& certificate, LONG usage)
    {
        return m_data.InvokeSecureMailSlot8(certificate, usage, &m_refusal, true);
    }

    [[nodiscard]] bool Release(const Variant& certificate)
    {
        return m_data.InvokeSecureMailSlot10(certificate, MailReleaseFlag::Unassign, nullptr, true);
    }

    static constexpr LONG kDefaultFlags = SMIMEFlag::Active | SMIMEFlag::Default;

    CData& m_data;
    const CSecureEmailConfigInfo& m_config;
    HRESULT m_refusal = E_FAIL; // why Create or Assign answered false
};
} // namespace

bool ConfigureSecureEmail(CData& data)
{
    bool succeeded = false;
    const auto config = data.GetEmailConfig();
    if (const HRESULT result = ResultOf([&] { succeeded = config && EmailWork(data, *config).Run(); }); FAILED(result))
    {
        data.AddError({result, ErrorSourceSystem});
    }
    return succeeded;
}

bool CConfirmFeaturePage::SetUpSecureEmail()
{
    // Without the component, the e-mail clients' own programs have done all that there is to do.
    return !IsChosen(WizardFeature::SecureEmail) || !Data().IsSecureEmailInstalled() || ConfigureSecureEmail(Data());
}
