/*
 * Runs the wizard for a new user who protects a key with the biometric device, and checks what the
 * pages allow while a reading is awaited and what is left behind afterwards. The fixture's
 * constructor sets up that user, so a test starts from there unless it calls Given again. Tests
 * either steer a WizardDriver page by page or leave the whole run to PlayWizard, and then judge by
 * the recorded calls and by which secrets open the key.
 */
#include "resource/Common.h"
#include "resource/Devices.h"
#include "resource/Finish.h"
#include "tests/support/DeviceStory.h"
#include "toolkit/PropertySheet.h"

using enum WizardPageId;

namespace
{
class Biometric : public DeviceStory
{
protected:
    Biometric() { Given(NewUserWith(kBiometric)); }

    // Next serves as the sign that a wait for the reader has ended, whether the reading succeeded
    // or failed.
    static bool OffersNext(WizardDriver& wizard) { return wizard.IsEnabled(CPropertySheet::kNextButton); }
};
} // namespace

TEST_F(Biometric, ProtectsANewUsersKeyAfterAFailedReading)
{
    // Armed without fromThenOn, because the reading that GoTo needs further down has to succeed.
    Fault{.call = L"Device.Run"}.Arm();
    WizardDriver wizard;
    GoTo(wizard, NewDeviceEnrollment);
    WaitUntil([&] { return OffersNext(wizard); }, L"the failed reading");
    wizard.Next();
    wizard.ExpectPage(NewDeviceEnrollment);
    EXPECT_FALSE(OffersNext(wizard)) << "the reader waits again";

    GoTo(wizard, Finish);
    wizard.Finish();
    EXPECT_TRUE(KeyOpensWithDevice(kBiometric) && KeyOpensWith(Passphrase()));
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(Biometric, ProtectsANewUsersKeyAlsoWhenTheModuleNamesAKindOfItsOwn)
{
    for (const wchar_t* kind : {L"0", L"4294967295"})
    {
        // The previous pass has left a user with a key, so each pass needs a new user again.
        Given(NewUserWith(kBiometric));
        kBiometric.State().Set(DeviceKey::Type, kind);
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_TRUE(report.Succeeded()) << Narrow(report.summary);
        EXPECT_TRUE(KeyOpensWithDevice(kBiometric) && KeyOpensWith(Passphrase()));
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(Biometric, CanBeLeftDuringAWait)
{
    WizardDriver wizard;
    for (const bool touched : {false, true, false})
    {
        GoTo(wizard, NewDeviceEnrollment);
        EXPECT_FALSE(OffersNext(wizard)) << "an earlier wait does not count";
        if (touched)
        {
            PostClick(wizard.Control(kFingerButton));
        }
        wizard.Back();
    }
    GoTo(wizard, NewDeviceEnrollment);
    wizard.Cancel();
    wizard.ExpectMessage(LoadText(IDS_CANCEL_QUESTION), IDYES);
    wizard.ExpectExit();

    // Three waits left by Back and one left by Cancel make four runs; the touch in the second pass
    // adds none.
    EXPECT_EQ(Calls({L"Device.Run"}).size(), 4U);
    EXPECT_EQ(Calls({L"Module.Start"}).size(), Calls({L"Module.Stop"}).size());
    EXPECT_FALSE(UserHasKey());
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(Biometric, MustStayConnected)
{
    WizardDriver wizard;
    for (const bool touched : {false, true})
    {
        GoTo(wizard, NewDeviceEnrollment);
        // In the second pass the reading is already done, and removing the device must still take
        // Next away.
        if (touched)
        {
            FillInPage(wizard, NewDeviceEnrollment, GetScenario());
        }
        kBiometric.SetRemoved(true);
        wizard.ExpectMessage(LoadText(IDS_RECONNECT_DEVICE));
        EXPECT_FALSE(OffersNext(wizard));
        kBiometric.SetRemoved(false);
        wizard.Back();
    }

    GoTo(wizard, ConfirmUserKey);
    kBiometric.SetRemoved(true);
    // Nobody presses Next here: the removal alone has to bring the wizard to its last page.
    WaitUntil([&] { return wizard.CurrentPage() == Finish; }, L"the finish page");
    wizard.ExpectPage(Finish);
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), LoadText(IDS_DEVICE_REMOVED)));
    wizard.Finish();
    EXPECT_FALSE(UserHasKey());
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(Biometric, IsNotMissedByOneWhoChoseThePasswordAfterAll)
{
    WizardDriver wizard;
    GoTo(wizard, ConfirmUserKey);
    while (wizard.CurrentPage() != NewDeviceEnrollment)
    {
        wizard.Back();
    }
    FillInPage(wizard, NewDeviceEnrollment, GetScenario());
    wizard.Back();
    wizard.Back();
    const Scenario password = Scenario(GetScenario()).Set(L"choices", L"device", L"password");
    GoOnUntil(wizard, ConfirmUserKey, password);

    // Going back may already have ended runs, so only a count above this one proves that the
    // removal was noticed.
    const size_t ended = Calls({L"Device.End"}).size();
    kBiometric.SetRemoved(true);
    WaitUntil([&] { return Calls({L"Device.End"}).size() > ended; }, L"the end of the run");
    GoOnUntil(wizard, Finish, password);
    wizard.Finish();
    EXPECT_TRUE(KeyOpensWith(Password()) && kBiometric.Records().empty());
}
