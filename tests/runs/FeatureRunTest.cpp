#include "base/RegistryKey.h"
#include "resource/Common.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/SecureEmail.h"
#include "resource/UserKey.h"
#include "standins/common/Certificates.h"
#include "standins/common/Drives.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "tests/support/ListDriver.h"

using enum WizardPageId;

namespace
{
class FeatureRun : public InstalledTest
{
protected:
    // Tests that do not call Given run on this scenario; the others replace it before they make
    // their wizard.
    FeatureRun() : InstalledTest(L"password-user") {}

    // The thumbprint, or an empty text.
    static std::wstring Assigned(LONG usage) { return ProviderStore().Read().Text(ProviderKey::CertificateFor(usage)); }
};
} // namespace

TEST_F(FeatureRun, SetsUpFileEncryptionWithANewCertificate)
{
    Given(L"key-only-user");
    WizardDriver wizard;
    GoOnUntil(wizard, Features, GetScenario());
    // Nothing has been chosen on the page yet, so Next is refused with a message and the wizard
    // stays where it is. The following GoOnUntil goes on from there.
    wizard.Next();
    wizard.ExpectMessage(LoadText(IDS_CHOOSE_A_FEATURE));

    GoOnUntil(wizard, EncryptedFolder, GetScenario());
    EXPECT_TRUE(wizard.IsVisible(IDC_NO_ENCRYPTION)) << "no volume of these tests can encrypt";
    // Both must be false: the box can be neither used nor left ticked where no volume can encrypt.
    EXPECT_FALSE(wizard.IsEnabled(IDC_ENCRYPT_FOLDER) || wizard.IsChecked(IDC_ENCRYPT_FOLDER));
    EXPECT_FALSE(wizard.IsEnabled(IDC_SKIP_FOLDER));
    wizard.Pass(EncryptedFolder);
    // The whole text is compared, so a further line, such as one about drives, would fail here.
    EXPECT_EQ(wizard.TextOf(IDC_CONFIRM_SUMMARY), LoadText(IDS_WILL_SET_UP_FOLDER) + kLineBreak);
    wizard.Pass(ConfirmFeatures);
    wizard.ExpectPage(Finish);
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), LoadText(IDS_DONE_ENCRYPTED_FOLDER)));
    wizard.Finish();

    const auto certificates = ListCertificates(ProviderStore().Read());
    // An assertion, because the next lines read the first element. One certificate has to serve
    // both usages; a second one would mean that each usage got its own.
    ASSERT_EQ(certificates.size(), 1u);
    EXPECT_EQ(Assigned(CertUsage::Current), certificates[0].thumbprint);
    EXPECT_EQ(Assigned(CertUsage::FileEncryption), certificates[0].thumbprint);
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(FeatureRun, SkippingTakesTheCertificateFromFileEncryptionOnly)
{
    const std::wstring current = Assigned(CertUsage::Current);
    WizardDriver wizard;
    GoOnUntil(wizard, EncryptedFolder, GetScenario());
    // Cancel comes first and has to leave the button usable, or the second click could not bring
    // the question up again. Only OK takes effect.
    for (const int answer : {IDCANCEL, IDOK})
    {
        wizard.Click(IDC_SKIP_FOLDER);
        wizard.ExpectMessage(LoadText(IDS_SKIP_FOLDER_QUESTION), answer);
    }
    // Going on and coming back shows that the page remembers the choice: there is nothing left to
    // skip.
    wizard.Next();
    wizard.Back();
    EXPECT_FALSE(wizard.IsEnabled(IDC_SKIP_FOLDER));
    GoOnUntil(wizard, Finish, GetScenario());
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), LoadText(IDS_DONE_FOLDER_SKIPPED)));
    wizard.Finish();
    EXPECT_EQ(Assigned(CertUsage::FileEncryption), L"");
    EXPECT_EQ(Assigned(CertUsage::Current), current);
}

TEST_F(FeatureRun, NeverChoosesAForbiddenFeature)
{
    SetPolicy(L"FeatureEFS", 0);
    WizardDriver wizard;
    GoOnUntil(wizard, Features, GetScenario());
    const ListDriver list(wizard, IDC_FEATURE_LIST);
    const int row = list.RowOf(LoadText(IDS_FEATURE_ENCRYPTED_FOLDER));
    // Tries to tick the row as a user would. The policy was set before the wizard started, so the
    // row has to refuse.
    list.SetChecked(row);
    EXPECT_FALSE(list.IsChecked(row));
    EXPECT_EQ(list.Text(row, 1), LoadText(IDS_NOT_APPLICABLE));
    wizard.Pass(Features);
    // The message also proves that the refused tick was not counted as a choice.
    wizard.ExpectMessage(LoadText(IDS_CHOOSE_A_FEATURE));
}

TEST_F(FeatureRun, RenewsAnExpiredCertificateForAllThatUsesIt)
{
    // The range from -400 to -35 lies wholly in the past, so the certificate has ended while it is
    // still assigned to both usages.
    Given(LoadScenario(L"key-only-user")
              .Set(L"choices", L"features", L"certificate")
              .Set(L"certificates", L"Old", L"efs, from -400, to -35, current, encrypts"));
    SetMachineValue(kProductKey, L"CertOwnItem", L"1");
    const std::wstring old = Assigned(CertUsage::Current);
    WizardDriver wizard;
    GoOnUntil(wizard, Features, GetScenario());
    const ListDriver list(wizard, IDC_FEATURE_LIST);
    // The row is ticked as the page opens, before the test has chosen anything.
    EXPECT_TRUE(list.IsChecked(list.RowOf(LoadText(IDS_FEATURE_OWN_CERTIFICATE))));
    const int folder = list.RowOf(LoadText(IDS_FEATURE_ENCRYPTED_FOLDER));
    list.SetChecked(folder);
    // Adding the folder while the certificate is due raises a question. No takes the tick back, so
    // the run goes on with the renewal alone.
    wizard.ExpectMessage(LoadText(IDS_CERTIFICATE_DUE_QUESTION), IDNO);
    EXPECT_FALSE(list.IsChecked(folder));

    GoOnUntil(wizard, EfsCertificate, GetScenario());
    wizard.Next();
    wizard.WaitForTurn();
    wizard.Answer(wizard.Popup(), IDOK); // the warning that the certificate changes
    GoOnUntil(wizard, Finish, GetScenario());
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), LoadText(IDS_DONE_OWN_CERTIFICATE)));
    wizard.Finish();
    EXPECT_NE(Assigned(CertUsage::Current), old);
    // Both usages have to move together, or new files would still be encrypted with the ended
    // certificate.
    EXPECT_EQ(Assigned(CertUsage::FileEncryption), Assigned(CertUsage::Current));
    EXPECT_TRUE(FindCertificate(ProviderStore().Read(), old)) << "the files that it protects must still open";
}

TEST_F(FeatureRun, LeavesTheCertificateAloneWhenOnlyEmailIsChosen)
{
    Given(LoadScenario(L"password-user").Set(L"choices", L"features", L"email"));
    const std::wstring current = Assigned(CertUsage::FileEncryption);
    EXPECT_TRUE(PlayWizard(GetScenario()).Succeeded());
    EXPECT_EQ(Assigned(CertUsage::FileEncryption), current);
}

// The e-mail row tells what the list of settings then shows.
TEST_F(FeatureRun, TellsTheStateOfSecureEmailAsTheSettingsHaveIt)
{
    // The range from -300 to 400 spans the present, so the club's certificate is valid; the one
    // from -400 to -5 has ended.
    const struct
    {
        const wchar_t* club;
        UINT status;
        UINT listed;
    } cases[] = {
        {L"email, from -300, to 400, address treasurer@club.example", IDS_STATUS_SET_UP, IDS_EMAIL_CERTIFICATE_VALID},
        {L"email, from -400, to -5, address treasurer@club.example", IDS_STATUS_NEEDS_ATTENTION,
         IDS_EMAIL_CERTIFICATE_EXPIRED},
    };
    for (const auto& [club, status, listed] : cases)
    {
        SCOPED_TRACE(club);
        Given(LoadScenario(L"password-user").Set(L"certificates", L"Robin Ashby (club)", club));
        WizardDriver wizard;
        GoOnUntil(wizard, Features, GetScenario());
        const ListDriver features(wizard, IDC_FEATURE_LIST);
        EXPECT_EQ(features.Text(features.RowOf(LoadText(IDS_FEATURE_SECURE_EMAIL)), 1), LoadText(status));
        wizard.TakePicture(status == IDS_STATUS_SET_UP ? L"email-set-up" : L"email-needs-attention");

        GoOnUntil(wizard, EmailSettingsList, GetScenario());
        const ListDriver settings(wizard, IDC_EMAIL_LIST);
        // The user's own address is ready in both cases, so in the second it is the club's
        // certificate alone that makes the whole e-mail row ask for attention.
        EXPECT_EQ(settings.Text(settings.RowOf(L"robin@example.com"), 2), LoadText(IDS_EMAIL_SETTINGS_READY));
        EXPECT_EQ(settings.Text(settings.RowOf(L"treasurer@club.example"), 2), LoadText(listed));
    }
}

// A user who does not see the certificate page keeps the certificate, unless it can no longer serve: only then does the
// confirmation tell of the secure drives, and do they follow a new one.
TEST_F(FeatureRun, TellsOfTheDrivesOnlyWhereTheCertificateChanges)
{
    const struct
    {
        const wchar_t* scenario;
        // Null keeps the certificates that the scenario brings; a text replaces the user's own.
        const wchar_t* current;
        bool changes;
    } cases[] = {
        {L"password-user", nullptr, false},
        {L"many-certificates", nullptr, false},
        {L"password-user", L"efs, from -400, to -35, current, encrypts", true},
    };
    for (const auto& [name, current, changes] : cases)
    {
        SCOPED_TRACE(Format(L"%s, %s", name, current ? current : L"as it is"));
        Scenario scenario = LoadScenario(name);
        if (current)
        {
            scenario.Set(L"certificates", L"Robin Ashby", current);
        }
        Given(scenario);
        // Read after Given, which sets the certificates up, and before the wizard can change them.
        const std::wstring before = Assigned(CertUsage::Current);
        WizardDriver wizard;
        GoOnUntil(wizard, ConfirmFeatures, GetScenario());
        // Comparing with the flag checks both directions: the line and the notice appear where the
        // certificate changes, and are absent where it does not.
        EXPECT_EQ(Mentions(wizard.TextOf(IDC_CONFIRM_SUMMARY), LoadText(IDS_WILL_UPDATE_DRIVES)), changes);
        EXPECT_EQ(wizard.IsVisible(IDC_CONFIRM_NOTICE), changes);
        wizard.TakePicture(changes ? L"certificate-renewed" : L"certificate-kept");
        GoOnUntil(wizard, Finish, GetScenario());
        wizard.Finish();
        EXPECT_TRUE(LeftNothingOpen());
        // The outcome has to match what the confirmation told: a new certificate and a drive
        // marked as taken over come together or not at all.
        EXPECT_EQ(Assigned(CertUsage::Current) != before, changes);
        EXPECT_EQ(Assigned(CertUsage::FileEncryption), Assigned(CertUsage::Current));
        EXPECT_EQ(HasDriveMark(ProviderStore().Read(), L"P", DriveMark::TakenOver), changes);
    }
}
