#include "base/RegistryKey.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/SecureDrive.h"
#include "resource/UserKey.h"
#include "standins/common/Certificates.h"
#include "standins/common/Drives.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "toolkit/PropertySheet.h"

#include <tuple>

using enum WizardPageId;

namespace
{
constexpr const wchar_t* kCreateDrive = L"/CreatePSD";
constexpr WizardPageId kNamePage = SecureDrivePageId(1);
constexpr WizardPageId kSizePage = SecureDrivePageId(2);
constexpr WizardPageId kLoadPage = SecureDrivePageId(3);

Texts Drives()
{
    return ListDrives(ProviderStore().Read());
}

// Whether the sheet's thread runs the loop of the sheet's window menu.
bool IsInWindowMenu(const WizardDriver& wizard)
{
    const HWND sheet = wizard.Sheet();
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    return sheet && GetGUIThreadInfo(GetWindowThreadProcessId(sheet, nullptr), &thread) &&
           (thread.flags & GUI_INMENUMODE) && thread.hwndMenuOwner == sheet;
}

// Without a row of its own for the certificate, the run takes the one that lasts longest in place of the current one,
// and the drives must follow it.
Scenario UserWhoseCertificateIsReplaced()
{
    return LoadScenario(L"password-user").Set(L"settings", L"CertOwnItem", L"0");
}

class DriveRun : public InstalledTest
{
protected:
    DriveRun() : InstalledTest(L"password-user") {}

    // Leaves the wizard in the middle of the drive's operation, which lasts until the event is set.
    [[nodiscard]] UniqueHandle StartOperation(WizardDriver& wizard) const
    {
        UniqueHandle finish(CreateEventW(nullptr, TRUE, FALSE, kDriveOperationEvent));
        GoOnUntil(wizard, ConfirmFeatures, GetScenario());
        wizard.Next();
        WaitUntil([] { return !Calls({L"Csp.GetUserKey"}).empty(); }, L"the operation to start");
        return finish;
    }
};
} // namespace

TEST_F(DriveRun, FollowsTheComponentsPagesAndMakesTheDrive)
{
    WizardDriver wizard(kCreateDrive);
    GoOnUntil(wizard, kNamePage, GetScenario());
    EXPECT_TRUE(wizard.HasFocus(DriveControl::Letter));
    PostMessageW(wizard.Control(DriveControl::Letter), WM_KEYDOWN, VK_TAB, 1);
    wizard.Settle();
    EXPECT_TRUE(wizard.HasFocus(DriveControl::Label));

    wizard.Type(DriveControl::Letter, L"P");
    wizard.Next();
    wizard.ExpectMessage(L"cannot be used");
    wizard.Type(DriveControl::Letter, L"T");
    wizard.Type(DriveControl::Label, L"Taxes");
    wizard.Pass(kNamePage);
    wizard.Pass(kLoadPage);
    wizard.ExpectPage(ConfirmFeatures);

    for (const WizardPageId page : {kLoadPage, kNamePage, VerifyPassword})
    {
        wizard.Back();
        wizard.ExpectPage(page);
    }
    GoOnUntil(wizard, kNamePage, GetScenario());
    wizard.SetChecked(DriveControl::ChooseSize);
    wizard.Next();
    wizard.Type(DriveControl::Size, L"750");
    wizard.Pass(kSizePage);
    wizard.Pass(kLoadPage);
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_CONFIRM_SUMMARY), L"\"Taxes\" (T:), 750 MB"));
    EXPECT_EQ(Drives(), Texts{L"P"});

    wizard.Pass(ConfirmFeatures);
    wizard.ExpectPage(Finish);
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), L"Secure drive \"Taxes\""));
    wizard.Finish();
    EXPECT_EQ(Drives(), (Texts{L"P", L"T"}));
    EXPECT_EQ(Calls({L"Csp.SetPin", L"Csp.ClearPin", L"Drive.Execute", L"Root.Commit"}),
              (Texts{L"Csp.SetPin", L"Drive.Execute 1", L"Csp.ClearPin", L"Root.CommitTransaction"}));
    EXPECT_EQ(CertificateFor(ProviderStore().Read(), CertUsage::Current)->Subject(), L"Robin Ashby");
    EXPECT_TRUE(LeftNothingOpen());
}

// Of the pages after the load page, each leads to the next, and the last both to the confirmation and back from it.
TEST_F(DriveRun, FollowsAComponentThroughAllEightPages)
{
    Given(LoadScenario(L"password-user").Set(L"drive component", DriveComponentKey::PageCount, L"8"));
    WizardDriver wizard(kCreateDrive);
    GoOnUntil(wizard, kNamePage, GetScenario());
    wizard.Pass(kNamePage);
    for (int number = 3; number <= kMostSecureDrivePages; ++number)
    {
        wizard.Pass(SecureDrivePageId(number));
    }
    wizard.ExpectPage(ConfirmFeatures);
    for (int number = kMostSecureDrivePages; number >= 3; --number)
    {
        wizard.Back();
        wizard.ExpectPage(SecureDrivePageId(number));
    }
    wizard.Back();
    wizard.ExpectPage(kNamePage);

    GoOnUntil(wizard, ConfirmFeatures, GetScenario());
    wizard.Pass(ConfirmFeatures);
    wizard.ExpectPage(Finish);
    wizard.Finish();
    EXPECT_EQ(Drives(), (Texts{L"P", L"Q"}));
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(DriveRun, FinishesTheOperationBeforeItQuitsOrCloses)
{
    for (const UINT request : {WM_QUIT, WM_CLOSE})
    {
        Given(L"password-user");
        WizardDriver wizard(kCreateDrive);
        const UniqueHandle finish = StartOperation(wizard);
        EXPECT_FALSE(Ask(wizard.Sheet(), WM_QUERYENDSESSION));

        PostMessageW(wizard.Sheet(), request, 0, 0);
        wizard.Settle();
        EXPECT_EQ(Calls({L"Csp.ClearPin", L"Drive.Execute"}), Texts{L"Csp.ClearPin"});
        EXPECT_FALSE(wizard.HasEnded());

        SetEvent(finish.Get());
        wizard.ExpectExit();
        EXPECT_EQ(Drives(), (Texts{L"P", L"Q"}));
        EXPECT_EQ(Calls({L"Root.Commit"}).size(), 1U);
        EXPECT_TRUE(LeftNothingOpen());
    }
}

// The window menu runs a loop of its own, which gets the news that the operation has ended.
TEST_F(DriveRun, HearsOfTheOperationsEndInAnotherLoop)
{
    WizardDriver wizard(kCreateDrive);
    const UniqueHandle finish = StartOperation(wizard);
    PostMessageW(wizard.Sheet(), WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
    WaitUntil([&] { return IsInWindowMenu(wizard); }, L"the window menu");
    wizard.Settle();
    SetEvent(finish.Get());
    WaitUntil([] { return !Calls({L"Drive.Execute"}).empty(); }, L"the operation to end");
    wizard.Settle();
    ASSERT_TRUE(IsInWindowMenu(wizard)) << "the operation's end was heard in the menu's loop";
    Ask(wizard.Sheet(), WM_CANCELMODE);
    wizard.ExpectPage(Finish);
    wizard.Finish();
    EXPECT_EQ(Drives(), (Texts{L"P", L"Q"}));
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(DriveRun, WaitsForADriveThatIsInUseAndMakesOnlyOneDrive)
{
    Given(UserWhoseCertificateIsReplaced().Set(L"drives", L"P", L"Private, loaded, in use"));
    WizardDriver wizard(kCreateDrive);
    GoOnUntil(wizard, ConfirmFeatures, GetScenario());
    wizard.Next();
    wizard.ExpectMessage(FormatText(IDS_DRIVE_IN_USE, L"P: Private"));
    EXPECT_FALSE(wizard.IsEnabled(CPropertySheet::kBackButton));

    ProviderStore().Set(ProviderKey::Drive(L"P"), L"Private, loaded");
    wizard.Pass(ConfirmFeatures);
    wizard.Finish();
    EXPECT_EQ(ProviderStore().Read().Text(ProviderKey::Drive(L"P")), L"Private, taken over");
    EXPECT_EQ(Calls({L"Drive.Execute"}).size(), 1U);
    EXPECT_TRUE(LeftNothingOpen());
}

// The drives that were there are unloaded to take the new certificate. The one that the run made has it already, and
// stays loaded for the user.
TEST_F(DriveRun, LeavesTheDriveThatItMadeLoaded)
{
    Given(UserWhoseCertificateIsReplaced().Set(L"drives", L"P", L"Private, loaded"));
    const RunReport report = PlayWizard(GetScenario(), kCreateDrive);
    EXPECT_TRUE(report.Succeeded()) << Narrow(report.summary);
    ASSERT_EQ(Drives(), (Texts{L"P", L"Q"}));
    EXPECT_EQ(Calls({L"PSD.RunOperation"}), Texts{L"PSD.RunOperation P 0"});
    EXPECT_EQ(ProviderStore().Read().Text(ProviderKey::Drive(L"P")), L"Private, taken over");
    EXPECT_TRUE(HasDriveMark(ProviderStore().Read(), L"Q", DriveMark::Loaded));
}

TEST_F(DriveRun, KeepsTheOldKeyWhileADriveIsInUse)
{
    Given(LoadScenario(L"password-user").Set(L"drives", L"P", L"Private, loaded, in use"));
    WizardDriver wizard(L"/ForceInit");
    GoOnUntil(wizard, ConfirmUserKey, GetScenario());
    wizard.Next();
    wizard.ExpectMessage(FormatText(IDS_DRIVE_IN_USE, L"P: Private"));
    wizard.ExpectPage(ConfirmUserKey);
    EXPECT_EQ(Calls({L"User.DeleteKey"}), Texts{});
}

// The drive that the run makes has the new certificate from the start: it is not one of those to be moved over.
TEST_F(DriveRun, TellsOfAnExistingDriveThatDoesNotTakeThePassword)
{
    for (const bool everyTime : {false, true})
    {
        SCOPED_TRACE(everyTime ? "every drive refuses" : "the first drive refuses");
        Given(UserWhoseCertificateIsReplaced().Set(L"drives", L"R", L"Taxes"));
        Fault{.call = L"PSD.SetPassword", .fromThenOn = everyTime, .result = E_ACCESSDENIED}.Arm();
        const RunReport report = PlayWizard(GetScenario(), kCreateDrive);
        ASSERT_EQ(Drives(), (Texts{L"P", L"Q", L"R"}));
        EXPECT_EQ(report.messages.size(), everyTime ? 2U : 1U);
        EXPECT_TRUE(Mentions(report.messages.front(), TextOfCode(E_ACCESSDENIED)));
        EXPECT_EQ(Calls({L"PSD.SetPassword Q"}), Texts{});
        EXPECT_EQ(Calls({L"PSD.SetPassword R", L"Root.Commit"}).size(), 2U);
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_PARTLY_TITLE)) << "the confirmation page promised to move it";

        const size_t notMoved = report.summary.find(LoadText(IDS_DRIVES_NOT_MOVED));
        ASSERT_NE(notMoved, std::wstring::npos) << Narrow(report.summary);
        const auto namesAsNotMoved = [&](const wchar_t* drive) {
            return Mentions(report.summary.substr(notMoved), LoadText(IDS_FAILED_SECURE_DRIVE) + L' ' + drive);
        };
        EXPECT_TRUE(namesAsNotMoved(L"P"));
        EXPECT_EQ(namesAsNotMoved(L"R"), everyTime);
        EXPECT_FALSE(namesAsNotMoved(L"Q")) << Narrow(report.summary);
    }
}

// A drive that did not take the new certificate is handed it by the next run, though that one changes no certificate,
// and then by no run after it.
TEST_F(DriveRun, HandsTheNextRunADriveThatWasNotMoved)
{
    Given(UserWhoseCertificateIsReplaced().Set(L"drives", L"R", L"Taxes"));
    Fault{.call = L"PSD.SetPassword R", .result = E_ACCESSDENIED}.Arm();
    std::ignore = PlayWizard(GetScenario(), kCreateDrive);
    ASSERT_TRUE(Fault::WasMet());
    Fault::Disarm();
    ASSERT_FALSE(HasDriveMark(ProviderStore().Read(), L"R", DriveMark::TakenOver));
    // From now on the current certificate is kept while it can serve.
    ASSERT_EQ(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"CertOwnItem"), ERROR_SUCCESS);
    const std::wstring current = ProviderStore().Read().Text(ProviderKey::CertificateFor(CertUsage::Current));

    for (const bool isDue : {true, false})
    {
        SCOPED_TRACE(isDue ? "the next run" : "the run after it");
        ClearJournal();
        const RunReport report = PlayWizard(GetScenario(), kCreateDrive);
        EXPECT_TRUE(report.Succeeded()) << Narrow(report.summary);
        EXPECT_EQ(Calls({L"PSD.SetPassword R"}).size(), isDue ? 1U : 0U);
        const bool notified = std::ranges::any_of(report.confirmations, [](const Confirmation& page) {
            return Mentions(page.notice, LoadText(IDS_SECURE_DRIVES_NOTICE)) &&
                   Mentions(page.summary, LoadText(IDS_WILL_CATCH_UP_DRIVES)) &&
                   !Mentions(page.summary, LoadText(IDS_WILL_UPDATE_DRIVES));
        });
        EXPECT_EQ(notified, isDue);
        EXPECT_EQ(ProviderStore().Read().Text(ProviderKey::CertificateFor(CertUsage::Current)), current);
    }
    EXPECT_TRUE(HasDriveMark(ProviderStore().Read(), L"R", DriveMark::TakenOver));
}

// The component has no way to remove a drive, so one that a run made and could not keep stays: the page where it is
// left names it, and so does the next run, which hands it the certificate with the drives behind it, and then no run
// after that. As it does after a run that was ended before its commit.
TEST_F(DriveRun, TellsTheNextRunOfADriveThatItCouldNotKeep)
{
    for (const bool killed : {false, true})
    {
        SCOPED_TRACE(killed ? "ended at the commit" : "its commit failed");
        Given(LoadScenario(L"password-user").Set(L"choices", L"features", L"efs"));
        Fault{.call = L"Root.CommitTransaction", .killsProcess = killed}.Arm();
        const RunReport failed = PlayWizard(GetScenario(), kCreateDrive);
        ASSERT_TRUE(Fault::WasMet());
        Fault::Disarm();
        ASSERT_EQ(Drives(), (Texts{L"P", L"Q"}));
        const std::wstring left = L"Q: My Secure Drive";
        EXPECT_EQ(Mentions(failed.summary, FormatText(IDS_LEFT_SECURE_DRIVE, left)), !killed) << Narrow(failed.summary);

        for (const bool isDue : {true, false})
        {
            SCOPED_TRACE(isDue ? "the next run" : "the run after it");
            ClearJournal();
            const RunReport report = PlayWizard(GetScenario(), kCreateDrive);
            EXPECT_TRUE(report.Succeeded()) << Narrow(report.summary);
            ASSERT_EQ(report.confirmations.size(), 1U);
            const Confirmation& page = report.confirmations.front();
            EXPECT_EQ(Mentions(page.summary, FormatText(IDS_WILL_FINISH_LEFT_DRIVES, left)), isDue)
                << Narrow(page.summary);
            EXPECT_FALSE(Mentions(page.summary, LoadText(IDS_WILL_UPDATE_DRIVES))) << "the certificate stays";
            EXPECT_EQ(Mentions(page.notice, LoadText(IDS_SECURE_DRIVES_NOTICE)), isDue);
            EXPECT_EQ(Calls({L"PSD.SetPassword Q"}).size(), isDue ? 1U : 0U);
        }
        EXPECT_TRUE(HasDriveMark(ProviderStore().Read(), L"Q", DriveMark::TakenOver));
        EXPECT_EQ(Drives(), (Texts{L"P", L"Q", L"R", L"S"}));
    }
}

// A component can fail after it has made the drive, which is then there all the same: the finish page tells it in the
// component's words as made, and the certificate that the drive needs is kept, also where a new one was settled.
TEST_F(DriveRun, KeepsTheCertificateOfADriveThatWasMadeAndThenFailed)
{
    const std::wstring componentText = L"The secure drive was made, but it could not be loaded.";
    for (const bool replacesCertificate : {false, true})
    {
        SCOPED_TRACE(replacesCertificate ? "with a new certificate" : "with the current one");
        Given(replacesCertificate ? UserWhoseCertificateIsReplaced() : LoadScenario(L"password-user"));
        const std::wstring before = ProviderStore().Read().Text(ProviderKey::CertificateFor(CertUsage::Current));
        Fault{.call = L"Drive.Load", .fromThenOn = true}.Arm();
        const RunReport report = PlayWizard(GetScenario(), kCreateDrive);
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_PARTLY_TITLE));
        EXPECT_TRUE(Mentions(report.summary, FormatText(IDS_DONE_SECURE_DRIVE_WITH_NOTE, componentText)))
            << Narrow(report.summary);
        EXPECT_FALSE(Mentions(report.summary, LoadText(IDS_FEATURE_FAILED))) << Narrow(report.summary);
        EXPECT_EQ(Drives().size(), 2U);
        EXPECT_EQ(Calls({L"Root.Commit", L"Root.Rollback"}), Texts{L"Root.CommitTransaction"});
        const std::wstring after = ProviderStore().Read().Text(ProviderKey::CertificateFor(CertUsage::Current));
        EXPECT_EQ(after != before, replacesCertificate) << "the new certificate is kept for the drive";
        EXPECT_TRUE(LeftNothingOpen());
    }
}

// Where every call fails from the end of the drive's operation on, the wizard cannot look whether the component made a
// drive before it failed, and says that one may be left.
TEST_F(DriveRun, NamesADriveThatMayBeLeftWhereItCouldNotLook)
{
    Given(LoadScenario(L"password-user"));
    std::ignore = PlayWizard(GetScenario(), kCreateDrive);
    const Texts journal = ReadJournal();
    const auto load =
        std::ranges::find_if(journal, [](const std::wstring& line) { return line.starts_with(L"Drive.Load"); });
    ASSERT_NE(load, journal.end());

    Given(LoadScenario(L"password-user"));
    Fault{.nth = static_cast<DWORD>(load - journal.begin() + 1), .fromThenOn = true}.Arm();
    const RunReport report = PlayWizard(GetScenario(), kCreateDrive);
    EXPECT_EQ(Drives().size(), 2U);
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_LEFT_SECURE_DRIVE_PERHAPS))) << Narrow(report.summary);
}

// While a drive that follows the certificate is in use, the page stays. The drive that was made meanwhile keeps its
// certificate, so another try only brings the existing drives over, and makes no second drive.
TEST_F(DriveRun, MakesNoSecondDriveOnAnotherTryAfterAFailureThatLeftOne)
{
    Given(UserWhoseCertificateIsReplaced().Set(L"drives", L"P", L"Private, loaded, in use"));
    Fault{.call = L"Drive.Load"}.Arm();
    WizardDriver wizard(kCreateDrive);
    GoOnUntil(wizard, ConfirmFeatures, GetScenario());
    wizard.Next();
    wizard.ExpectMessage(FormatText(IDS_DRIVE_IN_USE, L"P: Private"));
    EXPECT_EQ(Calls({L"Root.Commit", L"Root.Rollback"}), Texts{L"Root.CommitTransaction"});

    ProviderStore().Set(ProviderKey::Drive(L"P"), L"Private, loaded");
    wizard.Pass(ConfirmFeatures);
    wizard.ExpectPage(Finish);
    wizard.Finish();
    EXPECT_EQ(Calls({L"Drive.Execute"}).size(), 1U);
    EXPECT_EQ(Drives().size(), 2U);
    EXPECT_EQ(ProviderStore().Read().Text(ProviderKey::Drive(L"P")), L"Private, taken over");
    EXPECT_TRUE(LeftNothingOpen());
}
