#include "resource/Finish.h"
#include "standins/common/Drives.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

namespace
{
class FailingDrive : public InstalledTest
{
};
} // namespace

TEST_F(FailingDrive, TellsOfAFailingDriveAndNeverTriesAgain)
{
    const struct
    {
        const wchar_t* setting;
        Fault fault;
        std::wstring reason;
        size_t operations;
    } cases[] = {
        {DriveComponentKey::FreeMegabytes, {L"none"}, L"not enough room", 1},
        {DriveComponentKey::MostDrives, {L"none"}, L"as many secure drives", 0},
        // It fails once and without a text, so a second try would make the drive.
        {L"none", {.call = L"Drive.Execute", .result = E_ACCESSDENIED}, TextOfCode(E_ACCESSDENIED), 1},
        {L"none", {.call = L"Drive.NextPage", .result = E_OUTOFMEMORY}, TextOfCode(E_OUTOFMEMORY), 0},
        {L"none", {.call = L"Csp.SetPin", .result = NTE_PERM}, TextOfCode(E_UNEXPECTED), 0},
    };
    for (const auto& [setting, fault, reason, operations] : cases)
    {
        SCOPED_TRACE(Narrow(reason));
        Given(LoadScenario(L"password-user").Set(L"drive component", setting, L"1"));
        fault.Arm();
        const RunReport report = PlayWizard(GetScenario(), L"/CreatePSD");
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        EXPECT_TRUE(Mentions(report.summary, reason));
        EXPECT_EQ(ListDrives(ProviderStore().Read()), Texts{L"P"});
        EXPECT_EQ(Calls({L"Drive.Execute"}).size(), operations);
        EXPECT_EQ(Calls({L"Root.Commit"}), Texts{});
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(FailingDrive, KeepsAFeatureThatSucceedsBesideAFailingDrive)
{
    for (const wchar_t* setting : {DriveComponentKey::FreeMegabytes, DriveComponentKey::MostDrives})
    {
        SCOPED_TRACE(Narrow(setting));
        Given(LoadScenario(L"password-user")
                  .Set(L"drive component", setting, L"1")
                  .Set(L"choices", L"features", L"certificate, drive"));
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_PARTLY_TITLE));
        EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_DONE_OWN_CERTIFICATE)));
        EXPECT_TRUE(
            Mentions(report.summary, LoadText(IDS_FEATURE_FAILED) + kLineBreak + LoadText(IDS_FAILED_SECURE_DRIVE)));
        EXPECT_EQ(ListDrives(ProviderStore().Read()), Texts{L"P"});
        EXPECT_EQ(Calls({L"Root.Commit", L"Root.Rollback"}), Texts{L"Root.CommitTransaction"});
        EXPECT_TRUE(LeftNothingOpen());
    }
}
