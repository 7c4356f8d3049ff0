/*
 * Checks the page on which a user proves the current password during a password reset run. Wrong
 * passwords are counted down to a lock-out, while faults stand in for failures of the provider.
 * Some results keep the page open for another attempt and others lead to the finish page, where
 * the summary has to give the reason.
 */
#include "com/ErrorCodes.h"
#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "resource/Secrets.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

using enum WizardPageId;

namespace
{
class PasswordProof : public InstalledTest
{
protected:
    PasswordProof() : InstalledTest(L"password-user") {}

    // Expects the password page to be showing and leaves the result to the caller, as it may be a
    // message or another page.
    static void Try(WizardDriver& wizard, const std::wstring& password)
    {
        wizard.Type(IDC_VERIFY_PASSWORD, password);
        wizard.Pass(VerifyPassword);
    }
};
} // namespace

TEST_F(PasswordProof, CountsWrongPasswordsDownToTheLockOut)
{
    // With a threshold of 4, three wrong passwords leave 3, 2 and 1 attempts, and the fourth
    // locks. The empty entry tried first is not counted.
    SetPolicy(L"DictionaryAttackThresholdUser", 4);
    WizardDriver wizard(L"/PWDReset");
    GoOnUntil(wizard, VerifyPassword, GetScenario());
    Try(wizard, L"");
    wizard.ExpectMessage(LoadText(IDS_PASSWORD_MISSING));

    for (const int left : {3, 2, 1})
    {
        Try(wizard, L"wrong");
        wizard.ExpectMessage(left > 1 ? Format(PlatformText(IDS_ATTEMPTS_LEFT), left)
                                      : PlatformText(IDS_ONE_ATTEMPT_LEFT));
        EXPECT_TRUE(wizard.TextOf(IDC_VERIFY_PASSWORD).empty() && wizard.HasFocus(IDC_VERIFY_PASSWORD));
        // The standing warning appears once 2 or fewer attempts are left, so it is still hidden
        // after the first wrong password.
        EXPECT_EQ(wizard.IsVisible(IDC_VERIFY_PASSWORD_WARNING), left <= 2);
    }
    EXPECT_EQ(wizard.TextOf(IDC_VERIFY_PASSWORD_WARNING), Format(PlatformText(IDS_ATTEMPTS_WARNING), 1));

    Try(wizard, L"wrong");
    wizard.ExpectPage(Finish);
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), PlatformText(IDS_TPM_LOCKED)));
    wizard.Finish();

    // The lock outlasts the wizard that caused it: a new run with the right password is told of it
    // at once and fails.
    const RunReport whileLocked = PlayWizard(GetScenario(), L"/PWDReset");
    EXPECT_TRUE(Mentions(whileLocked.messages.at(0), PlatformText(IDS_LOCKOUT_USER_ADVICE)));
    EXPECT_FALSE(whileLocked.Succeeded());
}

TEST_F(PasswordProof, StaysForAnUnusablePasswordAndEndsForAnyOtherFailure)
{
    WizardDriver wizard(L"/PWDReset");
    GoOnUntil(wizard, VerifyPassword, GetScenario());
    // This result concerns the password itself, so the page stays and the user can try again. The
    // second fault is of another kind, and there the run goes straight to the finish page.
    Fault{.call = L"User.VerifyKeyPassword", .result = TssError::SecretNotUsable}.Arm();
    Try(wizard, Password());
    wizard.ExpectMessage(TextOfCode(TssError::SecretNotUsable));

    Fault{.call = L"User.VerifyKeyPassword", .result = TpmError::Disabled}.Arm();
    Try(wizard, Password());
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), TextOfCode(TpmError::Disabled)));
}

TEST_F(PasswordProof, TheWarningNeverEndsARun)
{
    // The property cannot be read at any time during the run, but the password is right, so the
    // run must still succeed.
    Fault{.call = L"User.GetPropertyItem 14 2", .fromThenOn = true, .result = E_ACCESSDENIED}.Arm();
    const RunReport report = PlayWizard(GetScenario(), L"/PWDReset");
    EXPECT_TRUE(report.Succeeded()) << Narrow(report.summary);
}

TEST_F(PasswordProof, ARefusalWhoseCountersCannotBeReadIsToldOnce)
{
    WizardDriver wizard(L"/PWDReset");
    GoOnUntil(wizard, VerifyPassword, GetScenario());
    Fault{.call = L"Collection.GetEnumerator", .fromThenOn = true, .result = E_ABORT}.Arm();
    Try(wizard, L"wrong");
    wizard.ExpectPage(Finish);
    const std::wstring summary = wizard.TextOf(IDC_FINISH_SUMMARY);
    const std::wstring failure = TextOfCode(E_ABORT);
    // The second search starts one character after the first match, so it finds a repeated
    // message. If there was no first match, npos + 1 wraps to 0 and the whole text is searched
    // again, but the check before it has already reported the failure.
    const size_t first = summary.find(failure);
    EXPECT_NE(first, std::wstring::npos) << Narrow(summary);
    EXPECT_EQ(summary.find(failure, first + 1), std::wstring::npos) << Narrow(summary);
}
