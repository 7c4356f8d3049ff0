/*
 * Checks that a device can prove who the user is in place of the passphrase, and that a change to
 * a device that fails leaves the old password working. Changing builds the scenario for a change
 * of protection alone. Most checks compare what opens the key after a run, and the pages shown
 * tell whether the user was asked for more than the device.
 */
#include "resource/Devices.h"
#include "resource/Finish.h"
#include "tests/support/DeviceStory.h"

using enum WizardPageId;

namespace
{
class DeviceProof : public DeviceStory
{
protected:
    [[nodiscard]] static Scenario Changing(const std::wstring& user, const std::wstring& device)
    {
        return Only(user).Set(L"choices", L"features", L"device").Set(L"choices", L"device", device);
    }
};
} // namespace

TEST_F(DeviceProof, TakesThePlaceOfThePassphrase)
{
    for (const wchar_t* user : {L"smart-card-user", L"biometric-user"})
    {
        Given(Changing(user, L"password"));
        WizardDriver wizard;
        GoTo(wizard, Finish);
        // The device is no longer needed, and taking it away is no failure.
        kSmartCard.SetRemoved(true);
        // Both devices are removed, so the same steps serve either user. The run must have ended
        // before the summary is read, or the removal might still be unnoticed.
        kBiometric.SetRemoved(true);
        WaitUntil([] { return !Calls({L"Device.End"}).empty(); }, L"the end of the run");
        EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), LoadText(IDS_PASSWORD_METHOD)));
        wizard.Finish();

        // The key was proved by the device alone, so no password was tried against it.
        EXPECT_EQ(Calls({L"User.VerifyKeyPassword"}), Texts());
        EXPECT_TRUE(KeyOpensWith(Password()) && !KeyOpensWith(Passphrase()));
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(DeviceProof, IsEnoughToSetUpAFolderAndADrive)
{
    Given(LoadScenario(L"smart-card-user").Set(L"choices", L"features", L"efs, drive"));
    const RunReport report = PlayWizard(GetScenario());
    EXPECT_TRUE(report.Succeeded()) << Narrow(report.summary);
    EXPECT_EQ(std::ranges::count(report.pages, FeaturePassphrase), 0);
}

TEST_F(DeviceProof, IsAskedAlsoOfAModuleThatNamesAKindOfItsOwn)
{
    for (const wchar_t* kind : {L"4294967295", L"0", L"9"})
    {
        Given(LoadScenario(L"biometric-user").Set(L"choices", L"features", L"efs"));
        // Replaces the type that the module reports, which must not make the wizard take the user
        // for one with a password.
        kBiometric.State().Set(DeviceKey::Type, kind);
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_TRUE(report.Succeeded()) << Narrow(report.summary);
        EXPECT_EQ(std::ranges::count(report.pages, VerifyPassword), 0) << "the user has no password";
        EXPECT_EQ(std::ranges::count(report.pages, FeatureEnrollment), 1);
    }
}

TEST_F(DeviceProof, KeepsThePasswordWhenTheNewDeviceCannotBeWritten)
{
    Given(Changing(L"password-user", kSmartCard.name));
    Fault{.call = L"Device.Add"}.Arm();
    EXPECT_FALSE(PlayWizard(GetScenario()).Succeeded());
    // WasMet shows that the run failed at the armed call and not for some other reason.
    EXPECT_TRUE(Fault::WasMet() && KeyOpensWith(Password()));

    // No Given in between: the second run starts from what the failed one left, and must succeed
    // from there.
    EXPECT_TRUE(PlayWizard(GetScenario()).Succeeded());
    EXPECT_TRUE(KeyOpensWithDevice(kSmartCard) && !KeyOpensWith(Password()));
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(DeviceProof, KeepsThePasswordWhenTheNewDeviceIsFullOfOtherUsersRecords)
{
    Given(Changing(L"password-user", kSmartCard.name).Set(kSmartCard.name, L"other-records", L"4"));
    // Read after Given, which puts the four records of other users on the card. They must all be
    // there unchanged at the end.
    const std::vector<DeviceRecord> before = kSmartCard.Records();
    const RunReport report = PlayWizard(GetScenario());
    EXPECT_EQ(report.questions, Texts());
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_DEVICE_FULL))) << Narrow(report.summary);
    EXPECT_EQ(kSmartCard.Records(), before);
    EXPECT_TRUE(KeyOpensWith(Password()));
    EXPECT_TRUE(LeftNothingOpen());
}
