/*
 * Turns the facts known at the start into an ordered list of wizard pages, or into the reason for
 * refusing the run. CheckPreconditions judges the platform and the policies, ApplyForceInit
 * rewrites the facts for a user who is to start afresh, and PlanRun picks one kind of run and lets
 * Planner put its pages together. Page lists are joined from left to right, so the order in the
 * expressions is the order in the plan. Nothing is kept between calls, and ApplyForceInit has to
 * come before PlanRun for its changes to count.
 */
#include "platform/data/PageSequence.h"

namespace
{
using enum WizardPageId;
using Pages = std::vector<WizardPageId>;

Pages operator+(Pages first, const Pages& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Both lists are built before one is chosen, so the arguments must be valid to build even when the
// condition is false. Without a third argument, a false condition adds no pages.
Pages If(bool condition, Pages pages, Pages otherwise = {})
{
    return condition ? std::move(pages) : std::move(otherwise);
}

bool IsNewUser(DWORD userState)
{
    return userState == UserState::NotInitialized || userState == UserState::Incomplete;
}

bool AwaitsQuickInitialization(const RunFacts& facts)
{
    constexpr DWORD kEnforced = 1;
    const auto awaits = [&](WizardFeature feature, DWORD state) {
        // Compares by number, so both ends and whatever lies between Unavailable and NotConfigured
        // count as waiting.
        return facts.allowed.Has(feature) && state >= FeatureState::Unavailable && state <= FeatureState::NotConfigured;
    };
    // The quick way knows no devices, so a new user who must have one comes here first.
    const bool canGoThere =
        facts.deviceRequired == 0 || (facts.deviceRequired == kEnforced && facts.userState > UserState::NotInitialized);
    // With deviceRequired at 1, a NotInitialized user is not sent away, but one in a higher state
    // is. A value other than 0 and 1 sends nobody away.
    return facts.quickInitialization == kEnforced && canGoThere &&
           (awaits(WizardFeature::EncryptedFolder, facts.efsState) ||
            awaits(WizardFeature::SecureDrive, facts.secureDriveState));
}

// The pages of each kind of run.
class Planner
{
public:
    // Keeps a reference to the facts, which must outlive the planner. A configured password makes
    // m_hasDevices true as well, so m_hasPassword has to be asked wherever the two differ.
    explicit Planner(const RunFacts& facts)
        : m_facts(facts), m_hasDevices(facts.offersDevices || facts.hasConfiguredDevice),
          m_hasPassword(facts.hasConfiguredDevice && facts.configuredDevice == DeviceType::Password),
          m_hasEmailSettings(facts.installed.Has(WizardFeature::SecureEmail))
    {
    }

    [[nodiscard]] bool CanResetPassword() const { return m_facts.passwordResetState >= FeatureState::NotConfigured; }
    // Rests on the numeric order of DeviceType: the place of a new type decides whether it counts
    // as a module.
    [[nodiscard]] bool HasModule() const { return m_facts.configuredDevice >= DeviceType::Other; }
    [[nodiscard]] bool HasSmartCard() const { return m_facts.configuredDevice == DeviceType::SmartCard; }

    [[nodiscard]] RunPlan NewUserRun() const
    {
        const Pages devicePages{NewUserDevice, SmartCardPassphrase, NewDevicePin, DevicePassphrase,
                                NewDeviceEnrollment};
        // The key is made and confirmed before the features are offered. Without the e-mail
        // component, EmailSettings alone takes the place of the three e-mail pages.
        return Run(m_facts.offersDevices ? WizardMode::NewUserWithDevices : WizardMode::NewUser,
                   Pages{Start} + If(m_facts.offersDevices, devicePages) + Pages{NewUserPassword} +
                       If(CanResetPassword(), {ResetFile}) + Pages{ConfirmUserKey, Features, CertificateRequest} +
                       If(m_hasEmailSettings, EmailPages(), {EmailSettings}) + StoragePages() + Pages{ConfirmFeatures});
    }

    [[nodiscard]] RunPlan PasswordResetRun() const
    {
        return Run(WizardMode::PasswordReset, Pages{ResetFile} +
                                                  Proof({DeviceDecision, ResetPin, ResetPassphrase, ResetEnrollment}) +
                                                  Pages{ConfirmUserKey});
    }

    [[nodiscard]] static RunPlan BackupTokenRun()
    {
        return Run(WizardMode::BackupToken, {BackupPassphrase, BackupPin, WriteAdditional});
    }

    [[nodiscard]] RunPlan SynchronizationRun() const
    {
        return Run(m_facts.switches.interactive ? WizardMode::SynchronizeInteractively : WizardMode::Synchronize,
                   Welcome() + SynchronizationPages() + Pages{ConfirmFeatures});
    }

    [[nodiscard]] RunPlan SecureDriveRun() const
    {
        return Run(WizardMode::SecureDrive, Welcome() + FeatureProof() + SecureDrivePages() + Pages{ConfirmFeatures});
    }

    [[nodiscard]] RunPlan FeatureRun() const
    {
        // A password without other devices on offer gives the mode Features, although m_hasDevices
        // is true and the pages for changing the device are still added below.
        const bool withDevices = m_facts.offersDevices || (m_hasDevices && !m_hasPassword);
        // EmailSettings comes before the proof when the component is missing; with it, the e-mail
        // pages follow the proof.
        return Run(withDevices ? WizardMode::FeaturesWithDevices : WizardMode::Features,
                   Welcome() + Pages{Features, CertificateRequest} + If(!m_hasEmailSettings, {EmailSettings}) +
                       FeatureProof() + If(m_hasEmailSettings, EmailPages()) + StoragePages() +
                       If(m_hasDevices, DeviceChangePages()) + Pages{ConfirmFeatures});
    }

private:
    // Adds Finish to each planned run, so the callers leave it out of their lists.
    static RunPlan Run(WizardMode mode, const Pages& pages) { return {Refusal::None, mode, pages + Pages{Finish}}; }
    static Pages EmailPages() { return {EmailSettingsList, EmailSettings, EmailCertificate}; }

    [[nodiscard]] Pages Welcome() const { return If(m_facts.switches.interactive, {Start}); }
    [[nodiscard]] Pages StoragePages() const { return Pages{EfsCertificate, EncryptedFolder} + SecureDrivePages(); }

    // Where the user proves who they are.
    [[nodiscard]] Pages Proof(const Pages& byDevice) const
    {
        // The password wins over the device pages. With neither a password nor a device, the run
        // has no proof at all.
        return If(m_hasPassword, {VerifyPassword}, If(m_hasDevices, byDevice));
    }

    [[nodiscard]] Pages FeatureProof() const
    {
        return Proof({FeatureDecision, FeaturePin, FeaturePassphrase, FeatureEnrollment});
    }

    [[nodiscard]] Pages SynchronizationPages() const
    {
        return {Synchronize, HasSmartCard() ? SyncPin : SyncEnrollment, SyncPassphrase};
    }

    [[nodiscard]] Pages DeviceChangePages() const
    {
        // The synchronization pages need a module that is already configured; a user with a
        // password gets the pages for a new device instead of those for changing one.
        return Pages{ChangeDevice} + If(HasModule(), SynchronizationPages()) +
               Pages{DeviceDecision, PasswordToSmartCard, PasswordToDevice} +
               If(m_hasPassword, {NewDevicePin, NewDeviceEnrollment}, {ChangeEnrollment, ChangePin}) +
               Pages{SmartCardToPassword, DeviceToPassword, ChangedPassword};
    }

    [[nodiscard]] Pages SecureDrivePages() const
    {
        Pages pages;
        // Drive pages are numbered from 1, and a count of 0 adds none. CData::AddPSDPages relies
        // on this when it tries a plan with a count of 1.
        for (int number = 1; number <= m_facts.secureDrivePages; ++number)
        {
            pages.push_back(SecureDrivePageId(number));
        }
        return pages;
    }

    const RunFacts& m_facts;
    bool m_hasDevices;
    bool m_hasPassword;
    bool m_hasEmailSettings;
};
} // namespace

Refusal CheckPreconditions(const RunFacts& facts)
{
    const bool forced = facts.switches.forceInit;
    const bool restorePending = facts.restoreState == RestoreState::RestorePending;
    const bool mayNotEnroll = facts.userState <= UserState::NotInitialized && facts.enrollment <= Enrollment::Forbidden;
    // The first failing row wins, so a special case must stand above the general one that covers
    // it too: OwnerChanged also fails the test for Initialized, and would otherwise be told as
    // PlatformNotInitialized. Forcing lifts RestorePending and KeysUnusable, but not
    // RestorePendingOnServer.
    const struct
    {
        bool fails;
        Refusal refusal;
    } preconditions[] = {
        {facts.tpmState == TpmState::Disabled, Refusal::TpmDisabled},
        {facts.tpmState != TpmState::Ready && facts.tpmState != TpmState::NeedsSelfTest, Refusal::TpmNotReady},
        {facts.serverManaged && facts.enrollment == Enrollment::Forbidden, Refusal::EnrollmentForbiddenByServer},
        {facts.serverManaged && restorePending, Refusal::RestorePendingOnServer},
        {!facts.serverManaged && mayNotEnroll, Refusal::EnrollmentForbidden},
        {facts.platformState == PlatformState::OwnerChanged, Refusal::OwnerChanged},
        {facts.platformState != PlatformState::Initialized, Refusal::PlatformNotInitialized},
        {restorePending && !forced, Refusal::RestorePending},
        {facts.userState == UserState::KeysUnusable && !forced, Refusal::KeysUnusable},
        {AwaitsQuickInitialization(facts), Refusal::QuickInitializationFirst},
    };
    for (const auto& [fails, refusal] : preconditions)
    {
        if (fails)
        {
            return refusal;
        }
    }
    return Refusal::None;
}

void ApplyForceInit(RunFacts& facts)
{
    if (facts.switches.forceInit || facts.userState == UserState::MustReinitialize)
    {
        // Must come before the state is overwritten, since it asks for the old one.
        // MustReinitialize without the switch ends as NotInitialized with forceInit set;
        // Incomplete with the switch ends as NotInitialized with it cleared.
        facts.switches.forceInit = !IsNewUser(facts.userState);
        facts.userState = UserState::NotInitialized;
    }
}

bool HasFeatureToOffer(FeatureSet allowed, FeatureSet installed)
{
    using enum WizardFeature;
    // Without its component, secure e-mail is set up in the e-mail clients themselves.
    return allowed.Has(SecureEmail) || (allowed & installed).HasAny({EncryptedFolder, SecureDrive, EnhancedAuth});
}

RunPlan PlanRun(const RunFacts& facts)
{
    const Planner planner(facts);
    // A new user is dealt with first, so the switches below have no say until there is a key.
    if (IsNewUser(facts.userState))
    {
        // Under the policy, a key that a password alone opens is no choice.
        return facts.deviceRequired != 0 && !facts.offersDevices ? RunPlan{.refusal = Refusal::NoDeviceForNewUser}
                                                                 : planner.NewUserRun();
    }
    // A reset or backup switch that cannot be followed falls through to the next kind of run,
    // whereas syncSecret without a module ends in a refusal.
    if (facts.switches.passwordReset && planner.CanResetPassword())
    {
        return planner.PasswordResetRun();
    }
    if (facts.switches.backupAuthToken && planner.HasSmartCard())
    {
        return Planner::BackupTokenRun();
    }
    if (facts.switches.syncSecret)
    {
        return planner.HasModule() ? planner.SynchronizationRun() : RunPlan{.refusal = Refusal::NoDeviceToSynchronize};
    }
    // An own certificate on offer is enough to go on, even with no feature to set up.
    if (!HasFeatureToOffer(facts.allowed, facts.installed) && !facts.offersOwnCertificate)
    {
        return {.refusal = Refusal::NoFeature};
    }
    return facts.switches.createSecureDrive ? planner.SecureDriveRun() : planner.FeatureRun();
}

RunPlan PlanAllPages(int secureDrivePages)
{
    Pages pages;
    // Walks the page numbers themselves, so it needs Finish to be the last of them and no gaps
    // before it. With secureDrivePages at 2, the third drive page and those after it are left out.
    for (int number = 0; number <= static_cast<int>(Finish); ++number)
    {
        const auto id = static_cast<WizardPageId>(number);
        if (!IsSecureDrivePage(id) || id <= SecureDrivePageId(secureDrivePages))
        {
            pages.push_back(id);
        }
    }
    return {Refusal::None, WizardMode::AllPages, pages};
}
