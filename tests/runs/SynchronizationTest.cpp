/*
 * Covers users whose device or passphrase was changed elsewhere while their key still knows the
 * old one. A scenario is given a pending change, new-device or new-secret, and the wizard is run
 * with /SyncSecret or in the ordinary way. Afterwards the tests try which device and which
 * passphrase open the key. The pending mark in the provider's store shows the outcome: a completed
 * run clears it, and a failed one must leave it for the next try.
 */
#include "resource/Common.h"
#include "resource/DeviceChoice.h"
#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "tests/support/DeviceStory.h"

using enum WizardPageId;

namespace
{
constexpr const wchar_t* kNewPassphrase = L"Another lantern, 43 staples!";

class Synchronization : public DeviceStory
{
protected:
    // The scenario's name is made from the device's: smart-card gives smart-card-user. The new
    // passphrase is stored for both kinds of change, though a new device does not need it.
    void GivenPending(const wchar_t* change, const Device& device)
    {
        Given(Only(Format(L"%s-user", device.name))
                  .Set(L"user", L"pending", change)
                  .Set(L"secrets", L"new-passphrase", kNewPassphrase));
    }

    // Changes a copy, so what the user types can differ from the scenario that was set up, which
    // keeps its own passphrase.
    [[nodiscard]] Scenario Typing(const std::wstring& passphrase) const
    {
        return Scenario(GetScenario()).Set(L"secrets", L"passphrase", passphrase);
    }

    // Reads the store anew at each call, so it can be asked before and after the wizard's work.
    [[nodiscard]] static bool IsPending()
    {
        return ProviderStore().Read().Number(ProviderKey::Value(ProviderValue::PendingChange)) != PendingChange::None;
    }

    // From the first page, which must name that one change, to the end.
    static void CarryOut(int named, int other, const Scenario& user)
    {
        WizardDriver wizard(L"/SyncSecret");
        wizard.ExpectPage(Synchronize);
        EXPECT_TRUE(wizard.IsChecked(named));
        // The change that is not pending must be neither ticked nor open to the user's choice.
        EXPECT_FALSE(wizard.IsChecked(other) || wizard.IsEnabled(other));
        GoOnUntil(wizard, ConfirmFeatures, user);
        // Arriving at the confirmation has changed nothing yet. It is passing that page that
        // starts the work, so the mark is looked at on both sides of it.
        EXPECT_TRUE(IsPending());
        wizard.Pass(ConfirmFeatures);
        wizard.Finish();
        EXPECT_FALSE(IsPending());
        EXPECT_TRUE(LeftNothingOpen());
    }
};
} // namespace

TEST_F(Synchronization, WritesTheUsersRecordToAReplacementDevice)
{
    for (const Device& device : {kSmartCard, kBiometric})
    {
        GivenPending(L"new-device", device);
        // If the device opened the key already, its doing so after the run would prove nothing.
        ASSERT_FALSE(KeyOpensWithDevice(device));
        CarryOut(IDC_PENDING_NEW_DEVICE, IDC_PENDING_NEW_SECRET, GetScenario());
        EXPECT_TRUE(KeyOpensWithDevice(device));
        EXPECT_TRUE(KeyOpensWith(Passphrase()));
    }
}

TEST_F(Synchronization, GivesTheKeyThePassphraseThatWasChangedElsewhere)
{
    for (const Device& device : {kSmartCard, kBiometric})
    {
        GivenPending(L"new-secret", device);
        CarryOut(IDC_PENDING_NEW_SECRET, IDC_PENDING_NEW_DEVICE, Typing(kNewPassphrase));
        EXPECT_TRUE(KeyOpensWithDevice(device));
        EXPECT_TRUE(KeyOpensWith(kNewPassphrase));
        // The old passphrase must stop working, or the key would have been given a second one
        // instead of a new one.
        EXPECT_FALSE(KeyOpensWith(Passphrase()));
    }
}

TEST_F(Synchronization, LeavesTheChangePendingAfterAWrongPassphraseOrAFailure)
{
    // The step that failed, as the finish page names it, where the run comes to that page.
    const std::wstring synchronization =
        LoadText(IDS_SYNCHRONIZATION_FAILED) + kLineBreak + LoadText(IDS_FAILURE_REASON);
    const std::wstring advice = LoadText(IDS_RUN_AGAIN_TO_SYNCHRONIZE);
    // Each case holds the pending change, the passphrase typed (null for the right one), the fault
    // if there is one, and the text that must name the failed step. The first two have no fault,
    // so their empty text is not looked at.
    const std::tuple<const wchar_t*, const wchar_t*, std::optional<Fault>, std::wstring> cases[] = {
        {L"new-device", L"Not the passphrase 1!", {}, L""},
        {L"new-secret", L"Not the passphrase 1!", {}, L""},
        {L"new-device", nullptr, Fault{.call = L"Device.Add", .fromThenOn = true}, synchronization},
        // Its commit, and the pages before its work, fail it too.
        {L"new-secret", kNewPassphrase, Fault{.call = L"Root.CommitTransaction", .fromThenOn = true},
         synchronization + LoadText(IDS_CHANGES_NOT_SAVED)},
        {L"new-device", nullptr, Fault{.call = L"User.VerifyKeyPassword"}, synchronization},
        {L"new-secret", kNewPassphrase, Fault{.call = L"System.VerifySecret"}, synchronization},
    };
    for (const auto& [change, typed, fault, named] : cases)
    {
        // typed is null in two cases, but both have a fault, so Format is not handed the null.
        SCOPED_TRACE(Narrow(Format(L"%s, %s", change, fault ? fault->call : typed)));
        GivenPending(change, kSmartCard);
        const size_t records = kSmartCard.Records().size();
        if (fault)
        {
            fault->Arm();
        }
        const RunReport report = PlayWizard(Typing(typed ? typed : Passphrase()), L"/SyncSecret");
        EXPECT_FALSE(report.Succeeded());
        // A fault that was armed but not met would mean that the run failed for some other reason.
        EXPECT_EQ(Fault::WasMet(), fault.has_value());
        if (fault)
        {
            EXPECT_TRUE(Mentions(report.summary, named));
            EXPECT_TRUE(Mentions(report.summary, advice));
        }
        EXPECT_TRUE(IsPending());
        // This holds for new-secret too: after a failure the key still opens with the old
        // passphrase, and the card has as many records as before.
        EXPECT_TRUE(KeyOpensWith(Passphrase()));
        EXPECT_EQ(kSmartCard.Records().size(), records);
    }
}

TEST_F(Synchronization, IsPartOfAnOrdinaryRunThatKeepsTheDevice)
{
    GivenPending(L"new-secret", kSmartCard);
    WizardDriver wizard;
    // Choosing the device feature is what brings the run to the ChangeDevice page.
    GoOnUntil(wizard, ChangeDevice, Scenario(GetScenario()).Set(L"choices", L"features", L"device"));

    // A password that the user thinks better of must not become the key's.
    FillInPage(wizard, ChangeDevice, Scenario().Set(L"choices", L"device", L"password"));
    GoTo(wizard, ConfirmFeatures);
    wizard.Back();
    wizard.Back();
    wizard.ExpectPage(ChangeDevice);
    GoOnUntil(wizard, Finish, Typing(kNewPassphrase).Set(L"choices", L"device", kSmartCard.name));
    wizard.Finish();
    EXPECT_FALSE(IsPending());
    EXPECT_TRUE(KeyOpensWithDevice(kSmartCard));
    EXPECT_TRUE(KeyOpensWith(kNewPassphrase));
}

TEST_F(Synchronization, IsRefusedWhenTheDevicesModuleIsGone)
{
    // The change stays pending while the smart card's module is set to 0 in the servers section,
    // so there is a task but no device to do it with.
    Given(Only(L"smart-card-user")
              .Set(L"user", L"pending", L"new-secret")
              .Set(L"servers", L"standin-smartcard.dll", L"0"));
    const RunReport report = PlayWizard(GetScenario(), L"/SyncSecret");
    EXPECT_FALSE(report.Succeeded());
    EXPECT_TRUE(Mentions(report.summary, PlatformText(IDS_NO_DEVICE_TO_SYNCHRONIZE)));
    EXPECT_FALSE(Mentions(report.summary, LoadText(IDS_START_NOT_READ))) << "a refusal tells why by itself";
}
