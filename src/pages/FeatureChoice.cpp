#include "pages/FeatureChoice.h"

#include "resource/Common.h"
#include "resource/Features.h"

namespace
{
using enum WizardFeature;

DWORD StateOf(WizardFeature feature, const FeatureFacts& facts)
{
    const auto state = facts.states.find(feature);
    return state != facts.states.end() ? state->second : FeatureState::NotRead;
}

UINT StatusOfEmail(DWORD state)
{
    switch (state)
    {
    case FeatureState::NotInstalled:
        return IDS_STATUS_IN_EMAIL_PROGRAM;
    case FeatureState::NotConfigured:
        return IDS_STATUS_NOT_SET_UP;
    // For e-mail the provider uses its last two states the other way round.
    case FeatureState::NeedsUpdate:
        return IDS_STATUS_SET_UP;
    case FeatureState::Configured:
        return IDS_STATUS_NEEDS_ATTENTION;
    default:
        return IDS_STATUS_UNKNOWN;
    }
}

bool IsOffered(WizardFeature feature, const FeatureFacts& facts)
{
    // Without its component, secure e-mail is set up in the e-mail programs. A new user has just chosen a device.
    return feature == SecureEmail ||
           (facts.installed.Has(feature) && (feature != OwnCertificate || facts.offersOwnCertificate) &&
            (feature != EnhancedAuth || !facts.newUser));
}

bool IsProposed(WizardFeature feature, const FeatureFacts& facts)
{
    // Where the certificate has a row of its own, that row is the remedy for what is wrong with it.
    const bool awaitsCertificate = (feature == EncryptedFolder || feature == SecureDrive) &&
                                   facts.offersOwnCertificate && !facts.certificateUsable;
    return facts.newUser ||
           (feature != SecureEmail && StatusOf(feature, facts) == IDS_STATUS_NEEDS_ATTENTION && !awaitsCertificate);
}
} // namespace

UINT StatusOf(WizardFeature feature, const FeatureFacts& facts)
{
    if (feature == OwnCertificate)
    {
        return facts.certificateUsable ? IDS_STATUS_SET_UP : IDS_STATUS_NEEDS_ATTENTION;
    }
    const DWORD state = StateOf(feature, facts);
    if (feature == SecureEmail)
    {
        return StatusOfEmail(state);
    }
    switch (state)
    {
    case FeatureState::Pending:
        return feature == EnhancedAuth ? IDS_STATUS_NEEDS_ATTENTION : IDS_NOT_APPLICABLE;
    case FeatureState::NotConfigured:
        return IDS_STATUS_NOT_SET_UP;
    case FeatureState::NeedsUpdate:
        return IDS_STATUS_NEEDS_ATTENTION;
    case FeatureState::Configured:
        return IDS_STATUS_SET_UP;
    default:
        return IDS_NOT_APPLICABLE;
    }
}

std::vector<FeatureRow> ListFeatures(const FeatureFacts& facts)
{
    constexpr std::pair<WizardFeature, UINT> kNames[] = {
        {SecureEmail, IDS_FEATURE_SECURE_EMAIL},         {OwnCertificate, IDS_FEATURE_OWN_CERTIFICATE},
        {EncryptedFolder, IDS_FEATURE_ENCRYPTED_FOLDER}, {SecureDrive, IDS_FEATURE_SECURE_DRIVE},
        {EnhancedAuth, IDS_FEATURE_ENHANCED_AUTH},
    };
    std::vector<FeatureRow> rows;
    for (const auto& [feature, nameId] : kNames)
    {
        if (IsOffered(feature, facts))
        {
            rows.push_back({feature, nameId, StatusOf(feature, facts), IsProposed(feature, facts)});
        }
    }
    return rows;
}

std::map<WizardPageId, bool> PagesFor(const FeatureChoice& choice)
{
    using Page = WizardPageId;
    std::map<Page, bool> pages;
    const auto set = [&](bool on, std::initializer_list<Page> ids) {
        for (const Page id : ids)
        {
            pages[id] = on;
        }
    };

    const FeatureSet chosen = choice.chosen;
    const bool email = chosen.Has(SecureEmail);
    const bool storage = chosen.HasAny({EncryptedFolder, SecureDrive});
    const bool device = chosen.Has(EnhancedAuth);
    const bool hasOtherWork = storage || chosen.Has(OwnCertificate) || (email && choice.emailInstalled);

    const bool needsNoCertificate = !email && !storage && (choice.newUser || device);
    set(choice.canRequestCertificate && !needsNoCertificate, {Page::CertificateRequest});
    set(hasOtherWork || device, {Page::VerifyPassword, Page::FeatureDecision, Page::FeaturePin, Page::FeaturePassphrase,
                                 Page::FeatureEnrollment});

    // The list of settings decides by itself whether the certificate page follows it.
    set(email, {Page::EmailSettings});
    set(email && choice.emailInstalled && choice.hasEmailSettings, {Page::EmailSettingsList});
    set(email && choice.emailInstalled && !choice.hasEmailSettings, {Page::EmailCertificate});

    set(choice.offersOwnCertificate ? chosen.Has(OwnCertificate) : storage, {Page::EfsCertificate});
    set(chosen.Has(EncryptedFolder), {Page::EncryptedFolder});
    for (int number = 1; number <= kMostSecureDrivePages; ++number)
    {
        set(chosen.Has(SecureDrive), {SecureDrivePageId(number)});
    }

    const bool changesDevice = device && !choice.deviceModuleMissing;
    set(changesDevice, {Page::ChangeDevice, Page::DeviceDecision, Page::PasswordToSmartCard, Page::PasswordToDevice,
                        Page::SmartCardToPassword, Page::DeviceToPassword, Page::ChangedPassword, Page::Synchronize,
                        Page::SyncPin, Page::SyncEnrollment, Page::SyncPassphrase});
    set(changesDevice && choice.hasPassword, {Page::NewDevicePin, Page::NewDeviceEnrollment});
    set(changesDevice && !choice.hasPassword, {Page::ChangePin, Page::ChangeEnrollment});

    set(hasOtherWork || changesDevice, {Page::ConfirmFeatures});
    return pages;
}
