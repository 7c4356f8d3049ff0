#include "com/ErrorCodes.h"
#include "resource/Common.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/SecureDrive.h"
#include "standins/common/Certificates.h"
#include "standins/common/Devices.h"
#include "standins/common/Drives.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

using enum WizardPageId;
class FailingFeatureRun : public InstalledTest
{
protected:
    // The current certificate has ended, so the drives are handed over to a new one, and one of them is in use.
    void GivenADeviceChangeBesideADriveInUse()
    {
        Given(LoadScenario(L"password-user")
                  .Set(L"certificates", L"Robin Ashby", L"efs, from -400, to -35, current, encrypts")
                  .Set(L"drives", L"P", L"Private, loaded, in use")
                  .Set(L"choices", L"features", L"device, drive")
                  .Set(L"choices", L"device", kSmartCard.name)
                  .Set(L"choices", L"proof", L"passphrase"));
    }

    // The first Next keeps the change of device, and the drive in use refuses the rest.
    void KeepFirstTry(WizardDriver& wizard) const
    {
        GoOnUntil(wizard, ConfirmFeatures, GetScenario());
        wizard.Next();
        wizard.ExpectMessage(FormatText(IDS_DRIVE_IN_USE, L"P: Private"));
        ASSERT_EQ(Calls({L"Root.Commit"}), Texts{L"Root.CommitTransaction"});
    }
};

TEST_F(FailingFeatureRun, KeepsNothingAndSaysSoWhenAStepFails)
{
    const Fault faults[] = {
        {.call = L"CertStore.CreateCertificate", .result = TpmError::Deactivated},
        {.call = L"CertStore.CreateCertificate", .result = S_OK}, // and no certificate
        {.call = L"CertStore.SetCertificateUsage 1"},
        {.call = L"CertStore.SetCertificateUsage 2"},
        {.call = L"Root.CommitTransaction"},
    };
    for (const Fault& fault : faults)
    {
        SCOPED_TRACE(&fault - faults);
        Given(L"key-only-user");
        fault.Arm();
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        EXPECT_TRUE(Mentions(report.summary, TextOfCode(FAILED(fault.result) ? fault.result : E_UNEXPECTED)));
        EXPECT_TRUE(ListCertificates(ProviderStore().Read()).empty());
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(FailingFeatureRun, DoesNoWorkOnAnErrorThatIsAlreadyQueued)
{
    Given(L"key-only-user");
    WizardDriver wizard;
    GoOnUntil(wizard, EncryptedFolder, GetScenario());
    // As another program might have done by now: the summary then finds a change, and looks at the drives.
    ProviderStore().Update([](Values& state) {
        state[ProviderKey::CertificateFor(CertUsage::Current)] =
            AddCertificate(state, {.subject = L"Other", .purposes = {KeyPurposeOid::Efs}}, RsaKey::MakeNew(1024))
                .thumbprint;
    });
    Fault{.call = L"User.GetProperty 8"}.Arm();
    wizard.Next();
    wizard.Pass(ConfirmFeatures);
    EXPECT_EQ(wizard.TextOf(IDC_FINISH_TITLE), LoadText(IDS_FINISH_FAILED_TITLE));
    wizard.Finish();
    EXPECT_EQ(Calls({L"Root.BeginTransaction"}), Texts{});
}

// A device's record, a drive and a folder are made outside the provider's transaction. When that is rolled back, or
// cannot be committed, what they needed is gone: the device's record goes too, and what cannot be undone is told.
TEST_F(FailingFeatureRun, UndoesWhatItDidOutsideTheProviderWhenTheWorkIsRolledBack)
{
    using enum WizardFeature;
    const Fault afterTheRecord{.call = L"Devices.SetDeviceProperty"};
    const Fault atTheCommit{.call = L"Root.CommitTransaction"};
    const struct
    {
        const wchar_t* features;
        Fault fault;
        std::vector<UINT> notSetUp;
    } cases[] = {
        // The device is what failed, and is named so.
        {L"device", afterTheRecord, {}},
        {L"device, efs", afterTheRecord, {IDS_DONE_ENCRYPTED_FOLDER}},
        {L"device, drive, efs", atTheCommit, {IDS_DONE_ENCRYPTED_FOLDER, IDS_FAILED_DEVICE, IDS_FAILED_SECURE_DRIVE}},
    };
    for (const auto& [features, fault, notSetUp] : cases)
    {
        SCOPED_TRACE(testing::Message() << Narrow(features) << ", " << Narrow(fault.call));
        Given(LoadScenario(L"password-user")
                  .Set(L"choices", L"features", features)
                  .Set(L"choices", L"device", kSmartCard.name)
                  .Set(L"choices", L"proof", L"passphrase"));
        const Values before = ProviderStore().Read();
        const std::vector<DeviceRecord> records = kSmartCard.Records();
        fault.Arm();
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        EXPECT_TRUE(Mentions(report.summary, TextOfCode(fault.result)));
        std::wstring lines = LoadText(IDS_FEATURES_NOT_SET_UP);
        for (const UINT line : notSetUp)
        {
            lines += kLineBreak + LoadText(line);
        }
        EXPECT_EQ(Mentions(report.summary, lines), !notSetUp.empty());

        const Values state = ProviderStore().Read();
        EXPECT_TRUE(KeyOpensWith(Password()));
        EXPECT_EQ(kSmartCard.Records(), records);
        for (const LONG usage : {CertUsage::Current, CertUsage::FileEncryption})
        {
            EXPECT_EQ(state.Text(ProviderKey::CertificateFor(usage)), before.Text(ProviderKey::CertificateFor(usage)));
        }
        // The component has no way to remove the drive that it made.
        const bool driveMade = Mentions(features, L"drive");
        EXPECT_EQ(ListDrives(state).size(), ListDrives(before).size() + (driveMade ? 1 : 0));
        // It is named by its letter and label, so that it can be told from another of the same label.
        EXPECT_EQ(Mentions(report.summary, LoadText(IDS_LEFT_BEHIND) + kLineBreak +
                                               FormatText(IDS_LEFT_SECURE_DRIVE, NameOfNewDrive(before, state))),
                  driveMade);
        EXPECT_TRUE(LeftNothingOpen());
    }
}

// Without the certificate, the drive is never tried beside the folder, and is named with it.
TEST_F(FailingFeatureRun, NamesADriveThatWasNeverTriedForWantOfTheCertificate)
{
    Given(LoadScenario(L"key-only-user").Set(L"choices", L"features", L"efs, drive"));
    Fault{.call = L"CertStore.SetCertificateUsage 1"}.Arm();
    const RunReport report = PlayWizard(GetScenario());
    EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
    for (const std::wstring& text : {LoadText(IDS_FEATURES_FAILED) + kLineBreak + LoadText(IDS_DONE_ENCRYPTED_FOLDER),
                                     LoadText(IDS_FAILED_SECURE_DRIVE) + kLineBreak + LoadText(IDS_FAILURE_REASON) +
                                         LoadText(IDS_DRIVE_NEEDS_CERTIFICATE)})
    {
        EXPECT_TRUE(Mentions(report.summary, text));
    }
    EXPECT_TRUE(ListDrives(ProviderStore().Read()).empty());
    EXPECT_EQ(Calls({L"Drive.Execute"}), Texts{});
    EXPECT_TRUE(LeftNothingOpen());
}

// Once the key's commit has kept the record of a new user's device, the key needs it, whatever fails after that.
TEST_F(FailingFeatureRun, LeavesANewUsersDeviceOpeningTheKey)
{
    const Fault secondCommit{.call = L"Root.CommitTransaction", .nth = 2};
    const struct
    {
        const Device& device;
        const wchar_t* features;
        Fault fault;
    } cases[] = {
        {kSmartCard, L"efs", {.call = L"CertStore.SetCertificateUsage 2"}},
        {kBiometric, L"efs", {.call = L"CertStore.SetCertificateUsage 2"}},
        {kSmartCard, L"drive, email", secondCommit},
        {kSmartCard, L"drive, efs", secondCommit},
        {kSmartCard, L"drive, email", {.call = L"CertStore.SetCertificateUsage 1"}},
    };
    for (const auto& [device, features, fault] : cases)
    {
        SCOPED_TRACE(testing::Message() << Narrow(device.name) << ", " << Narrow(features) << ", "
                                        << Narrow(fault.call));
        Given(LoadScenario(L"new-user")
                  .Set(L"provider", L"password-reset", L"0")
                  .Set(L"choices", L"device", device.name)
                  .Set(L"choices", L"features", features));
        const size_t records = device.Records().size();
        fault.Arm();
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        EXPECT_EQ(device.Records().size(), records + 1);
        EXPECT_TRUE(UserHasKey() && IsUsersDeviceAtHand(ProviderStore().Read()));
        EXPECT_EQ(Calls({L"Device.Remove"}), Texts{});
        for (const UINT left : {IDS_LEFT_DEVICE_RECORD, IDS_LEFT_DEVICE_RECORD_KEPT})
        {
            EXPECT_FALSE(Mentions(report.summary, LoadText(left))) << Narrow(report.summary);
        }
        EXPECT_TRUE(LeftNothingOpen());
    }
}

// The first try was kept for the device while an existing drive was in use; the second one is rolled back.
TEST_F(FailingFeatureRun, KeepsTheRecordOfADeviceThatAnEarlierTryCommitted)
{
    GivenADeviceChangeBesideADriveInUse();
    const size_t records = kSmartCard.Records().size();
    WizardDriver wizard;
    ASSERT_NO_FATAL_FAILURE(KeepFirstTry(wizard));
    ASSERT_TRUE(IsUsersDeviceAtHand(ProviderStore().Read()));

    ProviderStore().Set(ProviderKey::Drive(L"P"), L"Private, loaded");
    Fault{.call = L"Root.CommitTransaction"}.Arm();
    wizard.Pass(ConfirmFeatures);
    wizard.ExpectPage(Finish);
    wizard.Finish();
    EXPECT_TRUE(Fault::WasMet());
    EXPECT_EQ(kSmartCard.Records().size(), records + 1);
    EXPECT_TRUE(IsUsersDeviceAtHand(ProviderStore().Read()));
    EXPECT_EQ(Calls({L"Device.Remove"}), Texts{});
    EXPECT_TRUE(LeftNothingOpen());
}

// Where neither the key's old secret could be put back nor the work rolled back, the key may need the device's new
// record, and the finish page tells of it.
TEST_F(FailingFeatureRun, KeepsTheNewRecordOfADeviceWhileTheKeyMayStillNeedIt)
{
    Given(LoadScenario(L"password-user")
              .Set(L"choices", L"features", L"device, drive")
              .Set(L"choices", L"device", kSmartCard.name)
              .Set(L"choices", L"proof", L"passphrase"));
    const size_t records = kSmartCard.Records().size();
    const UniqueHandle finish(CreateEventW(nullptr, TRUE, FALSE, kDriveOperationEvent));
    WizardDriver wizard;
    GoOnUntil(wizard, ConfirmFeatures, GetScenario());
    wizard.Next();
    // In the middle of the drive's operation, after the key's secret was changed and the record written.
    WaitUntil([] { return !Calls({L"Csp.GetUserKey"}).empty(); }, L"the drive's operation to start");
    ASSERT_EQ(Calls({L"User.ChangeKeySecret", L"Device.Add"}), (Texts{L"User.ChangeKeySecret", L"Device.Add"}));
    Fault{.fromThenOn = true}.Arm(); // every call, the reversal of the secret and the rollback too
    SetEvent(finish.Get());
    wizard.ExpectMessage(LoadText(IDS_PASSWORD_NOT_TAKEN_BACK)); // from the cryptographic provider, after the drive
    WaitUntil([&] { return wizard.CurrentPage() == Finish; }, L"the finish page");
    const std::wstring summary = wizard.TextOf(IDC_FINISH_SUMMARY);
    Fault::Disarm();
    wizard.TakePicture(L"device-record-kept");
    wizard.Finish();
    EXPECT_TRUE(Mentions(summary, LoadText(IDS_LEFT_BEHIND) + kLineBreak + LoadText(IDS_LEFT_DEVICE_RECORD_KEPT)))
        << Narrow(summary);
    EXPECT_EQ(kSmartCard.Records().size(), records + 1);
    EXPECT_EQ(Calls({L"Device.Remove"}), Texts{});
}

// The code of the call that failed is what the user can pass on, and it is told once.
TEST_F(FailingFeatureRun, TellsTheCodeOfTheCallThatFailedOnce)
{
    const Scenario features = LoadScenario(L"new-user").Set(L"choices", L"features", L"email, efs, drive");
    const Scenario card =
        LoadScenario(L"new-user").Set(L"choices", L"device", kSmartCard.name).Set(L"choices", L"features", L"none");
    const Scenario settings = LoadScenario(L"password-user").Set(L"choices", L"features", L"email");
    const struct
    {
        const Scenario& scenario;
        const wchar_t* call;
    } cases[] = {
        {features, L"MailSettings.SetValue 1"},
        {features, L"Mail.CreateCertificate 0x100"},
        {features, L"Csp.AcquireContext"},
        {card, L"Device.Query 0x3"},
        {card, L"Device.ListAll"},
        {settings, L"MailSettings.GetCount"},
        {features, L"MailSettings.AddRecord"},
    };
    for (const auto& [scenario, call] : cases)
    {
        SCOPED_TRACE(Narrow(call));
        Given(scenario);
        Fault{.call = call}.Arm();
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        const std::wstring failed(Trim(TextOfCode(E_FAIL)));
        size_t told = 0;
        for (size_t at = report.summary.find(failed); at != std::wstring::npos;
             at = report.summary.find(failed, at + failed.size()))
        {
            ++told;
        }
        EXPECT_EQ(told, 1U) << Narrow(report.summary);
        EXPECT_FALSE(Mentions(report.summary, TextOfCode(E_UNEXPECTED)));
    }
}

// A user who gives up after a try that was kept learns on the finish page what was kept.
TEST_F(FailingFeatureRun, TellsWhatAnEarlierTryKeptToAUserWhoGivesUp)
{
    GivenADeviceChangeBesideADriveInUse();
    WizardDriver wizard;
    ASSERT_NO_FATAL_FAILURE(KeepFirstTry(wizard));

    wizard.Cancel();
    wizard.ExpectMessage(LoadText(IDS_CANCEL_QUESTION), IDYES);
    wizard.ExpectPage(Finish);
    const std::wstring summary = wizard.TextOf(IDC_FINISH_SUMMARY);
    wizard.Finish();
    const std::wstring deviceLine = LoadText(IDS_DEVICE_LINE);
    EXPECT_TRUE(Mentions(summary, deviceLine.substr(0, deviceLine.find(L"%s")))) << Narrow(summary);
    EXPECT_TRUE(IsUsersDeviceAtHand(ProviderStore().Read()));
}
