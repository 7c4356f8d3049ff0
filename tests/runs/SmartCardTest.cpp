/*
 * Runs the wizard against a test smart card whose records, capacity and presence in the reader can
 * be set directly. Given sets up the scenario, and has to come before the wizard is started; then
 * a test steers a WizardDriver page by page or hands the run to PlayWizard. What counts afterwards
 * is the card's records, the calls that were noted and whether the user's key opens. A fault has
 * to be armed before the step that is to meet it.
 */
#include "resource/Devices.h"
#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "tests/support/DeviceStory.h"

using enum WizardPageId;

namespace
{
class SmartCard : public DeviceStory
{
protected:
    // Fits answers that leave the wizard where it is: once the message is answered, the PIN page
    // must still be there, with its field emptied and focused, so the next PIN can be typed at
    // once. An accepted PIN brings no message and cannot go through here.
    static void TryPin(WizardDriver& wizard, const std::wstring& pin, const std::wstring& answer)
    {
        wizard.Type(IDC_PIN, pin);
        wizard.Next();
        wizard.ExpectMessage(answer);
        wizard.ExpectPage(NewDevicePin);
        EXPECT_TRUE(wizard.TextOf(IDC_PIN).empty() && wizard.HasFocus(IDC_PIN));
    }
};
} // namespace

TEST_F(SmartCard, ProtectsANewUsersKey)
{
    Given(NewUserWith(kSmartCard));
    WizardDriver wizard;
    GoTo(wizard, NewDevicePin);
    TryPin(wizard, L"", LoadText(IDS_PIN_MISSING));
    // An empty PIN has to be answered without opening the device's module. It costs no attempt
    // either: the wrong PIN that follows still leaves 2.
    EXPECT_EQ(Calls({L"Module.Open"}), Texts());
    TryPin(wizard, L"000000", Format(PlatformText(IDS_WRONG_PIN), 2));
    // A count that cannot be read after the right PIN is no reason to hold the user up.
    Fault{.call = L"Device.Query 0x2"}.Arm();
    GoTo(wizard, Finish);
    EXPECT_TRUE(Fault::WasMet());
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), LoadText(IDS_KEY_CREATED)));
    wizard.Finish();

    EXPECT_TRUE(KeyOpensWithDevice(kSmartCard) && KeyOpensWith(Passphrase()));
    // The list passed in is a filter, not an order: Exchange.TakeBack stands second in it but
    // fourth in the result, and Devices.Set is enough to find Devices.SetDeviceProperty 2. The
    // record goes onto the card before the key is created, and the user's device property comes
    // last.
    EXPECT_EQ(Calls({L"Exchange.Compute", L"Exchange.TakeBack", L"Device.Add", L"User.CreateKey", L"Devices.Set"}),
              (Texts{L"Exchange.Compute", L"Device.Add", L"User.CreateKey", L"Exchange.TakeBack",
                     L"Devices.SetDeviceProperty 2"}));
    EXPECT_TRUE(LeftNothingOpen());
}

// A key that was never made, or never told which device it needs, has no use for the device's new record.
TEST_F(SmartCard, KeepsNoRecordForAKeyThatWasNotMade)
{
    // Both calls come after Device.Add, so the record is already on the card when either fails and
    // must be taken off again.
    for (const wchar_t* call : {L"User.CreateKey", L"Devices.SetDeviceProperty"})
    {
        SCOPED_TRACE(Narrow(call));
        Given(NewUserWith(kSmartCard));
        const std::vector<DeviceRecord> records = kSmartCard.Records();
        Fault{.call = call}.Arm();
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        EXPECT_FALSE(UserHasKey());
        EXPECT_EQ(kSmartCard.Records(), records);
        // Unchanged records alone would also be seen if the card had not been written to. The
        // single Device.Remove shows that a record was withdrawn, and just once.
        EXPECT_EQ(Calls({L"Device.Remove"}), Texts{L"Device.Remove"});
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(SmartCard, LocksAfterThreeWrongPins)
{
    Given(NewUserWith(kSmartCard));
    WizardDriver wizard;
    GoTo(wizard, NewDevicePin);
    TryPin(wizard, L"1", Format(PlatformText(IDS_WRONG_PIN), 2));
    TryPin(wizard, L"2", PlatformText(IDS_WRONG_PIN_LAST_ATTEMPT));
    TryPin(wizard, L"3", PlatformText(IDS_SMART_CARD_LOCKED));
    // On a locked card even the right PIN gets the locked answer.
    TryPin(wizard, GetScenario().Secret(L"pin"), PlatformText(IDS_SMART_CARD_LOCKED));
    // Four PINs were entered, but the one for the locked card must not lead to another Device.Run.
    EXPECT_EQ(Calls({L"Device.Run"}).size(), 3U);
}

TEST_F(SmartCard, GivesUpNoRecordOfAnotherUser)
{
    Given(NewUserWith(kSmartCard).Set(kSmartCard.name, L"other-records", L"4"));
    const std::vector<DeviceRecord> before = kSmartCard.Records();
    const RunReport report = PlayWizard(GetScenario());
    EXPECT_EQ(report.questions, Texts()) << "there is nothing that the user could agree to";
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_DEVICE_FULL))) << Narrow(report.summary);
    EXPECT_EQ(kSmartCard.Records(), before);
    EXPECT_FALSE(UserHasKey());
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(SmartCard, GivesUpOneOfTheUsersOwnRecordsOnlyWithConsent)
{
    Given(L"smart-card-user");
    const DeviceRecord own = kSmartCard.Records().front();
    // Three records at a capacity of 3 fill the card. The first two carry the user's own group and
    // the third another one, so just "older" and "old" may be offered up.
    const std::vector<DeviceRecord> full{{L"older", own.group, own.digest},
                                         {L"old", own.group, own.digest},
                                         {L"someone else's", GuidToText(SuiteId(9)), own.digest}};
    kSmartCard.SetRecords(full);
    kSmartCard.State().Set(DeviceKey::Capacity, L"3");
    WizardDriver wizard(L"/BackupAuthToken");
    GoTo(wizard, WriteAdditional);
    wizard.Next();
    wizard.ExpectMessage(LoadText(IDS_DEVICE_FULL_QUESTION), IDNO);
    // After No the card must be untouched, and the same page can be passed again to get the
    // question a second time.
    EXPECT_EQ(kSmartCard.Records(), full);

    wizard.Pass(WriteAdditional);
    wizard.ExpectMessage(LoadText(IDS_DEVICE_FULL_QUESTION), IDYES);
    wizard.ExpectPage(Finish);
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), LoadText(IDS_BACKUP_TOKEN_WRITTEN)));
    wizard.Finish();
    // Of the two own records it is full[1], "old", that goes, while "older" stays. The new record
    // is put at the end, under the id that the user's record had at the start.
    EXPECT_EQ(kSmartCard.Records(), (std::vector{full[0], full[2], DeviceRecord{own.id, own.group, own.digest}}));
    EXPECT_TRUE(KeyOpensWithDevice(kSmartCard));
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(SmartCard, MustStayInTheReader)
{
    Given(NewUserWith(kSmartCard));
    WizardDriver wizard;
    GoTo(wizard, ConfirmUserKey);
    // The way to ConfirmUserKey led through the PIN page, so the card has been accepted once
    // before it is taken out.
    while (wizard.CurrentPage() != NewDevicePin)
    {
        wizard.Back();
    }
    kSmartCard.SetRemoved(true);
    // Nothing is pressed here: taking the card out must bring up the message by itself.
    wizard.ExpectMessage(PlatformText(IDS_INSERT_SMART_CARD));
    TryPin(wizard, GetScenario().Secret(L"pin"), TextOfCode(HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED)));

    kSmartCard.SetRemoved(false);
    GoTo(wizard, ConfirmUserKey);
    kSmartCard.SetRemoved(true);
    // Again no button is pressed. Removal while the key is being confirmed has to end the run,
    // which takes a moment, hence the wait.
    WaitUntil([&] { return wizard.CurrentPage() == Finish; }, L"the finish page");
    wizard.ExpectPage(Finish);
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), PlatformText(IDS_SMART_CARD_REMOVED)));
    wizard.Finish();
    EXPECT_FALSE(UserHasKey());
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(SmartCard, IsCopiedToABackupCard)
{
    Given(L"smart-card-user");
    // This card already holds the user's record, so it cannot become its own backup.
    const RunReport sameCard = PlayWizard(GetScenario(), L"/BackupAuthToken");
    EXPECT_FALSE(sameCard.Succeeded());
    EXPECT_TRUE(Mentions(sameCard.summary, LoadText(IDS_RECORD_EXISTS)));

    Given(L"spare-card-user");
    const RunReport emptyCard = PlayWizard(GetScenario(), L"/BackupAuthToken");
    EXPECT_TRUE(emptyCard.Succeeded());
    EXPECT_EQ(emptyCard.pages, (std::vector{BackupPassphrase, BackupPin, WriteAdditional, Finish}));
    EXPECT_TRUE(Mentions(emptyCard.summary, LoadText(IDS_BACKUP_TOKEN_WRITTEN)));
    EXPECT_TRUE(KeyOpensWithDevice(kSmartCard));
    EXPECT_TRUE(LeftNothingOpen());
}
