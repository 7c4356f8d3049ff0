// How a run begins, and how its errors are told.
#include "platform/data/Data.h"

#include "base/CustString.h"
#include "com/ErrorCodes.h"
#include "platform/provider/DAMessageHelper.h"
#include "resource/Common.h"
#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "resource/StartUp.h"

#include <algorithm>
#include <tuple>

namespace
{
// At most one of these may be given.
constexpr const wchar_t* kSwitchForceInit = L"ForceInit";
constexpr const wchar_t* kSwitchPasswordReset = L"PWDReset";
constexpr const wchar_t* kSwitchBackupAuthToken = L"BackupAuthToken";
constexpr const wchar_t* kSwitchSyncSecret = L"SyncSecret";
constexpr const wchar_t* kSwitchFeatures = L"CfgFeatures";
constexpr const wchar_t* kSwitchCreateSecureDrive = L"CreatePSD";

StartSwitches ReadSwitches(const CCmdLine& commandLine)
{
    return {
        .interactive = commandLine.GetArgCount() == 0 || commandLine.HasSwitch(kSwitchFromTNA),
        .forceInit = commandLine.HasSwitch(kSwitchForceInit),
        .passwordReset = commandLine.HasSwitch(kSwitchPasswordReset),
        .backupAuthToken = commandLine.HasSwitch(kSwitchBackupAuthToken),
        .syncSecret = commandLine.HasSwitch(kSwitchSyncSecret),
        .createSecureDrive = commandLine.HasSwitch(kSwitchCreateSecureDrive),
    };
}

std::wstring TextOf(Refusal refusal, HMODULE textModule)
{
    switch (refusal)
    {
    case Refusal::TpmDisabled:
        return LoadText(IDS_TPM_DISABLED);
    case Refusal::TpmNotReady:
        return LoadText(IDS_TPM_NOT_READY);
    case Refusal::EnrollmentForbiddenByServer:
        return LoadText(IDS_ENROLLMENT_FORBIDDEN_BY_SERVER);
    case Refusal::RestorePendingOnServer:
        return LoadText(IDS_RESTORE_PENDING_ON_SERVER);
    case Refusal::EnrollmentForbidden:
        return LoadText(IDS_ENROLLMENT_FORBIDDEN);
    case Refusal::OwnerChanged:
        return LoadText(IDS_OWNER_CHANGED);
    case Refusal::PlatformNotInitialized:
        return LoadText(IDS_PLATFORM_NOT_INITIALIZED);
    case Refusal::RestorePending:
        return LoadText(IDS_RESTORE_PENDING);
    case Refusal::KeysUnusable:
        return LoadText(IDS_KEYS_UNUSABLE);
    case Refusal::QuickInitializationFirst:
        return FormatText(IDS_USE_OTHER_WIZARD, LoadText(IDS_QUICK_WIZARD_NAME));
    case Refusal::NoFeature:
        return LoadText(IDS_NO_FEATURE_AVAILABLE);
    case Refusal::NoDeviceToSynchronize:
        return LoadText(IDS_NO_DEVICE_TO_SYNCHRONIZE, textModule);
    case Refusal::NoDeviceForNewUser:
        return LoadText(IDS_DEVICE_MODULE_MISSING);
    case Refusal::None:
        break;
    }
    return {};
}
} // namespace

void CData::Init(const CCmdLine& commandLine, HMODULE textModule)
{
    m_textModule = textModule;
    m_switches = ReadSwitches(commandLine);
    SetMode(MgtPrvMode::NotSet);

    if (GetMode() == MgtPrvMode::TextReview)
    {
        BuildAllPages();
    }
    else
    {
        LoadSettings(commandLine);
    }
}

void CData::LoadSettings(CCmdLine commandLine)
{
    using enum PlatformProperty;
    const bool loaded =
        !HasErrors() && CheckCommandLine(commandLine) && ReadProperties({TpmState}) && CheckSelfTest() &&
        ReadProperties({PlatformState, UserState, PasswordResetState, EfsState, SecureDriveState, EnhancedAuthState}) &&
        ReadEnrollment() &&
        ReadPolicies({Policy::FeatureSecureMail, Policy::FeatureEFS, Policy::FeaturePSD, Policy::FeatureEnhancedAuth,
                      Policy::EnforceEnablingOfPasswordReset, Policy::UserPwdComplexityReqs,
                      Policy::EnhancedAuthenticationViaBasicUserPassphrase}) &&
        ReadProperties({RestoreState}) && ReadPolicies({Policy::QuickInitialization}) &&
        ReadProperties({SecureEmailState});

    m_pageSequence = {WizardPageId::Finish};
    if (loaded)
    {
        BuildPageSequence();
    }
    // The finish page on its own must never look like a success.
    if (m_pageSequence.size() == 1 && !HasErrors())
    {
        AddError({E_UNEXPECTED, ErrorSourceSystem});
    }
}

bool CData::CheckCommandLine(CCmdLine& commandLine)
{
    std::vector<std::wstring> switches{kSwitchPasswordReset, kSwitchBackupAuthToken, kSwitchFeatures,
                                       kSwitchCreateSecureDrive, kSwitchSyncSecret};
    // Under a server, only the administrator may give up a user's key.
    if (!GetPlatformFlag16())
    {
        switches.emplace_back(kSwitchForceInit);
    }
    commandLine.SetValueSwitches(std::move(switches));
    if (!commandLine.Validate())
    {
        AddError({LoadText(IDS_BAD_COMMAND_LINE), ErrorSourceWizard});
        return false;
    }
    return true;
}

bool CData::ReadProperties(std::initializer_list<PlatformProperty> ids)
{
    DWORD value = 0;
    return std::ranges::all_of(ids, [&](PlatformProperty id) { return GetPlatformProperty(id, value, true); });
}

bool CData::ReadPolicies(std::initializer_list<Policy> ids)
{
    Variant value;
    return std::ranges::all_of(ids, [&](Policy id) { return GetPolicy(id, value); });
}

bool CData::CheckSelfTest()
{
    return CachedProperty(PlatformProperty::TpmState) != TpmState::NeedsSelfTest ||
           !CheckPlatformProperty6(IDS_SELF_TEST_FAILED, true).hasProblem;
}

bool CData::ReadEnrollment()
{
    Variant value;
    const bool read = GetPlatformFlag16() ? GetPropertyItem(PropertyItems::UserEnrollment, value)
                                          : GetPolicy(Policy::UserEnrollment, value);
    m_enrollment = value.Type() != VT_BOOL ? value.AsNumber().value_or(Enrollment::NotSet) : Enrollment::NotSet;
    return read;
}

RunFacts CData::GetPlatformFacts() const
{
    RunFacts facts;
    facts.switches = m_switches;
    facts.tpmState = CachedProperty(PlatformProperty::TpmState);
    facts.platformState = CachedProperty(PlatformProperty::PlatformState);
    facts.userState = CachedProperty(PlatformProperty::UserState);
    facts.restoreState = CachedProperty(PlatformProperty::RestoreState);
    facts.efsState = CachedProperty(PlatformProperty::EfsState);
    facts.secureDriveState = CachedProperty(PlatformProperty::SecureDriveState);
    facts.passwordResetState = CachedProperty(PlatformProperty::PasswordResetState);
    facts.serverManaged = GetPlatformFlag16();
    facts.enrollment = m_enrollment;
    facts.quickInitialization = m_quickInitialization;
    facts.deviceRequired = m_deviceRequired;
    facts.allowed = m_allowed;
    return facts;
}

bool CData::ReadDevices()
{
    // To have no device to offer is no failure.
    return CachedProperty(PlatformProperty::EnhancedAuthState) <= FeatureState::Unavailable ||
           (LoadModuleList() && LoadDevices()) || !HasErrors();
}

// Reads the user's devices and the installed components, and clears the switches that they rule out.
bool CData::ReadUserFacts(RunFacts& facts)
{
    if (!LoadConfiguredDevice() || !ReadDevices() || !DetectInstalledComponents())
    {
        return false;
    }
    facts.installed = GetInstalledFeatures();
    facts.offersOwnCertificate = IsCertOwnItemShown();
    facts.offersDevices = !m_devices.empty();
    facts.hasConfiguredDevice = !m_configuredDeviceId.empty();
    facts.configuredDevice = m_configuredDeviceType;

    m_switches.syncSecret &= CachedProperty(PlatformProperty::EnhancedAuthState) == FeatureState::NeedsUpdate;
    m_switches.createSecureDrive = m_switches.createSecureDrive &&
                                   FreshProperty(PlatformProperty::SecureDriveState) > FeatureState::NotConfigured &&
                                   m_allowed.Has(WizardFeature::SecureDrive) && CheckEFSCertificateExpiry();
    facts.switches = m_switches;
    return !HasErrors();
}

void CData::BuildPageSequence()
{
    RunFacts facts = GetPlatformFacts();
    if (const Refusal refusal = CheckPreconditions(facts); refusal != Refusal::None)
    {
        Refuse(refusal);
        return;
    }

    ApplyForceInit(facts);
    m_switches = facts.switches;
    UpdatePropertyCache(PlatformProperty::UserState, facts.userState);
    if (!ReadUserFacts(facts))
    {
        return;
    }

    AddPSDPages(facts);
    const RunPlan plan = PlanRun(facts);
    if (plan.refusal != Refusal::None)
    {
        Refuse(plan.refusal);
        return;
    }
    Adopt(plan);
    if (IsSyncSecret())
    {
        std::ignore = IsDeviceChangePending(); // asked only so that the pages find the kind of change in the cache
    }
    if (plan.mode == WizardMode::PasswordReset && facts.passwordResetState == FeatureState::Configured)
    {
        CHvError::ShowMessage(LoadText(IDS_RESET_ALREADY_ENABLED), SeverityInformation, IDS_WIZARD_TITLE, nullptr);
    }
}

void CData::BuildAllPages()
{
    m_allowed = FeatureSet::All();
    m_installed = FeatureSet::All();
    Adopt(PlanAllPages(m_secureDrive.GetPageCount()));
}

void CData::Adopt(const RunPlan& plan)
{
    m_pageSequence = plan.pages;
    SetWizardMode(plan.mode);
    m_initializingUser = plan.mode == WizardMode::NewUser || plan.mode == WizardMode::NewUserWithDevices;

    // A switch that did not lead to its run must not be reported as done on the finish page.
    m_switches.backupAuthToken = plan.mode == WizardMode::BackupToken;
    m_switches.createSecureDrive = plan.mode == WizardMode::SecureDrive;
    m_switches.syncSecret = plan.mode == WizardMode::Synchronize || plan.mode == WizardMode::SynchronizeInteractively;
    m_synchronizationFailed = m_switches.syncSecret;
    SetFeatureSelected(WizardFeature::SecureDrive, IsCreatePSDRun());
}

void CData::Refuse(Refusal refusal)
{
    AddError({TextOf(refusal, m_textModule), ErrorSourceWizard});
}

std::wstring CData::FormatErrorList(bool remove)
{
    // A copy: asking for the TPM's state can fail, and queue further records.
    const std::vector<CHvError> errors = GetErrors();
    std::wstring list;
    for (const CHvError& error : errors)
    {
        std::wstring text;
        CDAMessageHelper helper(*this, m_textModule);
        if (!helper.BuildAuthFailureText(SecretKind::Password, text, error.GetErrorCode(), LineEnds::EditControl))
        {
            const std::wstring context = error.GetContextText();
            const std::wstring reason = error.GetErrorText();
            text = context.empty() ? context : context + L' ';
            text += reason.empty() ? FormatText(IDS_UNKNOWN_ERROR, error.GetErrorCode()) : reason;
        }
        // Most texts bring their own line end. One that does not must not run into the next.
        list += text.ends_with(L'\n') ? text : text + kLineBreak;
    }
    if (remove)
    {
        RemoveErrors(errors.size());
    }
    return list;
}

void CData::SetCancelledFromError(HRESULT code)
{
    m_cancelled = code == TssError::WrongSecret || code == kCancelled;
}
