// Several features in one run, and what is kept when one of them fails.
#include "base/RegistryKey.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/UserKey.h"
#include "standins/common/Certificates.h"
#include "standins/common/Drives.h"
#include "standins/common/Mail.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "toolkit/PropertySheet.h"

using enum WizardPageId;

namespace
{
class AllFeatures : public InstalledTest
{
protected:
    AllFeatures() : InstalledTest(L"new-user") {}
};
} // namespace

TEST_F(AllFeatures, AreSetUpForANewUser)
{
    WizardDriver wizard;
    GoOnUntil(wizard, Features, GetScenario());
    EXPECT_FALSE(wizard.IsEnabled(CPropertySheet::kBackButton)) << "the key has been made";
    GoOnUntil(wizard, Finish, GetScenario());
    wizard.ExpectPage(Finish);
    for (const UINT done :
         {IDS_KEY_CREATED, IDS_RESET_ENABLED, IDS_FEATURES_SET_UP, IDS_DONE_SECURE_EMAIL, IDS_DONE_ENCRYPTED_FOLDER})
    {
        EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), LoadText(done)));
    }
    wizard.Finish();

    const Values state = ProviderStore().Read();
    EXPECT_TRUE(KeyOpensWith(Password()));
    EXPECT_TRUE(IsValidResetFile(GetScenario().Section(L"choices").Text(L"reset-file")));
    EXPECT_TRUE(CertificateFor(state, CertUsage::Current) && CertificateFor(state, CertUsage::FileEncryption));
    EXPECT_EQ(ListCertificates(state).size(), 2u) << "one for files and one for e-mail";
    EXPECT_EQ(ListDrives(state).size(), 1u);
    EXPECT_EQ(ReadMailSettings(state).size(), 1u);
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(AllFeatures, MayAllBeDeclinedByANewUser)
{
    Given(LoadScenario(L"new-user").Set(L"choices", L"features", L"none"));
    const RunReport report = PlayWizard(GetScenario());
    EXPECT_TRUE(report.Succeeded());
    EXPECT_EQ(report.pages.rbegin()[1], Features);
    EXPECT_TRUE(KeyOpensWith(Password()));
}

TEST_F(AllFeatures, EmailThatIsCalledDoneBesideAFailedDriveIsKept)
{
    Given(LoadScenario(L"key-only-user").Set(L"choices", L"features", L"email, drive"));
    Fault{.call = L"Drive.Execute"}.Arm();
    const RunReport report = PlayWizard(GetScenario());
    EXPECT_EQ(report.title, LoadText(IDS_FINISH_PARTLY_TITLE));
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_DONE_SECURE_EMAIL)));
    EXPECT_EQ(ReadMailSettings(ProviderStore().Read()).size(), 1u);
}

TEST_F(AllFeatures, ASecondTryAfterARollbackDoesAllTheWorkAgain)
{
    Given(LoadScenario(L"key-only-user")
              .Set(L"certificates", L"Old", L"efs, from -400, to -35, current, encrypts")
              .Set(L"drives", L"P", L"Private, loaded, in use")
              .Set(L"settings", L"CertOwnItem", L"1")
              .Set(L"choices", L"features", L"certificate"));
    const auto current = [] { return CertificateFor(ProviderStore().Read(), CertUsage::Current)->Subject(); };
    const auto nextAndAcknowledge = [](WizardDriver& wizard) {
        wizard.Next();
        wizard.WaitForTurn();
        wizard.Answer(wizard.Popup(), IDOK);
    };

    WizardDriver wizard;
    GoOnUntil(wizard, EfsCertificate, GetScenario());
    nextAndAcknowledge(wizard); // that the certificate changes
    wizard.ExpectPage(ConfirmFeatures);
    EXPECT_TRUE(wizard.IsVisible(IDC_CONFIRM_NOTICE));
    nextAndAcknowledge(wizard); // that the drive is in use
    wizard.ExpectPage(ConfirmFeatures);
    EXPECT_FALSE(wizard.IsEnabled(CPropertySheet::kBackButton));
    EXPECT_EQ(current(), L"Old");

    ProviderStore().Update([](Values& state) { SetDriveMark(state, L"P", DriveMark::InUse, false); });
    wizard.Next();
    wizard.Finish();
    EXPECT_NE(current(), L"Old");
    EXPECT_TRUE(HasDriveMark(ProviderStore().Read(), L"P", DriveMark::TakenOver));
    EXPECT_TRUE(LeftNothingOpen());
}
