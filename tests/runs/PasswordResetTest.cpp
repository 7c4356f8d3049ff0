/*
 * Checks how the password reset file is chosen, written, replaced and taken back when the run
 * fails. The wizard either makes the file together with a new user's key or, with the reset
 * switch, for a user who already has a password. Nothing on disk may change before the
 * confirmation page is passed, and a rollback has to restore what was there. The tests compare the
 * file, its numbered copies and the summary, and PlayHolding keeps a file in use to make the
 * restoring itself fail.
 */
#include "base/Files.h"
#include "platform/files/Helper.h"
#include "platform/files/LastWritten.h"
#include "resource/Files.h"
#include "resource/Finish.h"
#include "resource/ResetFile.h"
#include "resource/StartUp.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

#include <dlgs.h>
#include <thread>

using enum WizardPageId;

namespace
{
constexpr const wchar_t* kFile = L"C:\\standins\\reset.xml";
// Matches the reset file and its copies, such as reset.000, whereas the pattern below matches the
// copies without the file itself.
constexpr const wchar_t* kFileAndCopies = L"C:\\standins\\reset.*";
constexpr const wchar_t* kCopies = L"C:\\standins\\reset.0*";

class PasswordReset : public InstalledTest
{
protected:
    PasswordReset() : InstalledTest(L"password-user") {}

    void GivenANewUser()
    {
        Given(LoadScenario(L"new-user-minimal")
                  .Set(L"provider", ProviderKey::PasswordReset, L"1")
                  .Set(L"choices", L"reset-file", kFile));
    }

    // With the file held open by another program, which lets others read it only, from the moment the commit is made,
    // which then fails.
    RunReport PlayHolding(const std::wstring& held, const std::wstring& switches) const
    {
        // A limit on the wait, here two minutes, so that a run that never reaches the commit ends
        // in a failed check and not in a hang.
        constexpr DWORD kMilliseconds = 120'000;
        Fault{.call = L"Root.CommitTransaction", .givesTurn = true}.Arm();
        // Declared before the thread that fills it and closed when this method returns. The file
        // therefore stays in use for the whole rollback and is free again for the caller.
        UniqueHandle inUse;
        // PlayWizard does not return before the run is over, so the file has to be opened from a
        // second thread, which waits for its turn at the commit.
        std::jthread user([&] {
            EXPECT_TRUE(TakeTurnInFault(
                [&] {
                    // Sharing for reading alone keeps others from writing, deleting or renaming
                    // the file. OPEN_EXISTING means that it must already be there when the commit
                    // is made.
                    inUse.Reset(
                        CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
                },
                kMilliseconds));
        });
        RunReport report = PlayWizard(GetScenario(), switches);
        // The thread writes inUse, so it must have ended before the handle is looked at.
        user.join();
        EXPECT_TRUE(inUse);
        return report;
    }

    static std::wstring RememberedPath()
    {
        std::wstring path;
        return AccessLastWrittenLocation(LastWritten::PasswordResetFile, path, KEY_READ) ? path : L"";
    }
};
} // namespace

TEST_F(PasswordReset, FileIsWrittenAlongWithANewKeyUnlessDeclined)
{
    GivenANewUser();
    EXPECT_TRUE(Mentions(PlayWizard(GetScenario()).summary, LoadText(IDS_RESET_ENABLED)));
    EXPECT_TRUE(KeyOpensWith(Password()) && IsValidResetFile(kFile));
    // The reset file must not contain the password as readable text.
    EXPECT_FALSE(Contains(*ReadTextFile(kFile), Password()));

    GivenANewUser();
    WizardDriver wizard;
    GoOnUntil(wizard, ConfirmUserKey, GetScenario());
    wizard.Back();
    wizard.SetChecked(IDC_RESET_WANTED, false);
    // Declining also empties the path, so no file name remains from the first visit to the page.
    EXPECT_EQ(wizard.TextOf(IDC_RESET_PATH), L"");
    wizard.Pass(ResetFile);
    wizard.Pass(ConfirmUserKey);
    wizard.Finish();
    EXPECT_TRUE(KeyOpensWith(Password()));
    EXPECT_FALSE(AnyFileMatches(kFileAndCopies));
}

TEST_F(PasswordReset, CannotBeDeclinedUnderThePolicy)
{
    GivenANewUser();
    SetPolicy(L"EnforceEnablingOfPasswordReset", 1);
    WizardDriver wizard;
    GoOnUntil(wizard, ResetFile, GetScenario());
    EXPECT_TRUE(wizard.IsChecked(IDC_RESET_WANTED) && !wizard.IsEnabled(IDC_RESET_WANTED));
}

TEST_F(PasswordReset, OffersTheSamePlaceAgainAndAsksBeforeOverwriting)
{
    std::wstring folder;
    {
        WizardDriver wizard(L"/PWDReset");
        wizard.ExpectPage(ResetFile);
        EXPECT_FALSE(wizard.IsVisible(IDC_RESET_WANTED));
        ASSERT_TRUE(CHelper::GetDefaultFolder(folder));
        // The default folder comes without a closing backslash, while the folder part of the path
        // keeps it.
        EXPECT_EQ(FolderOf(wizard.TextOf(IDC_RESET_PATH)), folder + L'\\');
        GoOnUntil(wizard, ConfirmUserKey, GetScenario());
        // The path has been accepted by now, but the file is not made before the confirmation.
        EXPECT_FALSE(AnyFileMatches(kFileAndCopies));
        wizard.Pass(ConfirmUserKey);
        wizard.ExpectPage(Finish);
        wizard.Finish();
    }
    ASSERT_TRUE(IsValidResetFile(kFile));
    const auto first = ReadTextFile(kFile);

    WizardDriver wizard(L"/PWDReset");
    wizard.ExpectMessage(LoadText(IDS_RESET_ALREADY_ENABLED));
    EXPECT_EQ(wizard.TextOf(IDC_RESET_PATH), kFile);
    // No leaves the page open, so passing it again brings the same question. Yes accepts the
    // existing file as the target.
    for (const int answer : {IDNO, IDYES})
    {
        wizard.Pass(ResetFile);
        wizard.ExpectMessage(FormatText(IDS_OVERWRITE_QUESTION, kFile), answer);
    }
    wizard.Back();
    wizard.Pass(ResetFile);
    GoOnUntil(wizard, ConfirmUserKey, GetScenario());
    // Agreeing to overwrite does not change the file yet. Its old content must last until the
    // confirmation page is passed.
    EXPECT_EQ(ReadTextFile(kFile), first);
    wizard.Pass(ConfirmUserKey);
    wizard.Finish();
    EXPECT_TRUE(IsValidResetFile(kFile) && ReadTextFile(kFile) != first);
    // The copy of the old file is needed only for a rollback and has to be gone after a success.
    EXPECT_FALSE(AnyFileMatches(kCopies));
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(PasswordReset, AsksAlsoAboutAFileThatWasPickedInTheDialog)
{
    WriteTextFile(kFile, L"precious");
    WizardDriver wizard(L"/PWDReset");
    wizard.Click(IDC_RESET_BROWSE);
    WaitUntil([&] { return wizard.Popup() != nullptr; }, L"the file dialog");
    // The name field is a combo box in some forms of the system's file dialog and an edit box in
    // others, so the test takes whichever is there.
    const int nameField = GetDlgItem(wizard.Popup(), cmb13) ? cmb13 : edt1;
    const auto pick = [&](const wchar_t* path) {
        Ask(wizard.Control(nameField), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path));
        wizard.Click(IDOK);
    };
    pick(L"C:\\standins\\reset.txt");
    ASSERT_TRUE(wizard.Popup()) << "another extension keeps the dialog open";
    pick(kFile);
    WaitUntil([&] { return !wizard.Popup(); }, L"the file dialog to close");
    wizard.Pass(ResetFile);
    // Picking the file in the dialog does not count as consent to overwrite. The question still
    // comes with the page, and No leaves the content untouched.
    wizard.ExpectMessage(FormatText(IDS_OVERWRITE_QUESTION, kFile), IDNO);
    wizard.ExpectPage(ResetFile);
    EXPECT_EQ(ReadTextFile(kFile), L"precious");
}

TEST_F(PasswordReset, KeepsThePageForABadPath)
{
    // In turn: no name, a wrong extension, a folder that is not a full path, and a full path where
    // the file cannot be made. One wizard goes through all of them, so each refusal has to leave
    // the page usable for the next.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"", LoadText(IDS_RESET_FILE_NAME_MISSING)},
        {L"C:\\standins\\reset.txt", LoadText(IDS_WRONG_EXTENSION)},
        {L"keys\\reset.xml", FormatText(IDS_BAD_PATH, L"keys\\")},
        {L"Q:\\keys\\reset.xml", FormatText(IDS_CANNOT_MAKE_FILE, L"Q:\\keys\\reset.xml")},
    };
    WizardDriver wizard(L"/PWDReset");
    for (const auto& [path, message] : cases)
    {
        wizard.Type(IDC_RESET_PATH, path);
        wizard.Pass(ResetFile);
        wizard.ExpectMessage(message);
    }
    wizard.ExpectPage(ResetFile);
}

TEST_F(PasswordReset, LeavesNoVoidFileAndKeepsTheOldOneAfterARollback)
{
    const Fault noCommit{.call = L"Root.CommitTransaction"};
    noCommit.Arm();
    EXPECT_FALSE(PlayWizard(GetScenario(), L"/PWDReset").Succeeded());
    EXPECT_FALSE(AnyFileMatches(kFileAndCopies));
    // The path must not be offered again in a later run if no file was kept there.
    EXPECT_EQ(RememberedPath(), L"");

    // The fault was used up by the run before, so this one succeeds and leaves a valid file.
    // Arming it again then shows that a failed replacement brings that file back.
    ASSERT_TRUE(PlayWizard(GetScenario(), L"/PWDReset").Succeeded());
    noCommit.Arm();
    EXPECT_FALSE(PlayWizard(GetScenario(), L"/PWDReset").Succeeded());
    EXPECT_TRUE(IsValidResetFile(kFile));
    EXPECT_FALSE(AnyFileMatches(kCopies));

    GivenANewUser();
    // The key and the file succeed or fail together: without the file, the new user's key is not
    // kept either.
    Fault{.call = L"PwdReset.CreateResetFile"}.Arm();
    EXPECT_FALSE(PlayWizard(GetScenario()).Succeeded());
    EXPECT_FALSE(UserHasKey());
    EXPECT_TRUE(LeftNothingOpen());
}

// A file that the wizard cannot take back after a rollback is named, and so is a copy that it cannot remove.
TEST_F(PasswordReset, NamesWhatStaysOfAFileThatItCouldNotTakeBack)
{
    const std::wstring copy = L"C:\\standins\\reset.000";
    // Joins the heading and the line, so a match shows that the line stands directly below the
    // heading.
    const auto leftLine = [](const std::wstring& line) { return LoadText(IDS_LEFT_BEHIND) + kLineBreak + line; };

    // No file was there.
    RunReport report = PlayHolding(kFile, L"/PWDReset");
    EXPECT_FALSE(report.Succeeded());
    EXPECT_TRUE(Mentions(report.summary, leftLine(FormatText(IDS_LEFT_RESET_FILE, kFile)))) << Narrow(report.summary);
    EXPECT_FALSE(IsValidResetFile(kFile)) << "it belongs to the transaction that was rolled back";
    // The file is no longer held, and removing it restores the state without a file for the next
    // step.
    ASSERT_TRUE(DeleteFileW(kFile));

    // A valid file was there: it waits in the copy, or it is back and the copy stays.
    ASSERT_TRUE(PlayWizard(GetScenario(), L"/PWDReset").Succeeded());
    const auto valid = ReadTextFile(kFile);
    report = PlayHolding(kFile, L"/PWDReset");
    EXPECT_TRUE(Mentions(report.summary, leftLine(FormatText(IDS_LEFT_RESET_FILE_NOT_PUT_BACK, kFile, copy))))
        << Narrow(report.summary);
    // The file in use could not be replaced, so the copy is the only place where the old content
    // survives. The summary has to name both paths for the user to find it.
    EXPECT_EQ(ReadTextFile(copy), valid);
    EXPECT_TRUE(IsValidResetFile(copy) && !IsValidResetFile(kFile));
    // Does by hand what the wizard could not, so that the next run starts with a valid file and no
    // copy.
    ASSERT_TRUE(MoveFileExW(copy.c_str(), kFile, MOVEFILE_REPLACE_EXISTING));

    // Now the copy is held. It can still be read, so the old content returns to its place, but the
    // copy cannot be deleted and both hold the same text.
    report = PlayHolding(copy, L"/PWDReset");
    EXPECT_TRUE(Mentions(report.summary, leftLine(FormatText(IDS_LEFT_RESET_FILE_COPY, kFile, copy))))
        << Narrow(report.summary);
    EXPECT_EQ(ReadTextFile(kFile), valid);
    EXPECT_EQ(ReadTextFile(copy), valid);
    ASSERT_TRUE(DeleteFileW(copy.c_str()));

    // A new user's file, beside a key that was not made.
    GivenANewUser();
    // An empty switch gives the ordinary run, in which the file is made beside a new key. The
    // summary must report both the missing key and the file left behind.
    report = PlayHolding(kFile, L"");
    EXPECT_FALSE(UserHasKey());
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_KEY_NOT_CREATED))) << Narrow(report.summary);
    EXPECT_TRUE(Mentions(report.summary, leftLine(FormatText(IDS_LEFT_RESET_FILE, kFile))));
    EXPECT_TRUE(LeftNothingOpen());
}
