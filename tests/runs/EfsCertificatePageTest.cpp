/*
 * Checks what the page for the file encryption certificate says and what the user ends up with:
 * the current certificate is kept, another one is proposed or picked, or a new one is made.
 * GivenCertificates sets up the user and the certificates, GoToPage reads the details view, and
 * FinishRun completes the wizard and reads the outcome from the store. Certificates are described
 * by traits whose dates are relative to now. Further tests cover the links in the view, the
 * selection dialog and a provider that fails.
 */
#include "resource/CertificateDialog.h"
#include "resource/Certificates.h"
#include "standins/common/Certificates.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "tests/support/ListDriver.h"

using enum WizardPageId;

namespace
{
class EfsCertificatePage : public InstalledTest
{
protected:
    // A user with just these certificates, who wants encrypted files.
    void GivenCertificates(const Values& certificates)
    {
        Scenario scenario = LoadScenario(L"new-user");
        // A new user would have no key; setting one lets the run be about certificates. The two
        // features bring the wizard to the page under test.
        scenario.Set(L"user", L"key", L"password").Set(L"choices", L"features", L"efs, certificate");
        for (const auto& [subject, traits] : certificates)
        {
            scenario.Set(L"certificates", subject, traits);
        }
        Given(scenario);
    }

    // Answers what the details view says.
    std::wstring GoToPage(WizardDriver& wizard) const
    {
        GoOnUntil(wizard, EfsCertificate, GetScenario());
        return wizard.TextOf(IDC_CERTIFICATE_DETAILS);
    }

    // Answers the certificate that the user has afterwards.
    StoredCertificate FinishRun(WizardDriver& wizard) const
    {
        GoOnUntil(wizard, Finish, GetScenario());
        wizard.Finish();
        EXPECT_TRUE(LeftNothingOpen());
        const Values state = ProviderStore().Read();
        // Throws when there is no current certificate, which fails the test.
        StoredCertificate current = CertificateFor(state, CertUsage::Current).value();
        // The certificate for file encryption is stored apart from the current one, and the two
        // must agree after a run.
        EXPECT_EQ(state.Text(ProviderKey::CertificateFor(CertUsage::FileEncryption)), current.thumbprint);
        return current;
    }

    static std::wstring Thumbprint(const std::wstring& subject)
    {
        // Looks in the store at the time of the call, so the certificates must have been set up
        // before.
        return CertificateNamed(ProviderStore().Read(), subject).thumbprint;
    }

    static void Press(WizardDriver& wizard, int id, UINT key)
    {
        // Posted to the control itself, wherever the focus is; Settle lets the wizard handle it
        // before the test goes on.
        PostMessageW(wizard.Control(id), WM_KEYDOWN, key, 1);
        wizard.Settle();
    }

    // Closes the view of the certificate, which must be the one that was opened last.
    static void ExpectViewer(WizardDriver& wizard, const std::wstring& subject)
    {
        // The wizard's own window counts as a dialog too, so a view is open only when there are at
        // least two, and the first one listed is taken.
        const auto findViewer = [&] {
            const std::vector<HWND> dialogs = VisibleDialogsOf(GetProcessId(wizard.Process()));
            return dialogs.size() > 1 ? dialogs.front() : nullptr;
        };
        WaitUntil([&] { return findViewer() != nullptr; }, L"the certificate's view");
        SavePicture(findViewer(), L"viewer");
        PostClick(GetDlgItem(findViewer(), IDOK));
        WaitUntil([&] { return !findViewer(); }, L"the view to close");
        // The view being gone does not yet mean that the wizard takes input again, so this waits
        // for that as well.
        wizard.WaitForTurn();
        EXPECT_EQ(Calls({L"Certificate.Display"}).back(), L"Certificate.Display " + subject);
    }
};
} // namespace

TEST_F(EfsCertificatePage, AValidOneIsKeptThoughAnotherLastsLonger)
{
    // The current one has 100 days left and the other 200; lasting longer is no reason for a
    // replacement.
    GivenCertificates({{L"mine", L"efs, to 100, current, encrypts"}, {L"longer", L"efs, to 200"}});
    WizardDriver wizard;
    const std::wstring details = GoToPage(wizard);
    EXPECT_TRUE(Mentions(details, Thumbprint(L"mine")));
    EXPECT_TRUE(Mentions(details, LoadText(IDS_WILL_KEEP_CERTIFICATE)));
    wizard.Pass(EfsCertificate);
    EXPECT_EQ(FinishRun(wizard).Subject(), L"mine");
    EXPECT_EQ(Calls({L"CertStore.CreateCertificate"}), Texts{});
}

TEST_F(EfsCertificatePage, AFirstOneIsCreatedWithTheKeyLengthChosenLast)
{
    GivenCertificates({{L"for mail", L"email"}});
    WizardDriver wizard;
    EXPECT_TRUE(Mentions(GoToPage(wizard), LoadText(IDS_WILL_MAKE_CERTIFICATE)));
    EXPECT_EQ(wizard.TextOf(IDC_KEY_LENGTH), FormatText(IDS_KEY_LENGTH, 2048));

    // The policy changes while the page is open, so it must be looked up when the user goes on.
    // With 2 the page refuses, with 1 it lets the user pass.
    SetPolicy(L"EFSCertificateTypes", 2);
    wizard.Pass(EfsCertificate);
    wizard.ExpectMessage(LoadText(IDS_SELF_SIGNED_FORBIDDEN));
    SetPolicy(L"EFSCertificateTypes", 1);
    wizard.Pass(EfsCertificate);
    wizard.Back();
    // One step up from the 2048 shown before leads to 1024, the length expected at the end.
    Press(wizard, IDC_KEY_LENGTH, VK_UP);
    wizard.Pass(EfsCertificate);

    EXPECT_EQ(FinishRun(wizard).KeyLength(), 1024U);
    // The page was passed twice but only one certificate was made, so passing the page does not
    // create one yet.
    EXPECT_EQ(Calls({L"CertStore.CreateCertificate"}), Texts{L"CertStore.CreateCertificate 0"});
}

// As after a forced re-initialization, which takes the keys of the old certificates with the old user key.
TEST_F(EfsCertificatePage, OneWithoutItsKeyIsNotProposed)
{
    GivenCertificates({{L"lost", L"efs, to 300, no-key"}});
    WizardDriver wizard;
    const std::wstring details = GoToPage(wizard);
    EXPECT_FALSE(Mentions(details, Thumbprint(L"lost")));
    EXPECT_TRUE(Mentions(details, LoadText(IDS_WILL_MAKE_CERTIFICATE)));
    wizard.Pass(EfsCertificate);
    EXPECT_NE(FinishRun(wizard).Subject(), L"lost");
}

TEST_F(EfsCertificatePage, OneThatIsPickedAfterBackIsNotReplacedByANewOne)
{
    // With 5 days left, the current certificate is treated as due for renewal. The other has only
    // 3, so it is not proposed and a new one would be made, unless the user picks it.
    GivenCertificates({{L"mine", L"efs, to 5, current, encrypts"}, {L"other", L"efs, to 3"}});
    WizardDriver wizard;
    const std::wstring details = GoToPage(wizard);
    EXPECT_TRUE(Mentions(details, FormatText(IDS_STATUS_EXPIRES_IN, 5)));
    EXPECT_TRUE(Mentions(details, LoadText(IDS_WILL_MAKE_CERTIFICATE)));
    wizard.Pass(EfsCertificate);
    wizard.ExpectMessage(LoadText(IDS_EFS_CERTIFICATE_REPLACED));
    wizard.Back();

    const std::wstring question = LoadText(IDS_CERTIFICATE_EXPIRING_QUESTION);
    wizard.Click(IDC_SELECT_CERTIFICATE);
    const ListDriver list(wizard, IDC_CERT_LIST);
    list.Select(list.RowOf(L"other"));
    wizard.Click(IDC_CERT_USE);
    wizard.ExpectMessage(question, IDYES);
    // The pick is asked about again whenever the page is passed: No stays on the page, which the
    // second pass relies on, and Yes goes on.
    for (const int answer : {IDNO, IDYES})
    {
        wizard.Pass(EfsCertificate);
        wizard.ExpectMessage(LoadText(IDS_EFS_CERTIFICATE_REPLACED));
        wizard.ExpectMessage(question, answer);
    }
    EXPECT_EQ(FinishRun(wizard).Subject(), L"other");
}

TEST_F(EfsCertificatePage, ClosingTheDialogLeavesTheReplacementAsItWas)
{
    GivenCertificates({{L"mine", L"efs, from -400, to -2, current, encrypts"}, {L"other", L"efs, to 300"}});
    WizardDriver wizard;
    const std::wstring other = Thumbprint(L"other");
    EXPECT_TRUE(Mentions(GoToPage(wizard), other));
    wizard.Click(IDC_SELECT_CERTIFICATE);
    // Closing without Use is no choice, so the proposal made before the dialog opened must still
    // stand.
    wizard.Click(IDC_CERT_CLOSE);
    const std::wstring details = wizard.TextOf(IDC_CERTIFICATE_DETAILS);
    EXPECT_TRUE(Mentions(details, LoadText(IDS_WILL_USE_CERTIFICATE)) && Mentions(details, other));

    wizard.Pass(EfsCertificate);
    wizard.ExpectMessage(LoadText(IDS_EFS_CERTIFICATE_REPLACED));
    EXPECT_EQ(FinishRun(wizard).Subject(), L"other");
}

// As from a provider whose clock is wrong, which calls each of them valid, or for one whose dates cannot be read, which
// the certificate dialog refuses.
TEST_F(EfsCertificatePage, OneOutsideItsDatesIsNeitherKeptNorProposed)
{
    // Nothing fails yet: only the cases that hold this fault arm it. It then lasts for the whole
    // run, since the dates are read more than once.
    const Fault unreadable{.call = L"Certificate.ValidFromDate stale", .fromThenOn = true};
    // The judged trait is the day on which the provider checks the dates. Day -30 lies between
    // -400 and -2, so the provider finds that certificate valid though it ended two days ago; day
    // 3 lies between 2 and 300, though that one starts only in two days. The wizard has to compare
    // the dates with today itself.
    const struct
    {
        const wchar_t* traits;
        bool isCurrent;
        std::optional<Fault> fault{};
        // Also expected for a certificate that is not valid yet, as in the second case.
        UINT status = IDS_STATUS_EXPIRED;
    } cases[] = {
        {L"efs, from -400, to -2, judged -30, current, encrypts", true},
        {L"efs, from 2, to 300, judged 3, current, encrypts", true},
        {L"efs, from -400, to -2, judged -30", false},
        {L"efs, from 2, to 300, judged 3", false},
        {L"efs, to 300, current, encrypts", true, unreadable, IDS_STATUS_UNUSABLE},
        {L"efs, to 300", false, unreadable, IDS_STATUS_UNUSABLE},
    };
    for (const auto& [traits, isCurrent, fault, status] : cases)
    {
        SCOPED_TRACE(Format(L"%s%s", traits, fault ? L", dates unreadable" : L""));
        GivenCertificates({{L"stale", traits}});
        if (fault)
        {
            fault->Arm();
        }
        WizardDriver wizard;
        const std::wstring details = GoToPage(wizard);
        // The view names the certificate only if it is the current one; as a mere candidate it
        // must not appear, and neither must its status.
        EXPECT_EQ(Mentions(details, Thumbprint(L"stale")), isCurrent);
        EXPECT_EQ(Mentions(details, LoadText(status)), isCurrent);
        EXPECT_TRUE(Mentions(details, LoadText(IDS_WILL_MAKE_CERTIFICATE)));
        wizard.TakePicture(isCurrent ? L"current-outside-its-dates" : L"proposal-outside-its-dates");
        wizard.Pass(EfsCertificate);
        // Only a current certificate can be replaced, so without one no message comes.
        if (isCurrent)
        {
            wizard.ExpectMessage(LoadText(IDS_EFS_CERTIFICATE_REPLACED));
        }
        EXPECT_NE(FinishRun(wizard).Subject(), L"stale");
    }
}

// As when the provider answers a list that it does not have.
TEST_F(EfsCertificatePage, ACurrentListWithoutCertificatesIsNoCertificate)
{
    GivenCertificates({{L"mine", L"efs, to 100, current, encrypts"}});
    // The call for the current list reports success but brings no certificates. The page then
    // shows none as current, yet still finds the same one among the candidates and proposes it.
    Fault{.call = L"CertStore.GetCertificates 0x1", .fromThenOn = true, .result = S_OK}.Arm();
    WizardDriver wizard;
    const std::wstring details = GoToPage(wizard);
    EXPECT_TRUE(Mentions(details, LoadText(IDS_STATUS_NO_CERTIFICATE)));
    EXPECT_TRUE(Mentions(details, Thumbprint(L"mine")));
    wizard.Pass(EfsCertificate);
    EXPECT_EQ(FinishRun(wizard).Subject(), L"mine");
}

TEST_F(EfsCertificatePage, LinksOpenByKeyboardAndMouse)
{
    // The current certificate lacks its key, so another is proposed and the view holds two links,
    // one for each.
    GivenCertificates({{L"mine", L"efs, no-key, current, encrypts"}, {L"longer", L"efs, to 900"}});
    WizardDriver wizard;
    EXPECT_TRUE(Mentions(GoToPage(wizard), LoadText(IDS_STATUS_KEY_MISSING_HINT)));
    const HWND view = wizard.Control(IDC_CERTIFICATE_DETAILS);

    // With TRUE as the last argument the message takes a window handle, so the focus moves
    // straight to the view.
    PostMessageW(wizard.Sheet(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(view), TRUE);
    wizard.Settle();
    // Enter opens the link that has the focus and Tab moves on: from the first link to the second,
    // and from there out of the view to the button.
    for (const wchar_t* subject : {L"mine", L"longer"})
    {
        ASSERT_TRUE(wizard.HasFocus(IDC_CERTIFICATE_DETAILS));
        wizard.ExpectPage(EfsCertificate);
        Press(wizard, IDC_CERTIFICATE_DETAILS, VK_RETURN);
        ExpectViewer(wizard, subject);
        Press(wizard, IDC_CERTIFICATE_DETAILS, VK_TAB);
    }
    EXPECT_TRUE(wizard.HasFocus(IDC_SELECT_CERTIFICATE));

    // Down the middle of the view, the first thing that answers a click is the current certificate's link.
    RECT client;
    GetClientRect(view, &client);
    const size_t opened = Calls({L"Certificate.Display"}).size();
    // Clicks every 6 pixels downwards, as the link's position is not known. An open view disables
    // the wizard's window, which ends the loop before a second link can be hit.
    for (int y = 0; y < client.bottom && IsWindowEnabled(GetParent(view)); y += 6)
    {
        PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, y));
        PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(client.right / 2, y));
        wizard.Settle();
    }
    ExpectViewer(wizard, L"mine");
    // Exactly one more than before, so the clicks opened a single view.
    EXPECT_EQ(Calls({L"Certificate.Display"}).size(), opened + 1);

    wizard.Pass(EfsCertificate);
    wizard.ExpectMessage(LoadText(IDS_EFS_CERTIFICATE_REPLACED));
    EXPECT_EQ(FinishRun(wizard).Subject(), L"longer");
}

TEST_F(EfsCertificatePage, WhatCannotBeReadEndsTheRunAndChangesNothing)
{
    GivenCertificates({{L"mine", L"efs, to 5, current, encrypts"}});
    // Each call fails in a run of its own, and the user is not set up again in between, because a
    // failed run must leave everything as it was.
    for (const wchar_t* call :
         {L"CertStore.GetCertificates 0x1", L"CertOps.GetCertificateProperty 6", L"CertStore.GetCertificates 0x10000"})
    {
        Fault{.call = call, .fromThenOn = true, .result = NTE_BAD_KEYSET}.Arm();
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_FALSE(report.Succeeded());
        EXPECT_TRUE(Mentions(report.summary, TextOfCode(NTE_BAD_KEYSET)));
    }
    // Entries are matched by part of their text, so these two cover calls such as
    // CertStore.CreateCertificate.
    EXPECT_EQ(Calls({L"CertStore.Set", L"CertStore.Create"}), Texts{});
}
