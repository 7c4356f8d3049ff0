/*
 * Makes one chosen call fail in each run and checks what the finish page then tells the user:
 * which step failed, why, what was done before it and what was left undone. The scenario is laid
 * down first, then the fault is armed, then the wizard is played. Each test confirms that the
 * fault was met before it relies on the words of the page. The large table covers failures from
 * the start of the wizard to its commit, and the tests after it take cases that need other checks
 * or steps by hand.
 */
#include "resource/Common.h"
#include "resource/Finish.h"
#include "resource/Secrets.h"
#include "standins/common/Devices.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

using FinishWords = InstalledTest;

namespace
{
// The smart card is full: of the user's two records one may go, and someone else's never.
void FillCard()
{
    // The card needs at least one record by now, so this may run only after a scenario whose user
    // has one. The group is what tells the user's records from another's: the first two copy it,
    // and the third has a different one with the same digest.
    const DeviceRecord own = kSmartCard.Records().front();
    kSmartCard.SetRecords({{L"older", own.group, own.digest},
                           {L"old", own.group, own.digest},
                           {L"someone else's", GuidToText(SuiteId(9)), own.digest}});
    // Three records fill the three places, so a backup has to give one up before it can add its
    // own. The table expects \"old\" to go, and \"older\" and \"someone else's\" to stay.
    kSmartCard.State().Set(DeviceKey::Capacity, L"3");
}

// Joins the lines as the page does, so that one search proves that they stand directly below each
// other and in this order.
std::wstring Lines(std::initializer_list<std::wstring> lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
    {
        // A break goes before each line once there is text. An empty line in the middle therefore
        // gives a blank line, and one at the end a closing break, but one at the very start adds
        // nothing.
        text += (text.empty() ? L"" : kLineBreak) + line;
    }
    return text;
}
} // namespace

// The page names the step that failed with its reason, and what that step had done by then.
TEST_F(FinishWords, NameTheStepThatFailedAndWhatItDid)
{
    // The faults of the table name no result, and the page is then expected to give the text of
    // E_FAIL. It is trimmed because the page shows it without the white space around it.
    const std::wstring reason = LoadText(IDS_FAILURE_REASON) + std::wstring(Trim(TextOfCode(E_FAIL)));
    // The heading, the name of the feature and the reason have to follow each other without a gap,
    // so that the reason is clearly the device's.
    const std::wstring deviceFailed = Lines({LoadText(IDS_FEATURE_FAILED), LoadText(IDS_FAILED_DEVICE), reason});
    // This user moves from a password to the card and sets up the folder in the same run, so a
    // failure of the device takes the folder with it.
    const Scenario toCard = LoadScenario(L"password-user")
                                .Set(L"choices", L"features", L"device, efs")
                                .Set(L"choices", L"device", kSmartCard.name)
                                .Set(L"choices", L"proof", L"passphrase");
    const Scenario cardUser = LoadScenario(L"smart-card-user");
    const struct
    {
        // Held by value, because many rows build their scenario on the spot and a reference could
        // outlive it.
        Scenario scenario;
        const wchar_t* switches;
        // Where a call is made several times, nth picks the one that fails, and the page's words
        // depend on it. With property 17, the second read fails while the features are being read,
        // and the third while the choices are being prepared.
        Fault fault;
        // Every one of these has to be on the page, in any order among themselves. The order
        // counts only within a text that was joined by Lines.
        std::vector<std::wstring> says;
        // Mostly the words for a neighbouring outcome, which would mislead the user: that nothing
        // was written, for instance, when the record is already on the card.
        std::vector<std::wstring> saysNot;
        // The ids expected on the card afterwards, in order. Left empty, the card is neither
        // filled beforehand nor looked at.
        std::vector<std::wstring> recordsLeft{};
    } cases[] = {
        {cardUser,
         L"/BackupAuthToken",
         {.call = L"Device.Add"},
         {Lines({LoadText(IDS_BACKUP_NOT_WRITTEN), reason}), LoadText(IDS_RECORD_GIVEN_UP)},
         {LoadText(IDS_BACKUP_TOKEN_WRITTEN)},
         {L"older", L"someone else's"}},
        // After the record was written, once and from then on.
        {cardUser,
         L"/BackupAuthToken",
         {.call = L"Device.Query 0x1"},
         {Lines({LoadText(IDS_BACKUP_WRITTEN_THEN_FAILED), reason}), LoadText(IDS_RECORD_GIVEN_UP)},
         {LoadText(IDS_BACKUP_NOT_WRITTEN)},
         {L"older", L"someone else's", L"new"}},
        {cardUser,
         L"/BackupAuthToken",
         {.call = L"Device.Query 0x1", .fromThenOn = true},
         {Lines({LoadText(IDS_BACKUP_WRITTEN_THEN_FAILED), reason}), LoadText(IDS_RECORD_GIVEN_UP)},
         {LoadText(IDS_BACKUP_NOT_WRITTEN)},
         {L"older", L"someone else's", L"new"}},
        {LoadScenario(L"new-user").Set(L"choices", L"features", L"none"),
         L"",
         {.call = L"User.CreateKey"},
         {Lines({LoadText(IDS_KEY_NOT_CREATED), reason}), LoadText(IDS_RUN_AGAIN_FOR_KEY)},
         {LoadText(IDS_KEY_CREATED), LoadText(IDS_RESET_ENABLED), LoadText(IDS_OLD_KEY_REMOVED)}},
        {LoadScenario(L"key-only-user").Set(L"choices", L"features", L"efs"),
         L"",
         {.call = L"Root.CommitTransaction"},
         {LoadText(IDS_CHANGES_NOT_SAVED) + L' ' + std::wstring(Trim(TextOfCode(E_FAIL))),
          Lines({LoadText(IDS_FEATURES_NOT_SET_UP), LoadText(IDS_DONE_ENCRYPTED_FOLDER)})},
         {}},
        // The device is what failed, and the folder went with it.
        {toCard,
         L"/CfgFeatures",
         {.call = L"Devices.SetDeviceProperty"},
         {deviceFailed, Lines({LoadText(IDS_FEATURES_NOT_SET_UP), LoadText(IDS_DONE_ENCRYPTED_FOLDER)})},
         {Lines({LoadText(IDS_DONE_ENCRYPTED_FOLDER), LoadText(IDS_FAILED_DEVICE)})}},
        {toCard,
         L"/CfgFeatures",
         {.call = L"Device.Query 0x1"},
         {deviceFailed, Lines({LoadText(IDS_FEATURES_NOT_SET_UP), LoadText(IDS_DONE_ENCRYPTED_FOLDER)})},
         {Lines({LoadText(IDS_DONE_ENCRYPTED_FOLDER), LoadText(IDS_FAILED_DEVICE)})}},
        // The feature page, as it fills its list, shows it, and goes on. The first read of each is the start's.
        {LoadScenario(L"password-user"),
         L"/CfgFeatures",
         {.call = L"User.GetProperty 7", .nth = 2},
         {Lines({LoadText(IDS_FEATURES_NOT_READ), reason}), LoadText(IDS_RUN_AGAIN_FOR_FEATURES)},
         {LoadText(IDS_CHOICES_NOT_PREPARED)}},
        {LoadScenario(L"password-user"),
         L"/CfgFeatures",
         {.call = L"System.GetPolicy 87", .nth = 2},
         {Lines({LoadText(IDS_FEATURES_NOT_READ), reason}), LoadText(IDS_RUN_AGAIN_FOR_FEATURES)},
         {}},
        {LoadScenario(L"password-user"),
         L"/CfgFeatures",
         {.call = L"User.GetProperty 17", .nth = 2},
         {Lines({LoadText(IDS_FEATURES_NOT_READ), reason}), LoadText(IDS_RUN_AGAIN_FOR_FEATURES)},
         {}},
        {LoadScenario(L"password-user"),
         L"/CfgFeatures",
         {.call = L"User.GetProperty 17", .nth = 3},
         {Lines({LoadText(IDS_CHOICES_NOT_PREPARED), reason}), LoadText(IDS_RUN_AGAIN_FOR_FEATURES),
          Lines({LoadText(IDS_FEATURES_NOT_SET_UP), LoadText(IDS_DONE_SECURE_EMAIL)})},
         {LoadText(IDS_FEATURES_NOT_READ)}},
        // After the key, which is kept.
        {LoadScenario(L"new-user"),
         L"",
         {.call = L"User.GetProperty 7", .nth = 2},
         {Lines({LoadText(IDS_KEY_CREATED), L"", LoadText(IDS_RESET_ENABLED), L"", LoadText(IDS_FEATURES_NOT_READ),
                 reason}),
          LoadText(IDS_RUN_AGAIN_FOR_FEATURES)},
         {LoadText(IDS_KEY_NOT_CREATED), LoadText(IDS_RUN_AGAIN_FOR_KEY)}},
        // The start, before the first page.
        {LoadScenario(L"password-user"),
         L"/CfgFeatures",
         {.call = L"Root.Connect"},
         {Lines({LoadText(IDS_START_NOT_READ), reason}), LoadText(IDS_RUN_AGAIN_LATER)},
         {LoadText(IDS_FEATURES_NOT_READ)}},
        {LoadScenario(L"password-user"),
         L"/CfgFeatures",
         {.call = L"User.GetProperty 12"},
         {Lines({LoadText(IDS_START_NOT_READ), reason}), LoadText(IDS_RUN_AGAIN_LATER)},
         {LoadText(IDS_FEATURES_NOT_READ)}},
        // The check of the secret, where it fails as a call and not as a refusal.
        {LoadScenario(L"password-user"),
         L"/CfgFeatures",
         {.call = L"User.VerifyKeyPassword"},
         {LoadText(IDS_PASSWORD_NOT_CHECKED) + L' ' + std::wstring(Trim(TextOfCode(E_FAIL))),
          Lines({LoadText(IDS_FEATURES_NOT_SET_UP), LoadText(IDS_DONE_SECURE_EMAIL)})},
         {}},
        {cardUser,
         L"/BackupAuthToken",
         {.call = L"User.VerifyKeyPassword"},
         {Lines({LoadText(IDS_BACKUP_NOT_WRITTEN), LoadText(IDS_FAILURE_REASON) + LoadText(IDS_PASSPHRASE_NOT_CHECKED) +
                                                       L' ' + std::wstring(Trim(TextOfCode(E_FAIL)))})},
         {}},
        // A call of the wizard's own for the drive.
        {LoadScenario(L"password-user"),
         L"/CreatePSD",
         {.call = L"CertStore.SetCertificateUsage 1"},
         {Lines({LoadText(IDS_FEATURE_FAILED), LoadText(IDS_FAILED_SECURE_DRIVE), reason})},
         {}},
    };
    for (const auto& [scenario, switches, fault, says, saysNot, recordsLeft] : cases)
    {
        // Two rows fail at the same call and differ only in whether it goes on failing, so the
        // trace tells them apart.
        SCOPED_TRACE(testing::Message() << Narrow(fault.call) << (fault.fromThenOn ? " from then on" : ""));
        Given(scenario);
        if (!recordsLeft.empty())
        {
            // After Given, since it copies the record that the scenario put on the card.
            FillCard();
        }
        fault.Arm();
        const RunReport report = PlayWizard(GetScenario(), switches);
        // Tells a fault that the run never reached from a page that has the wrong words.
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        for (const std::wstring& text : says)
        {
            EXPECT_TRUE(Mentions(report.summary, text));
        }
        for (const std::wstring& text : saysNot)
        {
            EXPECT_FALSE(Mentions(report.summary, text));
        }
        if (!recordsLeft.empty())
        {
            std::vector<std::wstring> ids;
            for (const DeviceRecord& record : kSmartCard.Records())
            {
                // The id of a record made during the run is not known beforehand, but it begins
                // with a brace, which none of the ids from FillCard does. It is replaced by a
                // fixed word so that the lists can be compared.
                ids.push_back(record.id.starts_with(L"{") ? L"new" : record.id);
            }
            // When adding the record fails, \"old\" has already gone and nothing has taken its
            // place, so two are left. When the failure comes after the writing, the new record is
            // the third.
            EXPECT_EQ(ids, recordsLeft);
        }
        EXPECT_TRUE(LeftNothingOpen());
    }
}

// A drive that its component made and then could not load is there, but not ready: the page says what to do.
TEST_F(FinishWords, TellWhatToDoAboutADriveThatWasNotLoaded)
{
    Given(LoadScenario(L"new-user").Set(L"choices", L"features", L"email, efs, drive"));
    Fault{.call = L"Drive.Load"}.Arm();
    const RunReport report = PlayWizard(GetScenario());
    EXPECT_TRUE(Fault::WasMet());
    // Partly, not failed: the other features were kept, and the drive exists although it could not
    // be loaded.
    EXPECT_EQ(report.title, LoadText(IDS_FINISH_PARTLY_TITLE));
    // The empty last entry demands a line break after the folder, so that its line has to end
    // there.
    EXPECT_TRUE(Mentions(report.summary, Lines({LoadText(IDS_FEATURES_SET_UP), LoadText(IDS_DONE_SECURE_EMAIL),
                                                LoadText(IDS_DONE_ENCRYPTED_FOLDER), L""})));
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_DRIVE_NOT_READY) + kLineBreak +
                                             FormatText(IDS_DONE_SECURE_DRIVE_WITH_NOTE, L"")));
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_DRIVE_NOT_LOADED_ADVICE)));
    // The drive must not follow the folder in the list of what was set up; it belongs under its
    // own heading.
    EXPECT_FALSE(Mentions(report.summary, Lines({LoadText(IDS_DONE_ENCRYPTED_FOLDER),
                                                 FormatText(IDS_DONE_SECURE_DRIVE_WITH_NOTE, L"")})));
}

// A failure when Next is pressed on the feature page leaves what the user chose there undone, and the page names it.
TEST_F(FinishWords, NameWhatWasChosenWhereTheFeaturePageCouldNotGoOn)
{
    Given(LoadScenario(L"password-user").Set(L"choices", L"features", L"drive, email"));
    Fault{.call = L"System.GetPolicy 52"}.Arm(); // read on Next
    const RunReport report = PlayWizard(GetScenario(), L"/CfgFeatures");
    // The checks below mean nothing unless the fault was met, so the test stops here if it was
    // not.
    ASSERT_TRUE(Fault::WasMet());
    EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
    // Only the start of the reason is checked here, directly below its heading.
    EXPECT_TRUE(
        Mentions(report.summary, LoadText(IDS_CHOICES_NOT_PREPARED) + kLineBreak + LoadText(IDS_FAILURE_REASON)))
        << Narrow(report.summary);
    // Both chosen features have to be named. Each is looked for alone, so their order on the page
    // is left open.
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_FAILED_SECURE_DRIVE))) << Narrow(report.summary);
    EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_DONE_SECURE_EMAIL))) << Narrow(report.summary);
}

// Where the summary cannot read the current certificate, it cannot tell whether the drives are to be handed over, and
// no work rests on it.
TEST_F(FinishWords, NameTheFailureOfASummaryThatCouldNotTellOfTheDrives)
{
    // The current certificate has ended, so the summary has to find out whether the drives go over
    // to a new one.
    Given(LoadScenario(L"password-user")
              .Set(L"certificates", L"Robin Ashby", L"efs, from -400, to -35, current, encrypts")
              .Set(L"choices", L"features", L"drive"));
    WizardDriver wizard(L"/CfgFeatures");
    GoOnUntil(wizard, WizardPageId::ConfirmFeatures, GetScenario());
    // The page has been shown once with a certificate that could be read. Going back and arming
    // the fault only now makes it hit the summary as it is built again, and not an earlier read.
    wizard.Back();
    Fault{.call = L"CertStore.GetCertificates 0x1"}.Arm();
    wizard.Next();
    // The failed summary does not keep the page from opening; the failure is told after the next
    // step.
    wizard.ExpectPage(WizardPageId::ConfirmFeatures);
    ASSERT_TRUE(Fault::WasMet());
    wizard.Next();
    wizard.ExpectPage(WizardPageId::Finish);
    // Read while the page is still there, since Finish closes the wizard.
    const std::wstring summary = wizard.TextOf(IDC_FINISH_SUMMARY);
    wizard.Finish();
    EXPECT_TRUE(Mentions(summary, std::wstring(Trim(TextOfCode(E_FAIL))))) << Narrow(summary);
    EXPECT_TRUE(Mentions(summary, LoadText(IDS_FAILED_SECURE_DRIVE))) << Narrow(summary);
    // Neither the drive's password was set nor a certificate assigned, so the work stopped before
    // it changed anything for the drive.
    EXPECT_EQ(Calls({L"PSD.SetPassword", L"CertStore.SetCertificateUsage"}), Texts{});
}
