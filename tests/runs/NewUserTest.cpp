/*
 * Plays the wizard for a user who has no key yet, or whose old key is to be replaced, and checks
 * what the user is told against what is left in the simulated system. A test describes the
 * starting state with a scenario, policies or an armed fault, then drives the pages through
 * WizardDriver or lets PlayWizard run them all. The starting state has to be set before the wizard
 * is started, while a fault may wait for a later call. Afterwards the journal of calls, the
 * password that opens the key and the check for open transactions show whether the work was
 * committed or rolled back.
 */
#include "base/RegistryKey.h"
#include "com/ErrorCodes.h"
#include "resource/Common.h"
#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "resource/UserKey.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "toolkit/PropertySheet.h"

using enum WizardPageId;

namespace
{
class NewUser : public InstalledTest
{
protected:
    // Expects the password page to be showing. It does not check that the page was left, so the
    // same helper serves for refused passwords, where the caller expects a message next.
    static void ChoosePassword(WizardDriver& wizard, const std::wstring& password, const std::wstring& confirmation)
    {
        wizard.Type(IDC_NEW_PASSWORD, password);
        wizard.Type(IDC_CONFIRM_PASSWORD, confirmation);
        wizard.Pass(NewUserPassword);
    }

    // Must be called on a wizard that is still at its start page. It stops at the confirmation
    // page, before anything has been created.
    void GoToConfirmation(WizardDriver& wizard) const
    {
        wizard.Pass(Start);
        ChoosePassword(wizard, Password(), Password());
    }

    // The name "old" ties the two settings together: the secret is stored under it, and the user's
    // key refers to it. Tests can therefore ask whether "Old-Key-1" still opens the key.
    void GivenAnOldKey()
    {
        Given(LoadScenario(L"new-user-minimal").Set(L"secrets", L"old", L"Old-Key-1").Set(L"user", L"key", L"old"));
    }
};
} // namespace

TEST_F(NewUser, GetsAKey)
{
    WizardDriver wizard;
    EXPECT_FALSE(wizard.IsEnabled(CPropertySheet::kBackButton));
    EXPECT_FALSE(wizard.IsEnabled(IDHELP)) << "there is no help file";
    GoToConfirmation(wizard);
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_CONFIRM_SUMMARY), LoadText(IDS_WILL_CREATE_KEY)));
    // Choosing a password creates nothing yet. The key is made when the confirmation page is
    // passed.
    EXPECT_FALSE(UserHasKey());

    wizard.Pass(ConfirmUserKey);
    wizard.ExpectPage(Finish);
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), LoadText(IDS_KEY_CREATED)));
    // Once the key is committed there is nothing left to cancel or go back to, so both buttons
    // must be off.
    EXPECT_FALSE(wizard.IsEnabled(IDCANCEL) || wizard.IsEnabled(CPropertySheet::kBackButton));
    wizard.Finish();

    EXPECT_TRUE(KeyOpensWith(Password()));
    // The comparison is exact, so an extra, missing or reordered call fails the test. One value is
    // set before the key is created and four after it, all inside a single transaction, so that a
    // failure at any of these steps can be rolled back.
    EXPECT_EQ(
        Calls({L"Root.Begin", L"Root.Commit", L"System.SetValue", L"User.CreateKey"}),
        (Texts{L"Root.BeginTransaction 16", L"System.SetValue 3 1", L"User.CreateKey", L"System.SetValue 3 4",
               L"System.SetValue 3 8", L"System.SetValue 3 16", L"System.SetValue 3 32", L"Root.CommitTransaction"}));
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(NewUser, HearsOfTheFirstRuleThatAPasswordBreaks)
{
    SetPolicy(L"UserPwdMax", 16);
    SetPolicy(L"UserPwdComplexityReqs", 1);
    // The order in which the rules are checked shows in the cases. "Ab-12" has 5 characters and
    // also differs from its confirmation, yet the length is reported. Seventeen characters are one
    // more than the maximum of 16, and the message names that 17. "abc123" is long enough but has
    // no capital, and the last pair differs only in the case of one letter.
    const std::tuple<std::wstring, std::wstring, std::wstring> cases[] = {
        {L"", L"", FormatText(IDS_PASSWORD_TOO_SHORT, 6)},
        {L"Ab-12", L"other", FormatText(IDS_PASSWORD_TOO_SHORT, 6)},
        {std::wstring(17, L'x'), L"", FormatText(IDS_PASSWORD_TOO_LONG, 17)},
        {L"abc123", L"abc123", TextOfCode(TssError::PasswordTooSimple)},
        {L"Abc123\u03A9", L"Abc123\u03A9", LoadText(IDS_PASSWORD_REFUSED)},
        {L"Abc123", L"abc123", LoadText(IDS_PASSWORDS_DIFFER)},
    };

    WizardDriver wizard;
    wizard.Pass(Start);
    EXPECT_EQ(wizard.TextOf(IDC_PASSWORD_RULES), FormatText(IDS_PASSWORD_RULES, 6, 16) + LoadText(IDS_COMPLEXITY_RULE));
    for (const auto& [password, confirmation, message] : cases)
    {
        ChoosePassword(wizard, password, confirmation);
        wizard.ExpectMessage(message);
        // The joined text is empty only if both fields were cleared, so the user has to type both
        // again.
        EXPECT_EQ(wizard.TextOf(IDC_NEW_PASSWORD) + wizard.TextOf(IDC_CONFIRM_PASSWORD), L"");
        EXPECT_TRUE(wizard.HasFocus(IDC_NEW_PASSWORD));
    }

    // Exactly 16 characters, the maximum set above, with capitals, small letters and a digit for
    // the complexity rule. The percent signs and angle brackets must be taken as plain text, and
    // the accented letter is accepted although the Greek one was refused.
    const std::wstring longest = L"%s%n <HV> caf\u00E9 1";
    ChoosePassword(wizard, longest, longest);
    wizard.Pass(ConfirmUserKey);
    wizard.Finish();
    EXPECT_TRUE(KeyOpensWith(longest));
}

TEST_F(NewUser, FindsTheTypingHiddenAgainAfterBack)
{
    WizardDriver wizard;
    // An edit control answers 0 to this message when it shows its text in the clear.
    const auto isMasked = [&] { return Ask(wizard.Control(IDC_CONFIRM_PASSWORD), EM_GETPASSWORDCHAR) != 0; };
    wizard.Pass(Start);
    wizard.SetChecked(IDC_HIDE_TYPING, false);
    EXPECT_FALSE(isMasked());
    wizard.Paste(IDC_NEW_PASSWORD, Password());
    wizard.Type(IDC_CONFIRM_PASSWORD, Password());
    wizard.Next();
    wizard.Back();
    // Showing the text lasts only until the page is left: on return, both the check box and the
    // field are back to hiding.
    EXPECT_TRUE(isMasked() && wizard.IsChecked(IDC_HIDE_TYPING));
    // Nothing is typed again here, so reaching the confirmation page shows that the fields kept
    // their text.
    wizard.Next();
    wizard.ExpectPage(ConfirmUserKey);
}

TEST_F(NewUser, MayNeitherPasteNorShowUnderThePolicy)
{
    SetPolicy(L"EnableStringentPasswordFieldSecurity", 1);
    // In whichever type the provider gives its number.
    for (const VARTYPE type : {VT_UI4, VT_I4, VT_UI2, VT_I2, VT_UINT, VT_INT})
    {
        SCOPED_TRACE(type);
        ProviderStore().Set(ProviderKey::NumberType, std::to_wstring(type));
        // A new wizard is started for each number type, after the type is stored, so that it meets
        // the policy in that form.
        WizardDriver wizard;
        wizard.Pass(Start);
        EXPECT_FALSE(wizard.IsEnabled(IDC_HIDE_TYPING));
        for (const int field : {IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD})
        {
            // A refused paste must leave the field empty, not just show the message.
            wizard.Paste(field, Password());
            wizard.ExpectMessage(PlatformText(IDS_PASTE_REFUSED));
            EXPECT_EQ(wizard.TextOf(field), L"");
        }
    }
}

TEST_F(NewUser, IsAskedBeforeCancelling)
{
    WizardDriver wizard;
    GoToConfirmation(wizard);
    wizard.Cancel();
    // Answering No keeps the wizard running, which is why the second Cancel can ask the same
    // question again.
    wizard.ExpectMessage(LoadText(IDS_CANCEL_QUESTION), IDNO);
    wizard.Cancel();
    wizard.ExpectMessage(LoadText(IDS_CANCEL_QUESTION), IDYES);
    wizard.ExpectExit();
    EXPECT_FALSE(UserHasKey());
}

TEST_F(NewUser, HasNoKeyAndIsToldWhenAStepFails)
{
    // The failures are spread over the whole run. In the order seen in GetsAKey, the first comes
    // before the key is created and "System.SetValue 3 32" after it, so there the new key has to
    // be undone as well.
    for (const wchar_t* call : {L"System.SetValue 3 1", L"User.CreateKey", L"System.SetValue 3 32",
                                L"Root.CommitTransaction", L"User.GetLimit"})
    {
        SCOPED_TRACE(Narrow(call));
        // Every call starts from a fresh scenario, so nothing from the previous failure can
        // influence the next run.
        Given(L"new-user-minimal");
        Fault{.call = call, .result = TpmError::Deactivated}.Arm();
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        EXPECT_TRUE(Mentions(report.summary, TextOfCode(TpmError::Deactivated)));
        EXPECT_FALSE(UserHasKey());
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(NewUser, CanTryAgainWhenTheTransactionDoesNotBegin)
{
    Fault{.call = L"Root.BeginTransaction", .result = E_ACCESSDENIED}.Arm();
    WizardDriver wizard;
    GoToConfirmation(wizard);
    wizard.Pass(ConfirmUserKey);
    wizard.ExpectMessage(TextOfCode(E_ACCESSDENIED));
    // The fault was used up by the first attempt. The page stayed open after the message, so
    // passing it again makes the key without restarting the wizard.
    wizard.Pass(ConfirmUserKey);
    wizard.Finish();
    EXPECT_TRUE(KeyOpensWith(Password()));
}

TEST_F(NewUser, ReplacesAnOldKeyOnlyAfterSayingYes)
{
    GivenAnOldKey();
    WizardDriver wizard(L"/ForceInit");
    wizard.Pass(Start);
    wizard.ExpectMessage(LoadText(IDS_REINITIALIZE_QUESTION), IDNO);
    // After No the wizard is still at the start page, and passing it asks again.
    wizard.Pass(Start);
    wizard.ExpectMessage(LoadText(IDS_REINITIALIZE_QUESTION), IDYES);
    ChoosePassword(wizard, Password(), Password());
    // Saying Yes and choosing a new password do not touch the old key. It is replaced when the
    // confirmation page is passed.
    EXPECT_TRUE(KeyOpensWith(L"Old-Key-1"));
    wizard.Pass(ConfirmUserKey);
    wizard.Finish();
    EXPECT_TRUE(KeyOpensWith(Password()));
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(NewUser, KeepsTheOldKeyWhenAnErrorIsAlreadyQueued)
{
    // The confirmation page's own look at the secure drives, after the one at the start.
    GivenAnOldKey();
    Fault{.call = L"User.GetProperty 8", .nth = 2}.Arm();
    const RunReport report = PlayWizard(GetScenario(), L"/ForceInit");
    // The failure arises at the confirmation page, so the run goes from there to the finish page,
    // and the old key has to survive it.
    EXPECT_EQ(report.pages, (std::vector{Start, NewUserPassword, ConfirmUserKey, Finish}));
    EXPECT_FALSE(report.Succeeded());
    EXPECT_TRUE(KeyOpensWith(L"Old-Key-1"));
}

// The old key's removal is committed on its own before the new key is made: after that, a failure leaves the user with
// no key at all, and the page says so. A removal that was not committed leaves the old key.
TEST_F(NewUser, IsToldWhetherTheOldKeyIsGoneWhenTheNewOneCannotBeCreated)
{
    // The flag oldKeyGone holds the expected outcome. If User.CreateKey fails, the removal is
    // already committed and the flag is true. If the commit of the removal fails, the rollback
    // brings the old key back and it is false, unless rollbackKeeps makes that rollback leave the
    // removal in place.
    const struct
    {
        const char* what;
        Fault fault;
        bool oldKeyGone;
    } cases[] = {
        {"the new key is refused", {.call = L"User.CreateKey"}, true},
        {"the new key is refused and the rollback keeps what it did",
         {.call = L"User.CreateKey", .rollbackKeeps = true},
         true},
        {"the removal is not committed", {.call = L"Root.CommitTransaction"}, false},
        {"nothing is committed from the removal on", {.call = L"Root.CommitTransaction", .fromThenOn = true}, false},
        {"the removal is not committed and its rollback keeps what it did",
         {.call = L"Root.CommitTransaction", .rollbackKeeps = true},
         true},
        {"the old key is not removed", {.call = L"User.DeleteKey"}, false},
    };
    for (const auto& [what, fault, oldKeyGone] : cases)
    {
        SCOPED_TRACE(what);
        GivenAnOldKey();
        fault.Arm();
        const RunReport report = PlayWizard(GetScenario(), L"/ForceInit");
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_FALSE(report.Succeeded());
        EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_KEY_NOT_CREATED))) << Narrow(report.summary);
        EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_RUN_AGAIN_FOR_KEY)));
        // The summary is not enough: the old password must really open the key exactly when the
        // removal did not last.
        EXPECT_EQ(KeyOpensWith(L"Old-Key-1"), !oldKeyGone);
        EXPECT_FALSE(UserHasKey() && oldKeyGone);
        // Advice to run the wizard again is expected in every case. The line about the removed key
        // must stand directly above it, and only when the old key is gone.
        EXPECT_EQ(
            Mentions(report.summary, LoadText(IDS_OLD_KEY_REMOVED) + kLineBreak + LoadText(IDS_RUN_AGAIN_FOR_KEY)),
            oldKeyGone)
            << Narrow(report.summary);
        // A rollback that failed half-way leaves its transaction open.
        EXPECT_EQ(LeftNothingOpen(), !fault.rollbackKeeps);
    }
}

TEST_F(NewUser, IsOfferedARestartThatIsDue)
{
    SetMachineValue(kVolatileDataKey, L"Reboot", L"1");
    WizardDriver wizard;
    GoToConfirmation(wizard);
    wizard.Pass(ConfirmUserKey);
    // Clicked directly, because a question follows before the wizard exits. Answering No declines
    // the restart but still ends the wizard.
    wizard.Click(CPropertySheet::kFinishButton);
    wizard.ExpectMessage(LoadText(IDS_RESTART_QUESTION), IDNO);
    wizard.ExpectExit();
}

// A feature that fails after the key was made leaves the key, and the finish page says that it is there.
TEST_F(NewUser, IsToldOfItsKeyBesideAFeatureThatFailed)
{
    Given(LoadScenario(L"new-user").Set(L"choices", L"features", L"email"));
    Fault{.call = L"MailSettings.GetCount"}.Arm();
    const RunReport report = PlayWizard(GetScenario());
    // If the fault was not met, the remaining checks would say nothing about a failed feature, so
    // the test stops here.
    ASSERT_TRUE(Fault::WasMet());
    EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE)) << Narrow(report.summary);
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_KEY_CREATED))) << Narrow(report.summary);
    EXPECT_TRUE(KeyOpensWith(Password()));
    EXPECT_TRUE(LeftNothingOpen());
}
