/*
 * Checks that the backup passphrase can stand in for a device as proof, and that a changed
 * passphrase is taken over together with a new device secret. The tests start from a scenario for
 * a device user, choose the run with a switch, and give the passphrase on the page that asks for
 * it. Wrong entries must leave that page open for another attempt. The end of a run is judged by
 * the reset file or by which secrets open the key.
 */
#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "resource/Secrets.h"
#include "tests/support/DeviceStory.h"

using enum WizardPageId;

namespace
{
constexpr const wchar_t* kResetFile = L"C:\\standins\\reset.xml";
constexpr const wchar_t* kNewPassphrase = L"Another lantern, another 43?";

class BackupPassphraseProof : public DeviceStory
{
protected:
    // The page is a parameter because the reset and the synchronizing run ask on different pages
    // that share one field. Whether the entry was accepted is left to the caller to check.
    static void Try(WizardDriver& wizard, WizardPageId page, const std::wstring& passphrase)
    {
        wizard.Type(IDC_VERIFY_PASSPHRASE, passphrase);
        wizard.Pass(page);
    }

    static Scenario WithAChangedPassphrase()
    {
        return Only(L"smart-card-user")
            .Set(L"user", L"pending", L"new-secret")
            .Set(L"secrets", L"new-passphrase", kNewPassphrase);
    }
};
} // namespace

TEST_F(BackupPassphraseProof, ResetFileIsWrittenWithTheDeviceOrWithoutIt)
{
    // The biometric user appears twice, so the page is seen to follow the chosen proof and not
    // just the kind of user.
    const std::tuple<const wchar_t*, const wchar_t*, WizardPageId> cases[] = {
        {L"smart-card-user", L"device", ResetPin},
        {L"biometric-user", L"device", ResetEnrollment},
        {L"biometric-user", L"passphrase", ResetPassphrase},
    };
    for (const auto& [user, proof, page] : cases)
    {
        SCOPED_TRACE(static_cast<int>(page));
        Given(LoadScenario(user).Set(L"choices", L"proof", proof));
        const RunReport report = PlayWizard(GetScenario(), L"/PWDReset");
        EXPECT_EQ(std::ranges::count(report.pages, page), 1);
        EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_RESET_ENABLED)));
        EXPECT_TRUE(IsValidResetFile(kResetFile));
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(BackupPassphraseProof, IsCheckedWhateverChangeIsPending)
{
    Given(WithAChangedPassphrase().Set(L"choices", L"proof", L"passphrase"));
    WizardDriver wizard(L"/PWDReset");
    GoTo(wizard, ResetPassphrase);
    Try(wizard, ResetPassphrase, L"");
    wizard.ExpectMessage(LoadText(IDS_PASSPHRASE_MISSING));

    // A wrong passphrase must give the same message whatever number the provider reports for the
    // pending change.
    for (const wchar_t* pending : {L"0", L"7", L"1"})
    {
        ProviderStore().Set(ProviderKey::Value(ProviderValue::PendingChange), pending);
        Try(wizard, ResetPassphrase, L"wrong");
        wizard.ExpectMessage(PlatformText(IDS_WRONG_PASSPHRASE));
    }
    Try(wizard, ResetPassphrase, Passphrase());
    wizard.ExpectPage(ConfirmUserKey);
}

TEST_F(BackupPassphraseProof, ChangedOneIsTakenOverOnlyWithItsNewDeviceSecret)
{
    Given(WithAChangedPassphrase());
    WizardDriver wizard(L"/SyncSecret");
    GoTo(wizard, SyncPassphrase);
    Try(wizard, SyncPassphrase, L"wrong");
    wizard.ExpectMessage(LoadText(IDS_PASSPHRASE_NOT_FOR_DEVICE));

    // The passphrase is right this time, but the device's module cannot be created. The page must
    // stay open, since the same passphrase is accepted on the next attempt.
    Fault{.call = L"Create standin-smartcard.dll"}.Arm();
    Try(wizard, SyncPassphrase, kNewPassphrase);
    wizard.ExpectMessage(TextOfCode(E_INVALIDARG));

    Try(wizard, SyncPassphrase, kNewPassphrase);
    wizard.Pass(ConfirmFeatures);
    wizard.Finish();
    // Passphrase and device are changed together: the new passphrase and the smart card both open
    // the key, and the former passphrase no longer does.
    EXPECT_TRUE(KeyOpensWith(kNewPassphrase) && KeyOpensWithDevice(kSmartCard));
    EXPECT_FALSE(KeyOpensWith(Passphrase()));
    EXPECT_TRUE(LeftNothingOpen());
}
