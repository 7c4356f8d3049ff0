/*
 * Checks the dialog in which the user picks, creates, imports, views or requests a certificate for
 * file encryption or mail. OpenDialog plays the wizard up to the page and opens the dialog,
 * AddCertificate adds a row and selects it, and FinishFrom completes the run. A choice in the
 * dialog takes effect only after the confirmation, so the tests read the provider's store or the
 * mail settings at the end.
 */
#include "resource/CertificateDialog.h"
#include "resource/Certificates.h"
#include "standins/common/Certificates.h"
#include "standins/common/ImportWizard.h"
#include "standins/common/Mail.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "tests/support/ListDriver.h"
#include "tests/support/Meanwhile.h"

using enum WizardPageId;

namespace
{
class PickCertificate : public InstalledTest
{
protected:
    PickCertificate() { Given(EfsUser()); }

    static Scenario EfsUser()
    {
        return LoadScenario(L"password-user").Set(L"choices", L"features", L"efs, certificate");
    }

    // The wizard must be at or before the given page, and the dialog is left open. The returned
    // driver reads the list in that dialog.
    [[nodiscard]] ListDriver OpenDialog(WizardDriver& wizard, WizardPageId page) const
    {
        GoOnUntil(wizard, page, GetScenario());
        wizard.Click(IDC_SELECT_CERTIFICATE);
        return {wizard, IDC_CERT_LIST};
    }

    // Presses a button that adds a certificate, and selects that.
    static void AddCertificate(WizardDriver& wizard, const ListDriver& list, int button)
    {
        const Texts before = list.Column(0);
        wizard.Click(button);
        if (button == IDC_CERT_IMPORT)
        {
            // The import opens a wizard of its own, which has to be answered before a new row can
            // appear.
            AnswerImportWizard(IDOK);
        }
        WaitUntil([&] { return list.RowCount() == std::ssize(before) + 1; }, L"the new row");
        // The new row is not selected by itself, and a selection made earlier is lost as well, so
        // the button for using a certificate must be off.
        EXPECT_FALSE(wizard.IsEnabled(IDC_CERT_USE)) << "nothing is picked for the user";
        const Texts after = list.Column(0);
        // The new row is where the two columns first differ. If A, C becomes A, B, C, they part at
        // index 1, and that row is selected. If the row was added at the end, the shorter column
        // runs out first and the index is that of the last row.
        list.Select(static_cast<int>(std::ranges::mismatch(before, after).in2 - after.begin()));
    }

    void FinishFrom(WizardDriver& wizard, WizardPageId page) const
    {
        wizard.Pass(page);
        // The page for file encryption reports that the certificate was replaced, and that message
        // must be answered before the run can go on. The mail page shows none.
        if (page == EfsCertificate)
        {
            wizard.ExpectMessage(LoadText(IDS_EFS_CERTIFICATE_REPLACED));
        }
        GoOnUntil(wizard, Finish, GetScenario());
        wizard.Finish();
        EXPECT_TRUE(LeftNothingOpen());
    }

    static StoredCertificate EncryptsFiles()
    {
        return CertificateFor(ProviderStore().Read(), CertUsage::FileEncryption).value();
    }
};
} // namespace

TEST_F(PickCertificate, TheChosenOneIsAssigned)
{
    WizardDriver wizard;
    const ListDriver list = OpenDialog(wizard, EfsCertificate);
    EXPECT_EQ(list.RowCount(), 5) << "the one for the network is not for files";
    EXPECT_TRUE(wizard.HasFocus(IDC_CERT_LIST));

    // The expired one is listed but cannot be used. After the message the dialog is still open for
    // another choice.
    list.Select(list.RowOf(L"Robin Ashby (expired)"));
    wizard.Click(IDC_CERT_USE);
    wizard.ExpectMessage(LoadText(IDS_CERTIFICATE_NOT_VALID));
    list.Select(list.RowOf(L"Robin Ashby (spare)"));
    wizard.TakePicture(L"dialog");
    // Return in the list has the same effect as the button for using the selected row.
    list.Press(VK_RETURN);
    EXPECT_EQ(EncryptsFiles().Subject(), L"Robin Ashby") << "until the confirmation";

    FinishFrom(wizard, EfsCertificate);
    EXPECT_EQ(EncryptsFiles().Subject(), L"Robin Ashby (spare)");
}

TEST_F(PickCertificate, ACreatedOneIsAssigned)
{
    WizardDriver wizard;
    AddCertificate(wizard, OpenDialog(wizard, EfsCertificate), IDC_CERT_CREATE);
    wizard.Click(IDC_CERT_USE);
    FinishFrom(wizard, EfsCertificate);

    EXPECT_EQ(Calls({L"CertStore.CreateCertificate"}), Texts{L"CertStore.CreateCertificate 1"});
    // The created certificate is recognized by its key length, not by its name.
    EXPECT_EQ(EncryptsFiles().KeyLength(), 2048U);
}

TEST_F(PickCertificate, AnImportedOneIsAssigned)
{
    WizardDriver wizard;
    AddCertificate(wizard, OpenDialog(wizard, EfsCertificate), IDC_CERT_IMPORT);
    wizard.Click(IDC_CERT_USE);
    FinishFrom(wizard, EfsCertificate);

    EXPECT_EQ(Calls({L"Import."}), Texts{L"Import.Run /Modal /EFS"});
    EXPECT_EQ(EncryptsFiles().Subject(), kImportedSubject);
}

TEST_F(PickCertificate, ViewingAndRequestingComeBackToTheDialog)
{
    Given(EfsUser().Set(L"policies", L"EFSCertificateEnrollmentURL", L"http://127.0.0.1:9/"));
    WizardDriver wizard;
    const ListDriver list = OpenDialog(wizard, EfsCertificate);
    const HWND dialog = wizard.Popup();
    const auto closeWhatOpens = [&] {
        // The system's viewer may have no owner, so it is no popup of the wizard.
        std::vector<HWND> others;
        // Takes the visible dialogs of the wizard's process and leaves out the two that are
        // already known. Whatever remains was opened by the last click.
        WaitUntil(
            [&] {
                others = VisibleDialogsOf(GetProcessId(wizard.Process()));
                std::erase(others, wizard.Sheet());
                std::erase(others, dialog);
                return !others.empty();
            },
            L"a window over the dialog");
        // Posted and not sent, so the test does not wait inside the call while the other window
        // closes.
        PostMessageW(others.front(), WM_COMMAND, IDCANCEL, 0);
        WaitUntil([&] { return wizard.Popup() == dialog; }, L"the dialog");
    };
    list.Select(0);
    wizard.Click(IDC_CERT_VIEW);
    closeWhatOpens();

    // Opening the dialog has already read the certificates. With the journal cleared, the check at
    // the end counts only the reading that follows the request.
    ClearJournal();
    wizard.Click(IDC_CERT_REQUEST);
    wizard.ExpectMessage(LoadText(IDS_REQUEST_NOTICE));
    closeWhatOpens();
    wizard.Click(IDC_CERT_CLOSE);
    wizard.ExpectPage(EfsCertificate);
    EXPECT_EQ(Calls({L"CertStore.GetCertificates"}), Texts{L"CertStore.GetCertificates 0x10000"});
}

TEST_F(PickCertificate, ForMailItIsMadeForTheAddress)
{
    Given(LoadScenario(L"password-user").Set(L"choices", L"features", L"email"));
    WizardDriver wizard;
    const ListDriver list = OpenDialog(wizard, EmailCertificate);
    AddCertificate(wizard, list, IDC_CERT_CREATE);
    // The second addition moves the selection, so it is the imported certificate that gets used
    // and not the created one.
    AddCertificate(wizard, list, IDC_CERT_IMPORT);
    wizard.TakePicture(L"dialog");
    wizard.Click(IDC_CERT_USE);
    FinishFrom(wizard, EmailCertificate);

    const Values state = ProviderStore().Read();
    EXPECT_EQ(Calls({L"Import."}), Texts{L"Import.Run /Modal /EMAIL"});
    // Exactly one mail setting must encrypt with the imported certificate. They are compared by
    // thumbprint, which identifies the certificate itself.
    EXPECT_EQ(std::ranges::count(ReadMailSettings(state), CertificateNamed(state, kImportedSubject).thumbprint,
                                 &MailSettings::encrypt),
              1);
}
