// Whatever a user types into a field is refused in plain words or kept exactly as typed.
#include "platform/files/Helper.h"
#include "platform/files/LastWritten.h"
#include "platform/files/PathParts.h"
#include "resource/Devices.h"
#include "resource/Files.h"
#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "resource/ResetFile.h"
#include "resource/Secrets.h"
#include "resource/SecureEmail.h"
#include "resource/UserKey.h"
#include "standins/common/Devices.h"
#include "standins/common/Drives.h"
#include "tests/support/Autopilot.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/Installation.h"
#include "tests/support/MailState.h"

#include <map>

using enum WizardPageId;

namespace
{
// Which kinds of text a field refuses, and the text of each refusal.
using Refusals = std::map<std::string, std::wstring>;

// What a message says before the first value that is inserted into it.
std::wstring Lead(const std::wstring& text)
{
    // Messages are compared by their fixed beginning, as the inserted value is not known here. "At
    // least %1 characters" gives "At least ". Without a percent sign, find returns npos and the
    // whole text is kept.
    return text.substr(0, text.find(L'%'));
}

class HostileFields : public InstalledTest
{
protected:
    // Puts the text into each field, if any, and presses Next. A refusal is awaited and answered. Else the answer is
    // what the first field held, which is all of the text unless the field has a limit.
    static std::optional<std::wstring> Offer(WizardDriver& wizard, std::initializer_list<int> fields,
                                             const HostileText& offered, const Refusals& refusals)
    {
        constexpr size_t kLongestTyped = 1000; // a user would paste a longer one
        for (const int field : fields)
        {
            // A text of up to 1,000 characters is typed. For a longer one the field is first
            // emptied, so that the paste is not added to what the field held before.
            wizard.Type(field, offered.text.size() > kLongestTyped ? L"" : offered.text);
            if (offered.text.size() > kLongestTyped)
            {
                wizard.Paste(field, offered.text);
            }
        }
        // The field is read before Next is pressed, because the page may be gone or its fields
        // cleared afterwards. With no fields given, the answer to an accepted offer is an empty
        // string, which still counts as a value.
        const std::wstring held = fields.size() == 0 ? L"" : wizard.TextOf(*fields.begin());
        wizard.Next();
        // Refusals are looked up by the kind of text, not by its content. A kind that is missing
        // from the map is expected to be accepted, and no message is awaited for it.
        if (const auto refusal = refusals.find(offered.kind); refusal != refusals.end())
        {
            wizard.ExpectMessage(refusal->second);
            // No value means refused. Callers must not confuse this with an empty string, which
            // means accepted.
            return std::nullopt;
        }
        return held;
    }

    void GoOnToTheEnd(WizardDriver& wizard) const
    {
        GoOnUntil(wizard, Finish, GetScenario());
        wizard.Finish();
    }
};
} // namespace

TEST_F(HostileFields, APasswordIsRefusedInPlainWordsOrOpensTheKeyAsTyped)
{
    // Messages with an inserted value go through Lead, and the others are given in full. The keys
    // must match the kinds in kHostileTexts exactly: a misspelled one would let Offer treat that
    // text as accepted.
    const Refusals refusals{{"empty", Lead(LoadText(IDS_PASSWORD_TOO_SHORT))},
                            {"very long", Lead(LoadText(IDS_PASSWORD_TOO_LONG))},
                            {"non-Latin", LoadText(IDS_PASSWORD_REFUSED)}};
    for (const HostileText& offered : kHostileTexts)
    {
        SCOPED_TRACE(offered.kind);
        Given(L"new-user-minimal");
        WizardDriver wizard;
        GoOnUntil(wizard, NewUserPassword, GetScenario());
        // Both fields get the same text, so a refusal can only be about the password itself and
        // not about a mismatch.
        if (const auto held = Offer(wizard, {IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD}, offered, refusals))
        {
            EXPECT_EQ(*held, offered.text);
            GoOnToTheEnd(wizard);
            // The field's content alone does not show what the key was made with, so the key is
            // also opened with the text as it was offered.
            EXPECT_TRUE(KeyOpensWith(offered.text));
        }
        else
        {
            wizard.ExpectPage(NewUserPassword);
            EXPECT_EQ(wizard.TextOf(IDC_NEW_PASSWORD), L"") << "a refused password is not kept";
        }
    }
}

TEST_F(HostileFields, ABackupPassphraseIsRefusedInPlainWordsOrKeptOnTheCardAsTyped)
{
    const Refusals refusals{{"empty", Lead(LoadText(IDS_PASSPHRASE_TOO_SHORT))},
                            {"very long", Lead(LoadText(IDS_PASSPHRASE_TOO_LONG))},
                            {"non-Latin", LoadText(IDS_PASSPHRASE_REFUSED)}};
    for (const auto& [kind, text] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        // Twice, to reach the length that a passphrase needs.
        const HostileText offered{kind, text.empty() ? text : text + L' ' + text};
        Given(LoadScenario(L"new-user")
                  .Set(L"choices", L"device", kSmartCard.name)
                  .Set(L"choices", L"features", L"none"));
        WizardDriver wizard;
        GoOnUntil(wizard, SmartCardPassphrase, GetScenario());
        if (const auto held = Offer(wizard, {IDC_NEW_PASSPHRASE, IDC_CONFIRM_PASSPHRASE}, offered, refusals))
        {
            EXPECT_EQ(*held, offered.text);
            GoOnToTheEnd(wizard);
            // The count is asserted, not just expected, because the next line reads the first
            // record and must not do so on an empty list.
            ASSERT_EQ(kSmartCard.Records().size(), 1U);
            // The record is compared by digest: a passphrase that was trimmed, cut or converted on
            // its way to the card would give another one.
            EXPECT_EQ(kSmartCard.Records()[0].digest, DigestOf(offered.text));
        }
        else
        {
            wizard.ExpectPage(SmartCardPassphrase);
        }
    }
}

TEST_F(HostileFields, APinGoesToTheCardAsTyped)
{
    // The card's PIN is the typed one, save the very long one, which no card holds.
    const Refusals refusals{{"empty", LoadText(IDS_PIN_MISSING)}, {"very long", Lead(PlatformText(IDS_WRONG_PIN))}};
    for (const HostileText& offered : kHostileTexts)
    {
        SCOPED_TRACE(offered.kind);
        Scenario scenario = LoadScenario(L"new-user").Set(L"choices", L"device", L"smart-card");
        // The card gets the offered text as its PIN only where it is to be accepted. For the
        // refused kinds it keeps the scenario's own PIN, so the very long text meets a card with a
        // different one and is answered as wrong.
        if (!refusals.contains(offered.kind))
        {
            scenario.Set(L"secrets", L"pin", offered.text);
        }
        Given(scenario.Set(L"choices", L"features", L"none"));
        WizardDriver wizard;
        GoOnUntil(wizard, NewDevicePin, GetScenario());
        if (const auto held = Offer(wizard, {IDC_PIN}, offered, refusals))
        {
            EXPECT_EQ(*held, offered.text);
            GoOnToTheEnd(wizard);
            EXPECT_TRUE(UserHasKey());
        }
        else
        {
            wizard.ExpectPage(NewDevicePin);
        }
    }
}

TEST_F(HostileFields, AResetFileIsWrittenWhereItWasTypedOrRememberedOrItsNameIsRefused)
{
    const std::wstring badPath = Lead(LoadText(IDS_BAD_PATH));
    const Refusals refusals{
        {"empty", LoadText(IDS_RESET_FILE_NAME_MISSING)}, {"very long", badPath}, {"placeholder-like", badPath}};
    // Each name is tried twice: first typed into the field, then put there by the wizard from the
    // remembered location.
    for (const bool remembered : {false, true})
    {
        for (const auto& [kind, name] : kHostileTexts)
        {
            SCOPED_TRACE(kind);
            // The name stands between a fixed folder and the extension, so the empty text gives
            // "C:\standins\.xml". That path is not empty, yet it must be refused as one without a
            // file name.
            std::wstring path = L"C:\\standins\\" + name + L".xml";
            Given(LoadScenario(L"new-user-minimal").Set(L"provider", ProviderKey::PasswordReset, L"1"));
            // In the typed round the left side is true and nothing is written. In the remembered
            // round the location is stored before the wizard is built, so that the page finds it.
            ASSERT_TRUE(!remembered || AccessLastWrittenLocation(LastWritten::PasswordResetFile, path, KEY_WRITE));
            WizardDriver wizard;
            GoOnUntil(wizard, ResetFile, GetScenario());
            if (remembered)
            {
                EXPECT_EQ(wizard.TextOf(IDC_RESET_PATH), path) << "the same place is offered again";
            }
            // In the remembered round no field is passed, so Offer leaves the page's own text
            // alone and just presses Next. Its answer is then an empty string, which is why only
            // its presence is checked below.
            const std::optional<std::wstring> held = remembered
                                                         ? Offer(wizard, {}, {kind, path}, refusals)
                                                         : Offer(wizard, {IDC_RESET_PATH}, {kind, path}, refusals);
            if (held)
            {
                GoOnToTheEnd(wizard);
                EXPECT_TRUE(IsValidResetFile(path));
            }
            else
            {
                wizard.ExpectPage(ResetFile);
                // The front of the path is enough, as a field with a limit may hold only part of a
                // pasted text.
                EXPECT_TRUE(path.starts_with(wizard.TextOf(IDC_RESET_PATH))) << "the field holds what was given";
            }
        }
    }
}

TEST_F(HostileFields, SecureEmailSettingsAreSavedUnderTheNameAsTyped)
{
    const Refusals refusals{{"empty", LoadText(IDS_EMAIL_NAME_MISSING)}};
    for (const HostileText& offered : kHostileTexts)
    {
        SCOPED_TRACE(offered.kind);
        Given(LoadScenario(L"new-user").Set(L"user", L"key", L"password").Set(L"choices", L"features", L"email"));
        WizardDriver wizard;
        GoOnUntil(wizard, EmailSettings, GetScenario());
        // The list's edit field is a window of its own.
        const int nameField = GetDlgCtrlID(GetWindow(wizard.Control(IDC_EMAIL_NAME), GW_CHILD));
        // The identifier of the inner edit window is passed, so Offer types into that window and
        // reads the text back from it, not from the list around it.
        if (const auto held = Offer(wizard, {nameField}, offered, refusals))
        {
            // The field takes 30,000 characters, as all do that set no limit of their own.
            EXPECT_TRUE(offered.text.starts_with(*held) &&
                        held->size() >= std::min<size_t>(offered.text.size(), 30000));
            GoOnToTheEnd(wizard);
            ASSERT_EQ(SavedMailSettings().size(), 1U);
            // The saved entry is compared with what the field held, since a very long name may
            // have been cut there. The comma and space after it show that the name ends at that
            // point and nothing was added.
            EXPECT_TRUE(SavedMailSettings()[0].starts_with(*held + L", "));
        }
        else
        {
            wizard.ExpectPage(EmailSettings);
        }
    }
}

TEST_F(HostileFields, AKeyIsProvenWithThePasswordExactlyAsTyped)
{
    // Made elsewhere, the key may have any password, and the very long one does not fit the field.
    const Refusals refusals{{"empty", LoadText(IDS_PASSWORD_MISSING)}, {"very long", PlatformText(IDS_WRONG_PASSWORD)}};
    for (const HostileText& offered : kHostileTexts)
    {
        SCOPED_TRACE(offered.kind);
        // The scenario's key is given the offered text as its password, so the page accepts the
        // typed text only if it arrives unchanged.
        Given(LoadScenario(L"password-user").Set(L"secrets", L"password", offered.text));
        WizardDriver wizard(L"/PWDReset");
        GoOnUntil(wizard, VerifyPassword, GetScenario());
        // What the field held is not compared here: getting past the proof and writing a valid
        // reset file show that the password matched.
        if (Offer(wizard, {IDC_VERIFY_PASSWORD}, offered, refusals))
        {
            GoOnToTheEnd(wizard);
            EXPECT_TRUE(IsValidResetFile(GetScenario().Section(L"choices").Text(L"reset-file")));
        }
        else
        {
            wizard.ExpectPage(VerifyPassword);
        }
    }
}

TEST_F(HostileFields, ACustomizedProductNameMakesNoFolderOutsideTheUsersDocuments)
{
    std::wstring documents;
    ASSERT_TRUE(CHelper::GetSpecialFolder(documents, CSIDL_PERSONAL));
    // These names would act as a path if used unchanged: steps to the parent, an absolute path, a
    // separator inside the name and the current folder. The hostile texts are added to them below.
    std::vector<std::wstring> names{L"..", L"..\\..", L"..\\..\\windows", L"C:\\standins", L"a\\b", L"."};
    std::ranges::transform(kHostileTexts, std::back_inserter(names), &HostileText::text);
    for (const std::wstring& name : names)
    {
        // These names have no kind to be traced by, so the name itself is shown, cut to 40
        // characters because some are very long.
        SCOPED_TRACE(Narrow(name.substr(0, 40)));
        Given(LoadScenario(L"new-user-minimal").Set(L"provider", ProviderKey::PasswordReset, L"1"));
        // The name is written after the scenario is laid out and before the wizard is built, so
        // that the offered path is made with it.
        WriteRegistry(HKEY_LOCAL_MACHINE, kCustomizationKey, {{L"HV", name}});
        WizardDriver wizard;
        GoOnUntil(wizard, ResetFile, GetScenario());
        const PathParts offered(wizard.TextOf(IDC_RESET_PATH));
        // The added backslash marks the last part of the documents path as a folder, so that it is
        // not split off as a file name.
        EXPECT_TRUE(offered.folder.starts_with(PathParts(documents + L'\\').folder)) << Narrow(offered.Path());
        // The comparison above looks only at how the path begins. "Documents\..\.." would pass it
        // and still lead outside, so steps to the parent or to the same folder are ruled out
        // separately.
        EXPECT_FALSE(Contains(offered.Path(), L"\\..") || Contains(offered.Path(), L"\\.\\")) << Narrow(offered.Path());
    }
}

TEST_F(HostileFields, ASecureDriveIsConfirmedAndReportedUnderItsLabelAsTyped)
{
    // The label is typed into the drive component's own page, and its texts come back from the component.
    const Refusals refusals{{"empty", L"Type a name for the drive"}};
    for (const HostileText& offered : kHostileTexts)
    {
        SCOPED_TRACE(offered.kind);
        Given(L"password-user");
        WizardDriver wizard(L"/CreatePSD");
        GoOnUntil(wizard, SecureDrivePageId(1), GetScenario());
        wizard.Type(DriveControl::Letter, L"T");
        const std::optional<std::wstring> held = Offer(wizard, {DriveControl::Label}, offered, refusals);
        if (!held)
        {
            continue;
        }
        const std::wstring quoted = L"\"" + *held + L"\"";
        wizard.Pass(SecureDrivePageId(3));
        wizard.ExpectPage(ConfirmFeatures);
        // The closing quote and the letter must follow the label directly, so a label that the
        // summary cuts or alters is not found.
        EXPECT_TRUE(Mentions(wizard.TextOf(IDC_CONFIRM_SUMMARY), quoted + L" (T:)"));
        wizard.Pass(ConfirmFeatures);
        wizard.ExpectPage(Finish);
        EXPECT_TRUE(Mentions(wizard.TextOf(IDC_FINISH_SUMMARY), L"Secure drive " + quoted));
        wizard.Finish();
        // The stored value is a list separated by commas with the label in front. It is compared
        // with what the field held, in case the label was cut there.
        EXPECT_EQ(Split(ProviderStore().Read().Text(ProviderKey::Drive(L"T")), L',').front(), *held)
            << "before its marks";
    }
}
