#include "platform/data/Data.h"
#include "resource/StartUp.h"
#include "tests/support/Installation.h"

namespace
{
using Change = void (*)(RunFacts&);

RunFacts FactsAfter(Change change)
{
    RunFacts facts;
    change(facts);
    return facts;
}

std::vector<int> Numbers(const std::vector<WizardPageId>& pages)
{
    std::vector<int> numbers;
    std::ranges::transform(pages, std::back_inserter(numbers), [](WizardPageId id) { return static_cast<int>(id); });
    return numbers;
}

using StartUp = InstalledTest;
} // namespace

// clang-format off
TEST(PageSequence, EachKindOfRunHasItsPages)
{
    using enum DeviceType;
    const struct { Change change; int mode; std::vector<int> pages; } cases[] = {
        {[](RunFacts& f) { f.userState = 1; f.secureDrivePages = 2; }, 5, {0, 2, 12, 18, 19, 21, 23, 24, 29, 30, 50, 51}},
        {[](RunFacts& f) { f.userState = 4; f.offersDevices = true; f.passwordResetState = 4; f.installed = FeatureSet::All(); },
         1, {0, 1, 3, 5, 4, 6, 2, 7, 12, 18, 19, 20, 21, 22, 23, 24, 50, 51}},
        {[](RunFacts& f) { f.switches.passwordReset = true; f.passwordResetState = 4; }, 4, {7, 8, 12, 51}},
        {[](RunFacts& f) { f.switches.passwordReset = true; f.passwordResetState = 6; f.configuredDevice = Biometric; },
         4, {7, 37, 10, 9, 11, 12, 51}},
        {[](RunFacts& f) { f.switches.backupAuthToken = true; f.configuredDevice = SmartCard; }, 3, {13, 14, 17, 51}},
        {[](RunFacts& f) { f.switches.syncSecret = true; f.configuredDevice = SmartCard; }, 8, {39, 41, 40, 50, 51}},
        {[](RunFacts& f) { f.switches.syncSecret = f.switches.interactive = true; f.configuredDevice = Other; }, 7, {0, 39, 42, 40, 50, 51}},
        {[](RunFacts& f) { f.switches.createSecureDrive = true; f.secureDrivePages = 1; }, 10, {8, 29, 50, 51}},
        {[](RunFacts& f) { f.switches.passwordReset = true; }, 6, {18, 19, 21, 8, 23, 24, 38, 37, 43, 44, 5, 6, 47, 48, 49, 50, 51}},
        {[](RunFacts& f) { f.switches.interactive = true; f.configuredDevice = SmartCard; f.installed = FeatureSet::All(); },
         2, {0, 18, 19, 25, 26, 27, 28, 20, 21, 22, 23, 24, 38, 39, 41, 40, 37, 43, 44, 46, 45, 47, 48, 49, 50, 51}},
        {[](RunFacts& f) { f.hasConfiguredDevice = false; f.configuredDevice = None; }, 6, {18, 19, 21, 23, 24, 50, 51}},
    };
    for (const auto& [change, mode, pages] : cases)
    {
        const RunPlan plan = PlanRun(FactsAfter(change));
        EXPECT_EQ(Numbers(plan.pages), pages);
        EXPECT_EQ(static_cast<int>(plan.mode), mode);
    }
}

TEST(PageSequence, EachRefusalHasItsCondition)
{
    using enum Refusal;
    const std::pair<Change, Refusal> cases[] = {
        {[](RunFacts& f) { f.tpmState = 5; }, None},
        {[](RunFacts& f) { f.tpmState = 3; f.platformState = 1; }, TpmDisabled},
        {[](RunFacts& f) { f.tpmState = 0; }, TpmNotReady},
        {[](RunFacts& f) { f.serverManaged = true; f.enrollment = 1; f.restoreState = 8; }, EnrollmentForbiddenByServer},
        {[](RunFacts& f) { f.serverManaged = true; f.restoreState = 8; }, RestorePendingOnServer},
        {[](RunFacts& f) { f.userState = 1; f.enrollment = 0; }, EnrollmentForbidden},
        {[](RunFacts& f) { f.enrollment = 1; }, None},
        {[](RunFacts& f) { f.platformState = 3; }, OwnerChanged},
        {[](RunFacts& f) { f.platformState = 1; }, PlatformNotInitialized},
        {[](RunFacts& f) { f.restoreState = 8; }, RestorePending},
        {[](RunFacts& f) { f.userState = 3; }, KeysUnusable},
        {[](RunFacts& f) { f.userState = 3; f.restoreState = 8; f.switches.forceInit = true; }, None},
        {[](RunFacts& f) { f.quickInitialization = 1; f.efsState = 4; }, QuickInitializationFirst},
        {[](RunFacts& f) { f.quickInitialization = 1; f.secureDriveState = 2; f.deviceRequired = 1; }, QuickInitializationFirst},
        {[](RunFacts& f) { f.quickInitialization = 1; f.efsState = 4; f.deviceRequired = 1; f.userState = 1; f.offersDevices = true; }, None},
        {[](RunFacts& f) { f.allowed = {WizardFeature::EncryptedFolder}; }, NoFeature},
        {[](RunFacts& f) { f.allowed = {}; f.offersOwnCertificate = true; }, None},
        {[](RunFacts& f) { f.switches.syncSecret = true; }, NoDeviceToSynchronize},
        {[](RunFacts& f) { f.userState = 1; f.deviceRequired = 1; }, NoDeviceForNewUser},
        {[](RunFacts& f) { f.userState = 4; f.deviceRequired = 1; f.offersDevices = true; }, None},
        {[](RunFacts& f) { f.deviceRequired = 1; }, None},
    };
    for (const auto& row : cases)
    {
        const RunFacts facts = FactsAfter(row.first);
        const Refusal early = CheckPreconditions(facts);
        EXPECT_EQ(early != None ? early : PlanRun(facts).refusal, row.second) << "case " << &row - cases;
    }
}
// clang-format on

TEST(PageSequence, OnlyAUserWhoHasAKeyIsInitializedByForce)
{
    const struct
    {
        DWORD userState;
        bool asked;
        bool forced;
    } cases[] = {{2, true, true},  {3, true, true},  {1, true, false},
                 {4, true, false}, {5, false, true}, {2, false, false}};
    for (const auto& [userState, asked, forced] : cases)
    {
        RunFacts facts;
        facts.userState = userState;
        facts.switches.forceInit = asked;
        ApplyForceInit(facts);
        EXPECT_EQ(facts.switches.forceInit, forced);
        EXPECT_EQ(facts.userState, asked || forced ? UserState::NotInitialized : userState);
    }
}

TEST_F(StartUp, ARefusedRunIsTheFinishPageWithItsReason)
{
    const struct
    {
        const wchar_t* commandLine;
        Values provider;
        std::wstring reason;
    } cases[] = {
        {L"x /PWDReset /SyncSecret", {}, LoadText(IDS_BAD_COMMAND_LINE)},
        {L"x /ForceInit", {{L"property.16", L"2"}}, LoadText(IDS_BAD_COMMAND_LINE)},
        {L"x", {{L"property.16", L"2"}, {ProviderKey::Enrollment, L"1"}}, LoadText(IDS_ENROLLMENT_FORBIDDEN_BY_SERVER)},
        {L"x", {{L"property.1", L"3"}}, LoadText(IDS_TPM_DISABLED)},
        {L"x", {{ProviderKey::SelfTestResult, L"%s 42"}}, FormatText(IDS_SELF_TEST_FAILED, L"%s 42")},
    };
    for (const auto& [commandLine, provider, reason] : cases)
    {
        ProviderStore().Update([&, &given = provider](Values& state) { state = given; });
        CData data;
        data.Init(CCmdLine(commandLine), TextModule());
        EXPECT_EQ(Numbers(data.CopyPageSequence()), std::vector{51});
        EXPECT_EQ(data.FormatErrorList(false), reason);
    }
}

TEST_F(StartUp, ASwitchThatDoesNotLeadToItsRunIsForgotten)
{
    Given(L"password-user");
    CData data;
    data.Init(CCmdLine(L"x /BackupAuthToken"), TextModule());
    EXPECT_FALSE(data.HasErrors());
    EXPECT_FALSE(data.IsBackupAuthTokenRun());
}

TEST_F(StartUp, SurvivesAProviderThatAnswersAnyCallWithNothing)
{
    Given(L"password-user");
    for (DWORD nth = 1; nth == 1 || Fault::WasMet(); ++nth)
    {
        Fault{.nth = nth, .result = S_OK}.Arm();
        CData data;
        data.Init(CCmdLine(L"x"), TextModule());
        EXPECT_TRUE(data.CopyPageSequence().size() > 1 || data.HasErrors()) << "call " << nth;
    }
}
