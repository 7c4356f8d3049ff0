/*
 * Plays users who already have a key and change what protects it, and checks which secrets open
 * the key afterwards. Choosing builds a scenario for the change alone, while other tests join it
 * with drives or mail, make a later step fail, or walk back through the pages. The provider's
 * stored state is compared before and after a run, and the recorded calls show whether a later
 * step was handed a secret that no longer fits.
 */
#include "resource/Finish.h"
#include "resource/Secrets.h"
#include "resource/UserKey.h"
#include "standins/common/Certificates.h"
#include "standins/common/Drives.h"
#include "standins/common/Mail.h"
#include "tests/support/DeviceStory.h"

using enum WizardPageId;

namespace
{
class ChangeSecret : public DeviceStory
{
protected:
    // Device names the new protection, and proof names how the user shows that the present one is
    // theirs, such as by passphrase or by the device itself.
    [[nodiscard]] static Scenario Choosing(const std::wstring& user, const wchar_t* device, const wchar_t* proof)
    {
        return Only(user)
            .Set(L"choices", L"features", L"device")
            .Set(L"choices", L"device", device)
            .Set(L"choices", L"proof", proof);
    }

    // Needs a device other than the password, since it expects the passphrase to open the key in
    // between. A failed ASSERT leaves only this function, so a caller should not build further
    // steps on it.
    void ChangeAndBack(const Device& device, const wchar_t* proof)
    {
        Given(Choosing(L"password-user", device.name, proof));
        RunReport report = PlayWizard(GetScenario());
        ASSERT_TRUE(report.Succeeded()) << Narrow(report.summary);
        EXPECT_TRUE(KeyOpensWithDevice(device) && KeyOpensWith(Passphrase()));
        EXPECT_FALSE(KeyOpensWith(Password()));

        // Given is not called again, so this run finds the key as the first one left it. The new
        // password is set for this run alone, which lets the check below tell it from the first.
        report = PlayWizard(Choosing(L"password-user", L"password", proof).Set(L"secrets", L"password", L"Second-2"));
        ASSERT_TRUE(report.Succeeded()) << Narrow(report.summary);
        EXPECT_TRUE(KeyOpensWith(L"Second-2"));
        // Both must have stopped working: if either the device or its passphrase still opened the
        // key, this would fail.
        EXPECT_FALSE(KeyOpensWithDevice(device) || KeyOpensWith(Passphrase()));
        EXPECT_TRUE(LeftNothingOpen());
    }
};
} // namespace

TEST_F(ChangeSecret, ToASmartCardAndBackWithThePassphrase)
{
    ChangeAndBack(kSmartCard, L"passphrase");
}

TEST_F(ChangeSecret, ToABiometricDeviceAndBackWithTheFinger)
{
    ChangeAndBack(kBiometric, L"device");
}

TEST_F(ChangeSecret, ThatIsKeptBesideALaterFailureIsTold)
{
    Given(LoadScenario(L"password-user")
              .Set(L"choices", L"features", L"device, email")
              .Set(L"choices", L"device", kSmartCard.name));
    // The change of the secret comes before the mail settings, so it stays in force although the
    // run as a whole fails.
    Fault{.call = L"Mail.SaveSettings"}.Arm();
    const RunReport report = PlayWizard(GetScenario());
    EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
    // Once, as a feature that was set up.
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_FEATURE_CONFIGURED) + kLineBreak +
                                             FormatText(IDS_DEVICE_LINE, kSmartCard.displayName)));
    EXPECT_FALSE(Mentions(report.summary, LoadText(IDS_AUTHENTICATION_KEPT)));
    EXPECT_TRUE(KeyOpensWith(Passphrase()));
}

// The certificate has expired and no other can stand in, so a new one is made after the change.
TEST_F(ChangeSecret, ToASmartCardIsWhatTheLaterFeaturesAreSetUpWith)
{
    // The dates are relative to now: a range from -400 to -35 lies wholly in the past. The spare
    // certificate is within its dates, but is marked client and not efs, so it cannot take over.
    Given(LoadScenario(L"password-user")
              .Set(L"choices", L"features", L"device, drive, email")
              .Set(L"choices", L"device", kSmartCard.name)
              .Set(L"certificates", L"Robin Ashby", L"efs, from -400, to -35, current, encrypts")
              .Set(L"certificates", L"Robin Ashby (spare)", L"client, from -10, to 700"));
    // Read before the run, because the current certificate and the number of certificates are
    // compared with it below.
    const Values before = ProviderStore().Read();
    const RunReport report = PlayWizard(GetScenario());
    ASSERT_TRUE(report.Succeeded()) << Narrow(report.summary);
    EXPECT_EQ(report.messages, report.questions) << "the question whether to renew the certificate";

    const Values state = ProviderStore().Read();
    EXPECT_TRUE(KeyOpensWithDevice(kSmartCard) && KeyOpensWith(Passphrase()));
    EXPECT_EQ(state.Number(ProviderKey::Failures), 0U) << "no wrong secret was tried";
    // This is the name under which the current certificate is stored, so the same name looks up
    // the old and the new one.
    const std::wstring current = ProviderKey::CertificateFor(CertUsage::Current);
    EXPECT_NE(state.Text(current), before.Text(current));
    // One more than before: the new certificate is added and the expired one is not removed.
    EXPECT_EQ(ListCertificates(state).size(), ListCertificates(before).size() + 1);
    EXPECT_EQ(ListDrives(state).size(), 2U);
    EXPECT_TRUE(HasDriveMark(state, L"P", DriveMark::TakenOver));
    // The card's module may answer that it holds nothing yet; every other part was given what opens the key.
    Texts failed = ReadJournal();
    // An entry with an arrow carries the result of a call that failed. Entries without one are
    // dropped, as are those of the device, so what remains is the failures of the other parts.
    std::erase_if(failed,
                  [](const std::wstring& call) { return !Contains(call, L" -> ") || call.starts_with(L"Device."); });
    EXPECT_EQ(failed, Texts{});
    EXPECT_TRUE(LeftNothingOpen());
}

// Until the change is committed, the cryptographic provider still opens the key with the passphrase.
TEST_F(ChangeSecret, ToThePasswordBesideANewDrive)
{
    Given(LoadScenario(L"smart-card-user")
              .Set(L"choices", L"features", L"device, drive")
              .Set(L"choices", L"device", L"password")
              .Set(L"choices", L"proof", L"passphrase"));
    const RunReport report = PlayWizard(GetScenario());
    ASSERT_TRUE(report.Succeeded()) << Narrow(report.summary);
    EXPECT_TRUE(KeyOpensWith(Password()));
    EXPECT_EQ(ListDrives(ProviderStore().Read()).size(), 1U);
    // Only entries with a result after the arrow are looked for, so SetPin may well have been
    // called, but must not have failed.
    EXPECT_EQ(Calls({L"Csp.SetPin -> "}), Texts{});
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(ChangeSecret, ChecksTheRulesBeforeItSpendsAnAttempt)
{
    Given(Choosing(L"password-user", kSmartCard.name, L"device"));
    WizardDriver wizard;
    GoTo(wizard, PasswordToSmartCard);
    EXPECT_FALSE(wizard.IsEnabled(IDC_TO_DEVICE_PASSWORD)) << "it has been proved already";
    // Forgets the calls made on the way to this page, so that the check at the end sees only what
    // the short passphrase caused.
    ClearJournal();
    // Five characters against the 20 that the message asks for, so the page must refuse before the
    // key is tried.
    wizard.Type(IDC_TO_DEVICE_PASSPHRASE, L"short");
    wizard.Next();
    wizard.ExpectMessage(FormatText(IDS_PASSPHRASE_TOO_SHORT, 20));
    EXPECT_TRUE(wizard.TextOf(IDC_TO_DEVICE_PASSPHRASE).empty() && wizard.HasFocus(IDC_TO_DEVICE_PASSPHRASE));
    EXPECT_EQ(Calls({L"User.VerifyKeyPassword"}), Texts());
}

TEST_F(ChangeSecret, ForgetsTheNewPasswordOfOneWhoGoesBack)
{
    Given(Choosing(L"biometric-user", L"password", L"passphrase"));
    WizardDriver wizard;
    GoTo(wizard, ConfirmFeatures);
    // Walks back to the page where the old passphrase is asked for; GoTo then fills in the pages
    // from there once more, and the key must open with the password given that time.
    while (wizard.CurrentPage() != FeaturePassphrase)
    {
        wizard.Back();
    }
    GoTo(wizard, Finish);
    wizard.Finish();
    EXPECT_TRUE(KeyOpensWith(Password()));
}
