/*
 * Plays the wizard's secure e-mail pages from prepared scenarios, then checks what the user is
 * told and what the mail service and the provider's store hold afterwards. A test hands a scenario
 * to StartAt, which writes it, arms a fault if one is given and walks a new wizard to the wanted
 * page; the other helpers work on that wizard. Confirm ends a run that should succeed, while
 * ConfirmFailing arms a fault on the confirmation page and leaves the finish page open. The wizard
 * is shared through m_wizard, so one run is open at a time, and a new StartAt ends the life of the
 * reference that the last one returned.
 */
#include "resource/SecureEmail.h"
#include "resource/CertificateDialog.h"
#include "resource/Certificates.h"
#include "resource/Finish.h"
#include "standins/common/Certificates.h"
#include "standins/common/Devices.h"
#include "standins/common/Drives.h"
#include "tests/support/Autopilot.h"
#include "tests/support/ListDriver.h"
#include "tests/support/MailState.h"

using enum WizardPageId;

namespace
{
Scenario UserWithoutMail()
{
    return LoadScenario(L"new-user").Set(L"user", L"key", L"password");
}

class SecureEmail : public InstalledTest
{
protected:
    // Starts a run with secure e-mail as its only feature, and goes to the page.
    WizardDriver& StartAt(WizardPageId page, Scenario scenario = MailUser(), const std::optional<Fault>& fault = {},
                          const wchar_t* features = L"email")
    {
        // The wizard of an earlier round has to be gone before the new scenario is written, or it
        // would still run on state that changes beneath it.
        m_wizard.reset();
        Given(scenario.Set(L"choices", L"features", features));
        if (fault)
        {
            // Armed once the scenario is in place but before the wizard exists, so that the fault
            // can strike while the first pages load, as when the list reads its certificates.
            fault->Arm();
        }
        GoOnUntil(m_wizard.emplace(), page, GetScenario());
        return *m_wizard;
    }

    // Leaves the list page without checking what follows, because that depends on the row and the
    // action: the settings page, the certificate page at once if there is nothing to ask, or the
    // question before a deletion.
    void Choose(int action, const std::wstring& cell, int column = 0)
    {
        const ListDriver list(*m_wizard, IDC_EMAIL_LIST);
        list.Select(list.RowOf(cell, column));
        m_wizard->SetChecked(action);
        m_wizard->Pass(EmailSettingsList);
    }

    void ChooseSettings(int action, const std::wstring& name)
    {
        Choose(action, LoadText(IDS_EMAIL_KIND_SETTINGS) + name, 1);
    }

    // The list's edit field is a window of its own.
    void TypeName(const std::wstring& name)
    {
        const HWND field = GetWindow(m_wizard->Control(IDC_EMAIL_NAME), GW_CHILD);
        // Type goes by control ID, and IDC_EMAIL_NAME is the ID of the combo box around the field,
        // so the field's own ID is asked for.
        m_wizard->Type(GetDlgCtrlID(field), name);
    }

    // Expects the certificate page before it looks at the text, so a wizard that stopped elsewhere
    // is reported as that. The answer can also be compared with false, for a text that must not be
    // there.
    [[nodiscard]] testing::AssertionResult Shows(const std::wstring& text)
    {
        m_wizard->ExpectPage(EmailCertificate);
        return Mentions(m_wizard->TextOf(IDC_CERTIFICATE_DETAILS), text);
    }

    // Ends a run that should succeed, from the confirmation page to the closed wizard. What the
    // run saved is to be checked after this, and LeftNothingOpen has to wait until the wizard has
    // finished.
    void Confirm()
    {
        m_wizard->Pass(ConfirmFeatures);
        m_wizard->ExpectPage(Finish);
        EXPECT_TRUE(Mentions(m_wizard->TextOf(IDC_FINISH_SUMMARY), LoadText(IDS_DONE_SECURE_EMAIL)));
        m_wizard->Finish();
        EXPECT_TRUE(LeftNothingOpen());
    }

    static StoredCertificate Stored(const std::wstring& subject)
    {
        // The store is read anew at each call, so after Confirm this also finds a certificate that
        // the run has just made, whose subject is the address.
        return CertificateNamed(ProviderStore().Read(), subject);
    }

    // What the e-mail part of a run has to do, which decides the provider calls it makes and so
    // the faults it can meet. The enumeration is unscoped, so that a story can be streamed into a
    // trace as its number.
    enum Story
    {
        RenewAddress,  // the certificate of an address expired, and a new one is made
        ReplaceInUse,  // that of the default settings expired, and the spare one takes its place
        FirstSettings, // with a new certificate
    };

    // Plays the e-mail pages of the story, and the rest of the way to the confirmation page.
    void GoToConfirmation(Story story, const wchar_t* features)
    {
        const std::wstring expired = L"email, from -400, to -5, address ";
        // The certificate of the user's own is offered to one who has an old one.
        const auto withChoices = [&](Scenario scenario) {
            if (Mentions(features, L"certificate"))
            {
                scenario.Set(L"certificates", L"Old", L"efs, from -400, to -35, current, encrypts")
                    .Set(L"settings", L"CertOwnItem", L"1");
            }
            // The return type is deduced as a value, so the caller gets a Scenario of its own and
            // nothing refers to the parameter once the lambda ends.
            return scenario.Set(L"choices", L"device", kSmartCard.name).Set(L"choices", L"proof", L"passphrase");
        };
        const auto startWithExpired = [&](const wchar_t* subject, const wchar_t* address) {
            // The subject is that of a certificate which MailUser's mail already uses, so the row
            // chosen afterwards is one whose certificate has expired.
            StartAt(EmailSettingsList, withChoices(MailUser().Set(L"certificates", subject, expired + address)), {},
                    features);
        };
        switch (story)
        {
        case RenewAddress:
            startWithExpired(L"Club", L"treasurer@club.example");
            Choose(IDC_EMAIL_CHANGE, L"treasurer@club.example");
            m_wizard->Pass(EmailSettings);
            // Nothing else fits this address, so the plan is a new certificate, and the story
            // reaches Mail.CreateCertificate.
            EXPECT_TRUE(Shows(LoadText(IDS_WILL_MAKE_CERTIFICATE)));
            break;
        case ReplaceInUse:
            startWithExpired(L"Office", L"robin@example.com");
            ChooseSettings(IDC_EMAIL_CHANGE, L"Office");
            m_wizard->Pass(EmailSettings);
            // The thumbprint proves that the existing Spare is taken, so this story assigns a
            // certificate without making one.
            EXPECT_TRUE(Shows(Stored(L"Spare").thumbprint));
            break;
        case FirstSettings:
            StartAt(EmailSettings, withChoices(UserWithoutMail()), {}, features);
            m_wizard->Pass(EmailSettings);
            break;
        }
        // Each of the stories has left the wizard on the certificate page by now, so this one step
        // serves them all.
        m_wizard->Next();
        // A certificate of the user's own replaces the current one, which the user is told on its page.
        if (Mentions(features, L"certificate"))
        {
            GoOnUntil(*m_wizard, EfsCertificate, GetScenario());
            m_wizard->Next();
            // The message comes up on leaving the page and has to be answered before GoOnUntil can
            // go on.
            m_wizard->ExpectMessage(LoadText(IDS_EFS_CERTIFICATE_REPLACED));
        }
        GoOnUntil(*m_wizard, ConfirmFeatures, GetScenario());
    }

    // Confirms with the fault armed, and answers the finish page's summary, which names e-mail as failed.
    std::wstring ConfirmFailing(const Fault& fault)
    {
        // Takes over the call and its duration but sets the result itself, so that the reason in
        // the summary can be compared with the text of a known code. It is armed only here, since
        // the pages before the confirmation could otherwise meet the fault first.
        Fault{.call = fault.call, .fromThenOn = fault.fromThenOn, .result = E_ACCESSDENIED}.Arm();
        m_wizard->Pass(ConfirmFeatures);
        m_wizard->ExpectPage(Finish);
        // Without this, a fault whose call is never made would go unnoticed, and a failure of
        // another origin could pass for the expected one.
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_EQ(m_wizard->TextOf(IDC_FINISH_TITLE), LoadText(IDS_FINISH_FAILED_TITLE));
        const std::wstring summary = m_wizard->TextOf(IDC_FINISH_SUMMARY);
        EXPECT_TRUE(Mentions(summary, LoadText(IDS_FEATURE_FAILED) + kLineBreak + LoadText(IDS_DONE_SECURE_EMAIL)));
        EXPECT_TRUE(Mentions(summary, LoadText(IDS_FAILURE_REASON) + TextOfCode(E_ACCESSDENIED)));
        return summary;
    }

    // The summary lists the feature as set up, before the failure, or else as not set up, after it.
    [[nodiscard]] static testing::AssertionResult TellsOf(const std::wstring& summary, WizardFeature feature, bool kept)
    {
        using enum WizardFeature;
        // The text of a feature that was set up. A feature other than the first three counts as
        // the encrypted folder.
        const std::wstring line = feature == EnhancedAuth     ? FormatText(IDS_DEVICE_LINE, kSmartCard.displayName)
                                  : feature == SecureDrive    ? L"\u2022 Secure drive"
                                  : feature == OwnCertificate ? LoadText(IDS_DONE_OWN_CERTIFICATE)
                                                              : LoadText(IDS_DONE_ENCRYPTED_FOLDER);
        // Looks for the feature's own line if it should be kept, and otherwise for the heading
        // above what was not set up.
        const size_t at = summary.find(kept ? line : LoadText(IDS_FEATURES_NOT_SET_UP));
        const size_t failure = summary.find(LoadText(IDS_FEATURE_FAILED));
        // The order of the two finds tells the cases apart. With the failure at 80, a kept
        // feature's line at 20 gives 20 < 80, which agrees with kept, while the heading of an
        // undone one at 200 gives false, which agrees with not kept. A text that is missing fails
        // either way.
        if (at == std::wstring::npos || (at < failure) != kept)
        {
            return testing::AssertionFailure() << Narrow(summary);
        }
        // The device and the drive have texts of their own for not being set up, while the
        // certificate and the folder are listed with the same line as when they succeed.
        const std::wstring notSetUp = feature == EnhancedAuth  ? LoadText(IDS_FAILED_DEVICE)
                                      : feature == SecureDrive ? LoadText(IDS_FAILED_SECURE_DRIVE)
                                                               : line;
        // The search starts at the heading, so that the same line further up cannot count as not
        // set up.
        return kept || summary.find(notSetUp, at) != std::wstring::npos
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << Narrow(summary);
    }

    // Optional, because a wizard starts running when it is made, and StartAt has to write the
    // scenario before that.
    std::optional<WizardDriver> m_wizard;
};

} // namespace

TEST_F(SecureEmail, FirstSettingsGetANameAndANewCertificate)
{
    WizardDriver& wizard = StartAt(EmailSettings, UserWithoutMail());
    EXPECT_TRUE(Mentions(wizard.TextOf(IDC_EMAIL_BY_NAME), L"(robin@example.com)"));
    EXPECT_EQ(wizard.TextOf(IDC_EMAIL_NAME), LoadText(IDS_EMAIL_DEFAULT_NAME));

    // Only default settings are published, and the choice comes back with that mark.
    wizard.SetChecked(IDC_EMAIL_PUBLISH);
    wizard.SetChecked(IDC_EMAIL_DEFAULT, false);
    EXPECT_FALSE(wizard.IsChecked(IDC_EMAIL_PUBLISH) || wizard.IsEnabled(IDC_EMAIL_PUBLISH));
    EXPECT_TRUE(wizard.IsVisible(IDC_EMAIL_PUBLISH_ICON));
    wizard.TakePicture(L"not-default");
    wizard.SetChecked(IDC_EMAIL_DEFAULT);
    EXPECT_TRUE(wizard.IsChecked(IDC_EMAIL_PUBLISH) && !wizard.IsVisible(IDC_EMAIL_PUBLISH_ICON));

    TypeName(L"");
    // An empty name is refused with a message and the wizard stays on the page, so the next name
    // can be typed at once.
    wizard.Next();
    wizard.ExpectMessage(LoadText(IDS_EMAIL_NAME_MISSING));
    TypeName(L"Home");
    wizard.Pass(EmailSettings);
    EXPECT_TRUE(Shows(LoadText(IDS_WILL_MAKE_CERTIFICATE)));
    // The index counts from zero, so this takes the second length, which the stored certificate
    // below shows to be 2048 bits.
    Ask(wizard.Control(IDC_KEY_LENGTH), CB_SETCURSEL, 1);
    wizard.Next();
    Confirm();

    EXPECT_EQ(SavedMailSettings(), Texts{L"Home, robin@example.com, robin@example.com, robin@example.com, 5"});
    EXPECT_EQ(Stored(L"robin@example.com").KeyLength(), 2048U);
    // The filters are beginnings of call names. Mail.Release is among them though no such call is
    // expected: first settings have no earlier certificate to release. Saving comes last, once
    // both assignments are made.
    EXPECT_EQ(Calls({L"Mail.Create", L"Mail.Assign", L"Mail.Release", L"Mail.Save"}),
              (Texts{L"Mail.CreateCertificate 0x101", L"Mail.AssignCertificate 1", L"Mail.AssignCertificate 2",
                     L"Mail.SaveSettings"}));
}

TEST_F(SecureEmail, AnAddressIsCheckedAndNotPublishedAgainstThePolicy)
{
    WizardDriver& wizard = StartAt(
        EmailSettings, UserWithoutMail().Set(L"mail", L"address", L"").Set(L"policies", L"PublishToGalDisabled", L"1"));
    EXPECT_FALSE(wizard.IsEnabled(IDC_EMAIL_BY_NAME) || wizard.IsVisible(IDC_EMAIL_PUBLISH));
    // 29,998 letters and the two characters of @b make 30,000, a length that has to be refused
    // with the ordinary message. It is pasted in one go rather than typed.
    wizard.Paste(IDC_EMAIL_ADDRESS, std::wstring(29'998, L'a') + L"@b");
    wizard.Next();
    wizard.ExpectMessage(LoadText(IDS_EMAIL_BAD_ADDRESS));
    wizard.Type(IDC_EMAIL_ADDRESS, L"r.ashby@home.example");
    wizard.Pass(EmailSettings);
    wizard.Pass(EmailCertificate);
    Confirm();

    EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), Texts{L"r.ashby@home.example"});
    // An address without named settings ends with the assignment: nothing is saved, and the second
    // assignment that publishing brings in the test above is absent.
    EXPECT_EQ(Calls({L"Mail.Create", L"Mail.Assign", L"Mail.Save"}),
              (Texts{L"Mail.CreateCertificate 0x0", L"Mail.AssignCertificate 1"}));
}

TEST_F(SecureEmail, NewSettingsTakeOverTheNameAndCertificateOfOnesWithoutAnAddress)
{
    WizardDriver& wizard = StartAt(EmailSettingsList, MailUser().Set(L"mail-settings", L"Old", L", Spare, Spare"));
    wizard.Pass(EmailSettingsList);
    // Of all the settings that exist, only one name is offered here.
    EXPECT_EQ(Ask(wizard.Control(IDC_EMAIL_NAME), CB_GETCOUNT), 1);
    TypeName(L"Old");
    EXPECT_EQ(wizard.TextOf(IDC_EMAIL_NAME_HINT), LoadText(IDS_EMAIL_NAME_KNOWN));
    wizard.Pass(EmailSettings);
    EXPECT_TRUE(Shows(LoadText(IDS_EMAIL_FOREIGN_SETTINGS_HINT)));
    wizard.Next();
    Confirm();
    // The existing entry gains the address and keeps Spare for both uses, so neither a second
    // entry nor a new certificate comes of it.
    EXPECT_EQ(SavedMailSettings().back(), L"Old, robin@example.com, Spare, Spare, 5");
}

// Of the certificates for the address, Older has expired like the current one and Partial cannot
// sign, which leaves Spare. Its address is partly in capitals, so the comparison must not depend
// on case.
TEST_F(SecureEmail, AnExpiredCertificateIsReplacedByAFitOne)
{
    const std::wstring expired = L"email, address robin@example.com, from -400, to -5";
    WizardDriver& wizard = StartAt(
        EmailSettingsList, MailUser()
                               .Set(L"certificates", L"Office", expired)
                               .Set(L"certificates", L"Older", expired)
                               .Set(L"certificates", L"Partial", L"email, address robin@example.com, no-signing")
                               .Set(L"certificates", L"Spare", L"email, address ROBIN@example.com"));
    ChooseSettings(IDC_EMAIL_CHANGE, L"Office");
    EXPECT_EQ(wizard.TextOf(IDC_EMAIL_NAME), L"Office");
    // Settings that are the default and published stay so: both boxes are checked, and the user
    // cannot clear them.
    for (const int id : {IDC_EMAIL_DEFAULT, IDC_EMAIL_PUBLISH})
    {
        EXPECT_TRUE(wizard.IsChecked(id) && !wizard.IsEnabled(id));
    }
    TypeName(L"Old"); // which other settings are called too
    wizard.Pass(EmailSettings);
    // The page shows the state of the current certificate and the thumbprint of its replacement
    // together.
    EXPECT_TRUE(Shows(LoadText(IDS_STATUS_EXPIRED)) && Shows(Stored(L"Spare").thumbprint));
    wizard.Next();
    Confirm();

    EXPECT_EQ(SavedMailSettings().front(), L"Old, robin@example.com, Spare, Spare, 5");
    EXPECT_EQ(MailSubjects(MailUsage::Publish), Texts{L"Spare"});
}

// As from a provider whose clock is wrong, which calls them valid.
// Dates that cannot be read count as none that allow its use, as in the certificate dialog.
TEST_F(SecureEmail, ACertificateOutsideItsDatesIsNeitherKeptNorProposed)
{
    // The present is 0 on this scale, and judged is the moment at which the provider believes
    // itself to be. At -30 it lies between -400 and -5, so the provider calls the certificate
    // valid although it ended at -5.
    const std::wstring ended = L"from -400, to -5, judged -30";
    // The same the other way round: 3 lies between 2 and 300, while at 0 the certificate has not
    // begun.
    const std::wstring early = L"from 2, to 300, judged 3";
    const std::wstring valid = L"from -10, to 300";
    // The fault names Office alone and lasts, so each read of that date fails while those of Club
    // and Spare succeed.
    const std::optional<Fault> unreadable = Fault{.call = L"Certificate.ValidFromDate Office", .fromThenOn = true};
    const struct
    {
        std::wstring office, spare;
        std::optional<Fault> fault;
        // The text in the list, the state on the certificate page and the plan below it. The list
        // is checked on Club's row, the other two on Office, which is why the unreadable case
        // expects a valid entry beside an unusable state.
        UINT listed, shown, plan;
        std::wstring saved;
    } cases[] = {
        {ended, L"", {}, IDS_EMAIL_CERTIFICATE_EXPIRED, IDS_STATUS_EXPIRED, IDS_WILL_USE_CERTIFICATE, L"Spare, Spare"},
        {early,
         L"",
         {},
         IDS_EMAIL_CERTIFICATE_NOT_YET_VALID,
         IDS_STATUS_EXPIRED,
         IDS_WILL_USE_CERTIFICATE,
         L"Spare, Spare"},
        {ended,
         early,
         {},
         IDS_EMAIL_CERTIFICATE_EXPIRED,
         IDS_STATUS_EXPIRED,
         IDS_WILL_MAKE_CERTIFICATE,
         L"robin@example.com, robin@example.com"},
        {valid, L"", unreadable, IDS_EMAIL_CERTIFICATE_VALID, IDS_STATUS_UNUSABLE, IDS_WILL_USE_CERTIFICATE,
         L"Spare, Spare"},
    };
    for (const auto& [office, spare, fault, listed, shown, plan, saved] : cases)
    {
        SCOPED_TRACE(office + L" / " + spare + (fault ? L" / unreadable" : L""));
        WizardDriver& wizard =
            StartAt(EmailSettingsList,
                    MailUser()
                        .Set(L"certificates", L"Office", L"email, address robin@example.com, " + office)
                        .Set(L"certificates", L"Spare", L"email, address robin@example.com, " + spare)
                        .Set(L"certificates", L"Club", L"email, address treasurer@club.example, " + office),
                    fault);
        const ListDriver list(wizard, IDC_EMAIL_LIST);
        EXPECT_EQ(list.Text(list.RowOf(L"treasurer@club.example"), 2), LoadText(listed));
        if (listed == IDS_EMAIL_CERTIFICATE_NOT_YET_VALID)
        {
            wizard.TakePicture(L"list-not-yet-valid");
        }
        ChooseSettings(IDC_EMAIL_CHANGE, L"Office");
        wizard.Pass(EmailSettings);
        EXPECT_TRUE(Shows(LoadText(shown)) && Shows(LoadText(plan)));
        // Compared in both directions: when Spare is outside its dates too, its thumbprint must
        // not appear, since a new certificate is planned.
        EXPECT_EQ(Shows(Stored(L"Spare").thumbprint), plan == IDS_WILL_USE_CERTIFICATE);
        wizard.TakePicture(plan == IDS_WILL_USE_CERTIFICATE ? L"current-outside-its-dates"
                                                            : L"both-outside-their-dates");
        wizard.Next();
        Confirm();
        // The saved pair follows the plan: Spare twice where it was proposed, or the address
        // twice, as the subject of the certificate that was made.
        EXPECT_EQ(SavedMailSettings().front(), L"Office, robin@example.com, " + saved + L", 5");
    }
}

TEST_F(SecureEmail, AValidCertificateStaysUnlessAnotherIsPicked)
{
    // With the Office settings taken out, the address stands in the list for itself and can be
    // chosen by column 0.
    WizardDriver& wizard = StartAt(EmailSettingsList, MailUser().Set(L"mail-settings", L"Office", L""));
    Choose(IDC_EMAIL_CHANGE, L"robin@example.com");
    EXPECT_TRUE(Shows(LoadText(IDS_WILL_KEEP_CERTIFICATE))) << "it is published, so there is nothing to ask first";

    wizard.Click(IDC_SELECT_CERTIFICATE);
    // The dialog's list exists only while the dialog is open, so its driver is made after the
    // click.
    const ListDriver certificates(wizard, IDC_CERT_LIST);
    EXPECT_EQ(certificates.RowCount(), 2);
    certificates.Select(certificates.RowOf(L"Spare"));
    wizard.Click(IDC_CERT_USE);
    EXPECT_TRUE(Shows(Stored(L"Spare").thumbprint));
    wizard.Next();
    Confirm();
    // Spare stands where Office was, and the certificates of the other addresses are untouched.
    EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), (Texts{L"Club", L"DEAD", L"Shared", L"Spare"}));
}

TEST_F(SecureEmail, TheDialogChangesTheReplacementOnlyForAFitCertificate)
{
    WizardDriver& wizard = StartAt(
        EmailSettingsList, MailUser()
                               .Set(L"certificates", L"Office", L"email, address robin@example.com, no-key")
                               .Set(L"certificates", L"Partial", L"email, address robin@example.com, no-signing"));
    ChooseSettings(IDC_EMAIL_CHANGE, L"Office");
    wizard.Pass(EmailSettings);
    const std::wstring spare = Stored(L"Spare").thumbprint;
    EXPECT_TRUE(Shows(LoadText(IDS_WILL_USE_CERTIFICATE)) && Shows(spare));

    wizard.Click(IDC_SELECT_CERTIFICATE);
    // Closing the dialog without a choice must leave the proposal as it was, and not fall back to
    // the current certificate.
    wizard.Click(IDC_CERT_CLOSE);
    EXPECT_TRUE(Shows(LoadText(IDS_WILL_USE_CERTIFICATE)) && Shows(spare));

    // Each is refused for its own reason: Office has no key and is not valid at all, while Partial
    // is valid but cannot sign, which e-mail needs.
    const std::pair<const wchar_t*, UINT> unfit[] = {{L"Office", IDS_CERTIFICATE_NOT_VALID},
                                                     {L"Partial", IDS_EMAIL_CERTIFICATE_UNFIT}};
    for (const auto& [subject, reason] : unfit)
    {
        wizard.Click(IDC_SELECT_CERTIFICATE);
        const ListDriver certificates(wizard, IDC_CERT_LIST);
        certificates.Select(certificates.RowOf(subject));
        wizard.Click(IDC_CERT_USE);
        wizard.ExpectMessage(LoadText(reason));
        EXPECT_TRUE(Shows(LoadText(IDS_WILL_USE_CERTIFICATE)) && Shows(spare));
    }
    wizard.Next();
    Confirm();
    EXPECT_EQ(SavedMailSettings().front(), L"Office, robin@example.com, Spare, Spare, 5");
}

TEST_F(SecureEmail, ACertificateThatCannotBeReadHidesOnlyItsOwnRow)
{
    WizardDriver& wizard = StartAt(EmailSettingsList, MailUser(), Fault{.call = L"Certificate.Thumbprint Club"});
    const ListDriver list(wizard, IDC_EMAIL_LIST);
    EXPECT_EQ(list.Column(0), (Texts{L"robin@example.com", L"team@example.com", L"team@example.com",
                                     LoadText(IDS_EMAIL_ADDRESS_UNKNOWN)}));
    Choose(IDC_EMAIL_CHANGE, LoadText(IDS_EMAIL_ADDRESS_UNKNOWN));
    wizard.Type(IDC_EMAIL_ADDRESS, L"x@y.example");
    wizard.Pass(EmailSettings);
    wizard.Pass(EmailCertificate);
    Confirm();
    // Club is still assigned, so its row was hidden and nothing was taken away. The new
    // certificate has replaced the one whose address was unknown.
    EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), (Texts{L"Club", L"Office", L"Shared", L"x@y.example"}));
}

TEST_F(SecureEmail, TheListTellsACertificatesStateInAnyTypeOfNumber)
{
    // The provider may answer with a number in any of these variant types, so the state must come
    // out the same whether it is signed, unsigned or 16 bits wide.
    for (const VARTYPE type : {VT_I4, VT_UI4, VT_I2})
    {
        SCOPED_TRACE(type);
        WizardDriver& wizard =
            StartAt(EmailSettingsList, MailUser().Set(L"provider", ProviderKey::NumberType, std::to_wstring(type)));
        const ListDriver list(wizard, IDC_EMAIL_LIST);
        EXPECT_EQ(list.Text(list.RowOf(L"treasurer@club.example"), 2), LoadText(IDS_EMAIL_CERTIFICATE_VALID));
    }
}

// Not knowing whether it is published, the wizard asks the user.
TEST_F(SecureEmail, AFailingReadOfThePublishedCertificatesEndsNothing)
{
    WizardDriver& wizard =
        StartAt(EmailSettingsList, MailUser(),
                Fault{.call = L"Mail.GetProperty 0x2", .fromThenOn = true, .result = E_ACCESSDENIED});
    Choose(IDC_EMAIL_CHANGE, L"treasurer@club.example");
    // The settings page with this box appears because the read failed.
    wizard.SetChecked(IDC_EMAIL_PUBLISH);
    wizard.Pass(EmailSettings);
    EXPECT_TRUE(Shows(LoadText(IDS_WILL_KEEP_CERTIFICATE)));
    wizard.Next();
    Confirm();
    // Club has joined Office, so the user's answer was carried out although the earlier state
    // could not be read.
    EXPECT_EQ(MailSubjects(MailUsage::Publish), (Texts{L"Club", L"Office"}));
}

TEST_F(SecureEmail, AMissingCertificateIsReplacedOnceItsAddressIsTold)
{
    WizardDriver& wizard = StartAt(EmailSettingsList);
    Choose(IDC_EMAIL_CHANGE, L"treasurer@club.example");
    EXPECT_EQ(wizard.TextOf(IDC_EMAIL_ADDRESS), L"treasurer@club.example");
    // The certificate in use names its address, so neither the address nor the choice of one by
    // name can be changed. The row with an unknown address below has to be given one instead.
    EXPECT_FALSE(wizard.IsEnabled(IDC_EMAIL_ADDRESS) || wizard.IsEnabled(IDC_EMAIL_BY_NAME));
    wizard.Back();

    Choose(IDC_EMAIL_CHANGE, LoadText(IDS_EMAIL_ADDRESS_UNKNOWN));
    wizard.Type(IDC_EMAIL_ADDRESS, L"x@y.example");
    wizard.Pass(EmailSettings);
    EXPECT_TRUE(Shows(LoadText(IDS_STATUS_NOT_FOUND)) && Shows(L"DEAD"));
    wizard.Next();
    Confirm();
    // DEAD, the certificate that was not found, has given its place to the new one.
    EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), (Texts{L"Club", L"Office", L"Shared", L"x@y.example"}));
}

TEST_F(SecureEmail, SettingsAreDeletedOnlyAfterSayingYes)
{
    WizardDriver& wizard = StartAt(EmailSettingsList);
    ChooseSettings(IDC_EMAIL_DELETE, L"Sales");
    // Saying no keeps the wizard on the list page with Sales still selected, and the rest of the
    // test builds on that.
    wizard.ExpectMessage(LoadText(IDS_EMAIL_DELETE_QUESTION), IDNO);

    // A click beside the rows does not take the selection away.
    const ListDriver list(wizard, IDC_EMAIL_LIST);
    // Taken before the clicks, as the value that has to come back.
    const int selected = list.SelectedRow();
    for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
    {
        RECT client{};
        GetClientRect(wizard.Control(IDC_EMAIL_LIST), &client);
        // The point is in the bottom left corner of the client area, whose bottom edge is
        // exclusive, hence the 1 taken off. Posting queues both messages, so the release is
        // already waiting while the list handles the press.
        PostMessageW(wizard.Control(IDC_EMAIL_LIST), message, 0, MAKELPARAM(1, client.bottom - 1));
    }
    wizard.Settle();
    // The selection may return some time after the click, so it is waited for rather than checked
    // once.
    WaitUntil([&] { return list.SelectedRow() == selected; }, L"the selection to come back");

    wizard.Pass(EmailSettingsList);
    wizard.ExpectMessage(LoadText(IDS_EMAIL_DELETE_QUESTION), IDYES);
    Confirm();
    EXPECT_EQ(SavedMailSettings(), (Texts{L"Office, robin@example.com, Office, Office, 5", L"Old, , Office, Office, 4",
                                          L"Support, team@example.com, Shared, Shared, 4"}));
    // Deleting settings removes their entry alone; the certificates stay assigned to the mail.
    EXPECT_EQ(Calls({L"Mail.Release"}), Texts());
}

TEST_F(SecureEmail, AFailureIsToldAndChangesNothing)
{
    // Each round writes the scenario afresh, so what one failure leaves cannot reach the next. The
    // calls range from reading the settings and the user to saving at the end.
    for (const wchar_t* call :
         {L"MailSettings.GetEnumerator", L"User.GetPropertyItem 17", L"Mail.GetProperty 0x10000", L"Mail.SaveSettings"})
    {
        SCOPED_TRACE(Narrow(call));
        Given(MailUser().Set(L"choices", L"features", L"email"));
        // Read before the fault is armed, so that this read cannot use it up.
        const Texts before = SavedMailSettings();
        Fault{.call = call, .result = E_ACCESSDENIED}.Arm();
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_FALSE(report.Succeeded());
        EXPECT_TRUE(Mentions(report.summary, TextOfCode(E_ACCESSDENIED)));
        EXPECT_EQ(SavedMailSettings(), before);
        EXPECT_TRUE(LeftNothingOpen());
    }
}

// Whichever step of the e-mail work fails, the e-mail is kept as it was. So is the work of a feature beside it, unless
// the provider holds a part of the e-mail work that only the rollback of all takes back. An existing certificate that
// e-mail took up, and one that it made, it takes back itself. A release that fails once the settings are saved is no
// failure.
class FailedEmailStep : public SecureEmail, public testing::WithParamInterface<const wchar_t*>
{
};

TEST_P(FailedEmailStep, LeavesTheEmailAsItWasAloneOrBesideAnotherFeature)
{
    const wchar_t* const features = GetParam();
    const bool halfWay = true;
    const struct
    {
        Story story;
        Fault fault;
        bool halfWay = false;
    } cases[] = {
        {RenewAddress, {.call = L"Mail.CreateCertificate"}},
        {RenewAddress, {.call = L"Mail.AssignCertificate 1"}},
        {RenewAddress, {.call = L"Mail.ReleaseCertificate"}},
        // Nor can the certificate that it made be taken back.
        {RenewAddress, {.call = L"Mail.ReleaseCertificate", .fromThenOn = true}, halfWay},
        {ReplaceInUse, {.call = L"Mail.AssignCertificate 1"}},
        {ReplaceInUse, {.call = L"Mail.SaveSettings"}},
        {FirstSettings, {.call = L"Mail.SaveSettings"}},
    };

    // The string_view makes this a comparison of text; two plain pointers would be compared as
    // addresses.
    const bool beside = features != std::wstring_view(L"email");
    for (const auto& [story, fault, isHalfWay] : cases)
    {
        SCOPED_TRACE(testing::Message() << Narrow(features) << ", story " << story << ", " << Narrow(fault.call)
                                        << (isHalfWay ? " from then on" : ""));
        GoToConfirmation(story, features);
        // Taken on the confirmation page, with the scenario written and nothing yet carried out.
        const Texts before = KeptMail();
        const std::wstring summary = ConfirmFailing(fault);
        if (beside && story == RenewAddress && !isHalfWay && fault.call == L"Mail.CreateCertificate")
        {
            m_wizard->TakePicture(L"email-failed-beside-folder");
        }
        if (beside && isHalfWay)
        {
            m_wizard->TakePicture(L"email-failed-half-way-beside-folder");
        }
        m_wizard->Finish();
        EXPECT_EQ(KeptMail(), before);
        // A certificate for file encryption in the store stands for the folder having been set up.
        // It must be there only if the folder was chosen and e-mail could take back its own part.
        const bool folderKept = CertificateFor(ProviderStore().Read(), CertUsage::FileEncryption).has_value();
        EXPECT_EQ(folderKept, beside && !isHalfWay);
        if (beside)
        {
            EXPECT_TRUE(TellsOf(summary, WizardFeature::EncryptedFolder, folderKept));
        }
        EXPECT_TRUE(LeftNothingOpen());
    }

    // The settings have been saved with their new certificate, and the old one stays in use for nothing.
    SCOPED_TRACE(Narrow(features));
    // In this story the old certificate is released after the save, so a failing release comes too
    // late to undo anything and Confirm expects success.
    GoToConfirmation(ReplaceInUse, features);
    Fault{.call = L"Mail.ReleaseCertificate", .fromThenOn = true}.Arm();
    Confirm();
    // Shows that the release was tried; otherwise the run would also succeed if it had been left
    // out.
    EXPECT_TRUE(Fault::WasMet());
    EXPECT_EQ(SavedMailSettings().front(), L"Office, robin@example.com, Spare, Spare, 5");
    // Both are assigned: Spare, which the settings now use, and Office, whose release failed.
    EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), (Texts{L"Club", L"DEAD", L"Office", L"Shared", L"Spare"}));
}
// Alone and beside the folder, the cases take long enough to run apart.
INSTANTIATE_TEST_SUITE_P(SecureEmail, FailedEmailStep, testing::Values(L"email", L"email, efs"),
                         [](const auto& features) { return features.index == 0 ? "Alone" : "BesideTheFolder"; });

// Beside e-mail that fails, a device, a drive and a certificate of the user's own are kept with all that they need
// when e-mail could take back its own part, and are undone everywhere when only a rollback could.
TEST_F(SecureEmail, AFeatureBesideItsFailureIsKeptWholeOrUndoneEverywhere)
{
    using enum WizardFeature;
    const bool halfWay = true;
    // ReplaceInUse and FirstSettings reach the save with an assignment that can still be released,
    // so the feature beside them is expected to stay.
    const Fault saveRefused{.call = L"Mail.SaveSettings"};
    // Refuses the release in the step and again in the taking back, which makes these the half-way
    // cases.
    const Fault takeBackRefused{.call = L"Mail.ReleaseCertificate", .fromThenOn = true};
    const struct
    {
        const wchar_t* features;
        WizardFeature beside;
        Story story;
        Fault fault;
        bool halfWay = false;
    } cases[] = {
        {L"email, device", EnhancedAuth, ReplaceInUse, saveRefused},
        {L"email, device", EnhancedAuth, RenewAddress, takeBackRefused, halfWay},
        {L"email, drive", SecureDrive, ReplaceInUse, saveRefused},
        {L"email, drive", SecureDrive, RenewAddress, takeBackRefused, halfWay},
        {L"email, certificate", OwnCertificate, FirstSettings, saveRefused},
    };
    for (const auto& [features, beside, story, fault, isHalfWay] : cases)
    {
        SCOPED_TRACE(testing::Message() << Narrow(features) << ", story " << story << (isHalfWay ? ", half-way" : ""));
        GoToConfirmation(story, features);
        const Texts mail = KeptMail();
        // The state before confirming, with which new drives and a changed certificate are
        // compared afterwards.
        const Values before = ProviderStore().Read();
        const std::vector<DeviceRecord> records = kSmartCard.Records();
        const std::wstring summary = ConfirmFailing(fault);
        if (isHalfWay && beside == SecureDrive)
        {
            m_wizard->TakePicture(L"drive-left-behind");
        }
        m_wizard->Finish();
        EXPECT_EQ(KeptMail(), mail);
        EXPECT_TRUE(TellsOf(summary, beside, !isHalfWay));

        const Values state = ProviderStore().Read();
        const std::wstring current = ProviderKey::CertificateFor(CertUsage::Current);
        switch (beside)
        {
        case EnhancedAuth:
            // A kept device adds one record, and an undone one leaves the count as it was.
            EXPECT_EQ(kSmartCard.Records().size(), records.size() + (isHalfWay ? 0 : 1));
            EXPECT_EQ(IsUsersDeviceAtHand(state), !isHalfWay);
            // The password opens the key again only after the rollback; with the device kept, it
            // no longer does.
            EXPECT_EQ(KeyOpensWith(Password()), isHalfWay);
            break;
        case SecureDrive:
            // The component has no way to remove a drive, so one that stays is told of.
            EXPECT_EQ(ListDrives(state).size(), ListDrives(before).size() + 1);
            EXPECT_EQ(state.contains(current), !isHalfWay) << "the drive's certificate";
            // The name is worked out by comparing the drives before and after, and the summary
            // must give it only when the drive was left behind.
            EXPECT_EQ(Mentions(summary, FormatText(IDS_LEFT_SECURE_DRIVE, NameOfNewDrive(before, state))), isHalfWay);
            break;
        default:
            // The scenario already had a current certificate, so its presence would prove nothing;
            // it must be another one.
            EXPECT_NE(state.Text(current), before.Text(current));
            break;
        }
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(SecureEmail, WithoutTheComponentTheClientsOwnProgramsAreStarted)
{
    // An existing program for one client and a missing one for the other let a start succeed and
    // fail in the same run. With the program put in for %s, the first command is cmd.exe with /c
    // echo started>, which writes the trace file.
    const std::wstring shell = L"C:\\windows\\system32\\cmd.exe";
    const std::wstring trace = L"C:\\standins\\client.txt";
    const std::wstring missing = L"C:\\missing.exe /register";
    WizardDriver& wizard =
        StartAt(EmailSettings, UserWithoutMail()
                                   .Set(L"provider", L"components", L"")
                                   .Set(L"settings", L"C_MrvTPMCSP_OutlookXP_Mod", shell)
                                   .Set(L"settings", L"C_MrvTPMCSP_OutlookXP_Cmd", L"%s /c echo started>" + trace)
                                   .Set(L"settings", L"C_MrvTPMCryptoki_Netscape_Mod", shell)
                                   .Set(L"settings", L"C_MrvTPMCryptoki_Netscape_Cmd", missing));
    EXPECT_FALSE(wizard.IsEnabled(IDC_EMAIL_OUTLOOK_EXPRESS));
    wizard.Click(IDC_EMAIL_NETSCAPE);
    // This command has no %s, so the message gives it as it stands. The page stays usable, as the
    // next click shows.
    wizard.ExpectMessage(FormatText(IDS_COMMAND_FAILED, missing));
    wizard.Click(IDC_EMAIL_OUTLOOK);
    // The program runs in a process of its own, so the file can appear after the click has
    // returned.
    WaitUntil([&] { return PathFileExistsW(trace.c_str()); }, L"the client's program");

    wizard.Pass(EmailSettings);
    // Finish follows the settings page directly, with no confirmation, and no mail call is made in
    // the whole run.
    wizard.Finish();
    EXPECT_EQ(Calls({L"Mail"}), Texts());
}
