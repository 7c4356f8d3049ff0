/*
 * Checks which kinds of protection the wizard offers to a new user and to one who has a device,
 * and what remains when a device module cannot be used. The device page is read and operated
 * through ListDriver, while the page that follows shows what a choice led to. Modules are taken
 * away by the scenario or by moving a catalog file, before the wizard starts.
 */
#include "resource/DeviceChoice.h"
#include "resource/Common.h"
#include "resource/Devices.h"
#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "standins/common/Devices.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "tests/support/ListDriver.h"

using enum WizardPageId;

namespace
{
class DeviceChoice : public InstalledTest
{
protected:
    // A user with a fingerprint reader who wants to change nothing but that.
    static Scenario DeviceUser()
    {
        // With the passphrase as proof, the user can also get on in the test where the reader's
        // module is gone.
        return LoadScenario(L"biometric-user")
            .Set(L"choices", L"features", L"device")
            .Set(L"choices", L"proof", L"passphrase");
    }
};
} // namespace

TEST_F(DeviceChoice, LetsANewUserChangeTheirMind)
{
    Given(L"new-user");
    WizardDriver wizard;
    wizard.Pass(Start);
    wizard.ExpectPage(NewUserDevice);
    const ListDriver list(wizard, IDC_DEVICE_LIST);
    // The order matters for the loop below: row 0 is the password, row 1 the fingerprint reader
    // and row 2 the smart card.
    EXPECT_EQ(list.Column(0), (Texts{LoadText(IDS_PASSWORD_METHOD), kBiometric.displayName, kSmartCard.displayName}));
    EXPECT_EQ(list.Column(1), (Texts{LoadText(IDS_NOT_APPLICABLE), PlatformText(IDS_TYPE_BIOMETRIC),
                                     PlatformText(IDS_TYPE_SMART_CARD)}));
    // Back returns to the same list after each choice, so the next row replaces the earlier
    // choice.
    for (const auto& [row, page] : {std::pair{2, SmartCardPassphrase}, {1, DevicePassphrase}, {0, NewUserPassword}})
    {
        list.Select(row);
        wizard.Next();
        wizard.ExpectPage(page);
        wizard.Back();
    }
}

TEST_F(DeviceChoice, OffersAUserWithADeviceOnlyThatOneAndThePassword)
{
    Given(DeviceUser());
    WizardDriver wizard;
    GoOnUntil(wizard, ChangeDevice, GetScenario());
    wizard.ExpectPage(ChangeDevice);
    const ListDriver list(wizard, IDC_DEVICE_LIST);
    const int own = list.RowOf(kBiometric.displayName);
    EXPECT_EQ(list.SelectedRow(), own);
    list.Press(VK_DOWN);
    // If the rows stand as for a new user, Down on row 1 skips the smart card in row 2 and wraps
    // round to row 0. The selection changes only after the key is handled, hence the wait.
    WaitUntil([&] { return list.SelectedRow() == 0; }, L"the selection to pass over the smart card");
    wizard.Next();
    wizard.ExpectPage(DeviceToPassword);

    wizard.Back();
    // Choosing the device that is already in use changes nothing, so the wizard goes straight to
    // its last page.
    list.Select(own);
    wizard.Next();
    wizard.ExpectPage(Finish);
    wizard.Finish();
    EXPECT_EQ(Calls({L"Root.Begin"}), Texts{}) << "there was nothing to confirm";
}

TEST_F(DeviceChoice, LeavesOnlyThePassphraseWhenTheModuleIsGone)
{
    Given(DeviceUser().Set(L"servers", L"standin-biometric.dll", L"0"));
    WizardDriver wizard(L"/PWDReset");
    GoOnUntil(wizard, DeviceDecision, GetScenario());
    // The button stays on the page but cannot be used, and a text explains why; the only way on is
    // then the passphrase.
    EXPECT_FALSE(wizard.IsEnabled(IDC_PROVE_BY_DEVICE));
    EXPECT_TRUE(wizard.IsVisible(IDC_DEVICE_UNUSABLE));
    wizard.Pass(DeviceDecision);
    wizard.ExpectPage(ResetPassphrase);
}

TEST_F(DeviceChoice, LoadsNoModuleWithoutItsCatalog)
{
    const std::wstring catalog = Format(L"%s\\standin-smartcard.dll.cat", kInstallFolder);
    const std::wstring aside = catalog + L".aside";
    ASSERT_TRUE(MoveFileW(catalog.c_str(), aside.c_str()));
    // Set up only after the move has succeeded, and runs on every way out, also after a failed
    // check. Without it, later tests would find no smart card in this folder.
    const ScopeExit restore([&] { MoveFileW(aside.c_str(), catalog.c_str()); });

    Given(L"new-user");
    WizardDriver wizard;
    wizard.Pass(Start);
    EXPECT_EQ(ListDriver(wizard, IDC_DEVICE_LIST).Column(0),
              (Texts{LoadText(IDS_PASSWORD_METHOD), kBiometric.displayName}));
    // Leaving the smart card out of the list is not enough: its module must not even be created.
    EXPECT_EQ(Calls({L"Create standin-smartcard.dll"}), Texts{});
}

TEST_F(DeviceChoice, GivesANewUserNoKeyWhenADeviceIsRequiredAndNoneCanBeOffered)
{
    const Scenario required =
        LoadScenario(L"new-user").Set(L"policies", L"EnhancedAuthenticationViaBasicUserPassphrase", L"1");
    // The first scenario has no devices registered at all; the second has both, but neither module
    // can be used. The outcome must be the same.
    for (const Scenario& scenario :
         {Scenario(required).Set(L"provider", L"devices", L""), Scenario(required)
                                                                    .Set(L"servers", L"standin-biometric.dll", L"0")
                                                                    .Set(L"servers", L"standin-smartcard.dll", L"0")})
    {
        Given(scenario);
        const RunReport report = PlayWizard(GetScenario());
        // The run consists of the last page alone, so not even the start page is shown.
        EXPECT_EQ(report.pages, std::vector{Finish});
        EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_DEVICE_MODULE_MISSING))) << Narrow(report.summary);
        EXPECT_FALSE(UserHasKey());
    }
}
