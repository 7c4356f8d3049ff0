#include "pages/ConfigureSecureEmail.h"

#include "pages/ConfirmFeaturePage.h"
#include "platform/data/SecureEmailConfigInfo.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace
{
using Thumbprints = std::vector<std::wstring>;

bool HasAddress(const CSMIMESettingItem& item)
{
    std::wstring address;
    RequireAccess(item.GetEmailAddress(address), item);
    return !address.empty();
}

// A step answers false after a failure that the provider client has queued, and raises any other.
//
// Nothing is given up before its replacement is in place: a certificate is released only once its successor is
// assigned and the settings that name it are saved. So a failure leaves the old configuration at work. A certificate
// that the work made, or an existing one that nothing used before, is taken back from e-mail by TakeBack; any other
// change that the provider holds is told by HasChanged.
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
            return Keeps() ? PublishCurrent() : ReplaceAtAddress();
        case EmailMode::DeleteSettings:
            return DeleteSettings(Item());
        case EmailMode::DeleteAddress:
            return ReleaseCurrent();
        case EmailMode::Undecided:
            break;
        }
        return false;
    }

    // Whether the provider holds a change of this work, which its failure must not leave behind.
    [[nodiscard]] bool HasChanged() const { return m_changed; }

    // After a failure: releases the certificate that was made, or an existing one that e-mail newly took up, which
    // nothing used before. False when that fails.
    [[nodiscard]] bool TakeBack()
    {
        // The failure that led here is queued already.
        return (!m_createdInUse || Release(m_created.ToVariant(), false)) &&
               (!m_takenUp || Release(Variant::FromText(*m_takenUp), false));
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
        ThrowIfFailed(Settings().AddNew(item));
        const Thumbprints givenUp = CertificatesReplacedIn(item);
        if (!Keeps() && !ReplaceCertificate(item))
        {
            return false;
        }
        RequireAccess(item.SetEmailAddress(m_config.GetEmailAddress()) && item.SetSettingsName(m_config.name), item);
        WriteFlags(item);
        RequireAccess(item.SetOptions(0), item);
        return SaveAndRelease(item, givenUp);
    }

    [[nodiscard]] bool ChangeSettings(CSMIMESettingItem& item)
    {
        const Thumbprints givenUp = CertificatesReplacedIn(item);
        if (!(Keeps() ? PublishCurrent() : ReplaceCertificate(item)))
        {
            return false;
        }
        std::wstring name;
        RequireAccess(item.GetSettingsName(name), item);
        if (!m_config.name.empty() && m_config.name != name)
        {
            RequireAccess(item.SetSettingsName(m_config.name), item);
        }
        WriteFlags(item);
        return SaveAndRelease(item, givenUp);
    }

    [[nodiscard]] bool DeleteSettings(CSMIMESettingItem& item)
    {
        const Thumbprints givenUp = CertificatesGivenUpBy(item);
        RequireAccess(item.SetEmailAddress({}) && item.SetEncryptThumbprint({}) && item.SetSignThumbprint({}) &&
                          item.SetFlags(0) && item.SetSettingsName({}) && item.SetOptions(0),
                      item);
        return SaveAndRelease(item, givenUp);
    }

    void WriteFlags(CSMIMESettingItem& item) const
    {
        if (m_config.isDefault)
        {
            ClearDefaultSettingsFlags();
        }
        RequireAccess(item.SetFlags(m_config.isDefault ? kDefaultFlags : SMIMEFlag::Active), item);
    }

    void ClearDefaultSettingsFlags() const
    {
        Settings().ForEachItem([](const auto& item) {
            LONG flags = 0;
            RequireAccess(item->GetFlags(flags) && item->SetFlags(flags & ~kDefaultFlags), *item);
        });
    }

    [[nodiscard]] bool Save()
    {
        return Changes(m_data.InvokeSecureMailSlot11(0, Settings().GetInterface().Get(), nullptr, true));
    }

    // Once the settings are saved, the change is made: a certificate that stays assigned for nothing does not stand in
    // the way of the next one, so a failed release is no failure of the change, and is not queued.
    [[nodiscard]] bool SaveAndRelease(const CSMIMESettingItem& item, Thumbprints givenUp)
    {
        if (!givenUp.empty())
        {
            // The user may have picked the same certificate again.
            const SMIMEThumbprints kept = SMIMEThumbprints::Of(item);
            std::erase_if(givenUp, [&](const std::wstring& thumbprint) { return kept.Has(thumbprint); });
        }
        if (!Save())
        {
            return false;
        }
        for (const std::wstring& thumbprint : givenUp)
        {
            std::ignore = Release(Variant::FromText(thumbprint), false);
        }
        return true;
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
        Certificate created;
        if (!Create(MailKeyFlag::ForSettings, created) || !Assign(Required(created).ToVariant()))
        {
            throw HResultError(m_refusal);
        }
        WriteThumbprints(item, created.Thumbprint());
    }

    [[nodiscard]] bool AssignEmailCertificate(CSMIMESettingItem& item, const std::wstring& thumbprint)
    {
        if (!Assign(Variant::FromText(thumbprint)))
        {
            return false;
        }
        WriteThumbprints(item, thumbprint);
        return true;
    }

    static void WriteThumbprints(CSMIMESettingItem& item, const std::wstring& thumbprint)
    {
        RequireAccess(item.SetEncryptThumbprint(thumbprint) && item.SetSignThumbprint(thumbprint), item);
    }

    // What the item gives up when it changes its certificate: nothing when it keeps it.
    [[nodiscard]] Thumbprints CertificatesReplacedIn(const CSMIMESettingItem& item) const
    {
        return Keeps() ? Thumbprints() : CertificatesGivenUpBy(item);
    }

    // Those of the item's certificates that no other settings use, each as often as the item names it. They are
    // counted before the item changes, while it still counts among their users.
    [[nodiscard]] Thumbprints CertificatesGivenUpBy(const CSMIMESettingItem& item) const
    {
        Thumbprints givenUp;
        const SMIMEThumbprints old = SMIMEThumbprints::Of(item);
        for (const std::wstring& thumbprint : {old.encrypt, old.sign})
        {
            // Settings without an address are not counted, so a single user would be somebody else.
            if (!thumbprint.empty() && HasAddress(item) && CountUsers(thumbprint) == 1)
            {
                givenUp.push_back(thumbprint);
            }
        }
        return givenUp;
    }

    [[nodiscard]] int CountUsers(const std::wstring& thumbprint) const
    {
        int users = 0;
        Settings().ForEachItem([&](const auto& item) {
            users += HasAddress(*item) && SMIMEThumbprints::Of(*item).Has(thumbprint) ? 1 : 0;
        });
        return users;
    }

    // --- A certificate that is bound to an address

    [[nodiscard]] bool BindToAddress()
    {
        Certificate bound;
        return BindToAddress(bound);
    }

    [[nodiscard]] bool BindToAddress(Certificate& certificate)
    {
        certificate = m_config.GetNewCertificate();
        return (!Creates() || Create(0, certificate)) && Assign(Required(certificate).ToVariant());
    }

    // The old certificate goes only once the new one is bound, and not at all when the user picked it again.
    [[nodiscard]] bool ReplaceAtAddress()
    {
        Certificate bound;
        return BindToAddress(bound) && (IsCurrent(bound) || ReleaseCurrent());
    }

    // One that has just been made never is.
    [[nodiscard]] bool IsCurrent(const Certificate& certificate) const
    {
        const Certificate& current = m_config.GetCurrentCertificate();
        return !Creates() && (current ? current.Thumbprint() : m_config.listedThumbprint) == certificate.Thumbprint();
    }

    [[nodiscard]] bool PublishCurrent()
    {
        return !m_config.publish || Assign(Required(m_config.GetCurrentCertificate()).ToVariant(), MailUsage::Publish);
    }

    [[nodiscard]] bool ReleaseCurrent()
    {
        if (const Certificate& current = m_config.GetCurrentCertificate())
        {
            return Changes(Release(current.ToVariant()));
        }
        return m_config.listedThumbprint.empty() || Changes(Release(Variant::FromText(m_config.listedThumbprint)));
    }

    // --- The provider's operations

    [[nodiscard]] bool Create(LONG flags, Certificate& certificate)
    {
        ComPtr<IDispatch> object;
        const bool created = m_data.InvokeSecureMailSlot7(
            Bstr(m_data.GetNewPassword()).Get(), Bstr(m_config.GetEmailAddress()).Get(),
            flags | (m_config.GetUse2048BitKey() ? CertKeyFlags::Long : 0), nullptr, object, &m_refusal, true);
        certificate = Certificate(object);
        m_created = created ? certificate : Certificate();
        // Even without a certificate, the provider may have done something.
        m_changed = m_changed || (created && !m_created);
        return created;
    }

    [[nodiscard]] bool Assign(const Variant& certificate)
    {
        // A release takes it from both usages, so it takes back only one that had neither.
        const bool wasUnused = !m_created && IsInUse(certificate, MailUsage::SignAndEncrypt) == false &&
                               IsInUse(certificate, MailUsage::Publish) == false;
        const bool changedBefore = m_changed;
        const bool assigned = Assign(certificate, MailUsage::SignAndEncrypt) &&
                              (!m_config.publish || Assign(certificate, MailUsage::Publish));
        if (wasUnused && m_changed && !changedBefore)
        {
            m_takenUp = ThumbprintOf(certificate);
            m_changed = false;
        }
        return assigned;
    }

    [[nodiscard]] bool Assign(const Variant& certificate, LONG usage)
    {
        // A mode that makes a certificate assigns only that one.
        const bool changesNothing = !m_created && IsInUse(certificate, usage).value_or(false);
        const bool assigned = m_data.InvokeSecureMailSlot8(certificate, usage, &m_refusal, true);
        m_createdInUse = m_createdInUse || (assigned && m_created);
        return m_created || changesNothing ? assigned : Changes(assigned);
    }

    // Whether the certificate is assigned to the usage already; nothing when that cannot be read.
    [[nodiscard]] std::optional<bool> IsInUse(const Variant& certificate, LONG usage) const
    {
        const LONG list =
            usage == MailUsage::Publish ? MailProperty::PublishedCertificates : MailProperty::AssignedCertificates;
        Variant assigned;
        bool found = false;
        // A failure is not queued: it only makes a later failure take back more, by a rollback.
        const auto search = [&] {
            const std::wstring thumbprint = ThumbprintOf(certificate);
            found = std::ranges::count(CertificateCollection(assigned.AsObject()).All(), thumbprint,
                                       &Certificate::Thumbprint) != 0;
        };
        if (!m_data.GetSecureMailProperty(list, assigned, nullptr, false) || FAILED(ResultOf(search)))
        {
            return std::nullopt;
        }
        return found;
    }

    // Raises what fails.
    [[nodiscard]] static std::wstring ThumbprintOf(const Variant& certificate)
    {
        return certificate.AsText().value_or(certificate.AsObject() ? Certificate(certificate.AsObject()).Thumbprint()
                                                                    : L"");
    }

    [[nodiscard]] bool Release(const Variant& certificate, bool report = true)
    {
        return m_data.InvokeSecureMailSlot10(certificate, MailReleaseFlag::Unassign, nullptr, report);
    }

    // Answers what it is given. A call that failed is taken to have changed nothing.
    bool Changes(bool succeeded)
    {
        m_changed = m_changed || succeeded;
        return succeeded;
    }

    static constexpr LONG kDefaultFlags = SMIMEFlag::Active | SMIMEFlag::Default;

    CData& m_data;
    const CSecureEmailConfigInfo& m_config;
    HRESULT m_refusal = E_FAIL; // why Create or Assign answered false
    bool m_changed = false;
    Certificate m_created;
    bool m_createdInUse = false;
    std::optional<std::wstring> m_takenUp; // an existing certificate that nothing used before
};
} // namespace

EmailOutcome ConfigureSecureEmail(CData& data)
{
    const auto config = data.GetEmailConfig();
    if (!config)
    {
        return EmailOutcome::Failed;
    }
    EmailWork work(data, *config);
    bool succeeded = false;
    // A refusal that the provider client has queued already may be raised again to end the work: it is told once.
    const size_t queued = data.GetErrors().size();
    if (const HRESULT result = ResultOf([&] { succeeded = work.Run(); });
        FAILED(result) && data.GetErrors().size() <= queued)
    {
        data.AddError({result, ErrorSourceSystem});
    }
    if (succeeded)
    {
        return EmailOutcome::Done;
    }
    return !work.HasChanged() && work.TakeBack() ? EmailOutcome::Failed : EmailOutcome::FailedHalfWay;
}

bool CConfirmFeaturePage::SetUpSecureEmail()
{
    // Without the component, the e-mail clients' own programs have done all that there is to do.
    if (!IsChosen(WizardFeature::SecureEmail) || !Data().IsSecureEmailInstalled())
    {
        return MarkDoneIf(true, WizardFeature::SecureEmail);
    }
    const EmailOutcome outcome = ConfigureSecureEmail(Data());
    m_emailHalfDone = outcome == EmailOutcome::FailedHalfWay;
    Data().SetEmailFailed(outcome != EmailOutcome::Done);
    return MarkDoneIf(outcome == EmailOutcome::Done, WizardFeature::SecureEmail);
}
