/*
 * Plays the wizard as a user would, with the choices and secrets of a scenario. PlayWizard works
 * in turns: it waits until the wizard wants something, answers a pop-up or else fills in the page
 * and presses Next, and notes what it saw in a RunReport. GoOnUntil takes the same steps but stops
 * at a given page and leaves the wizard open. Limits on turns and on visits to a page keep a
 * wizard that gets nowhere from being played for ever.
 */
#include "tests/support/Autopilot.h"

#include "base/CustString.h"
#include "resource/DeviceChoice.h"
#include "resource/Devices.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/ResetFile.h"
#include "resource/Secrets.h"
#include "resource/SecureDrive.h"
#include "resource/SecureEmail.h"
#include "resource/UserKey.h"
#include "standins/common/Devices.h"
#include "standins/common/Drives.h"
#include "tests/support/Installation.h"
#include "tests/support/ListDriver.h"
#include "toolkit/PropertySheet.h"

#include <algorithm>

namespace
{
// A page is played on three visits, returns to it included. The fourth makes PlayPage cancel the
// wizard and makes GoOnUntil give up.
constexpr int kMostTriesPerPage = 3;
// A pop-up takes a turn as well as a page.
constexpr int kMostTurns = 200;

// device = password, smart-card or biometric. Without it, the user keeps what the page has selected.
void ChooseDevice(WizardDriver& wizard, const std::wstring& name)
{
    if (!name.empty())
    {
        const ListDriver list(wizard, IDC_DEVICE_LIST);
        const std::wstring row = name == L"password" ? LoadText(IDS_PASSWORD_METHOD) : Device::Named(name).displayName;
        // Asked before selecting, since a device that is not offered is a possible outcome.
        // Cancelling may raise a question, which a later turn answers.
        if (std::ranges::count(list.Column(0), row) == 0)
        {
            wizard.Cancel(); // this user will have no other
            return;
        }
        list.Select(list.RowOf(row));
    }
}

// A path, or "none". Without a choice, the place that is offered will do.
void ChooseResetFile(WizardDriver& wizard, const std::wstring& choice)
{
    // An empty choice is not "none": it ticks the box and keeps the path on offer. "none" clears
    // the box, and anything else is typed as the path.
    wizard.SetChecked(IDC_RESET_WANTED, choice != L"none");
    if (!choice.empty() && choice != L"none")
    {
        wizard.Type(IDC_RESET_PATH, choice);
    }
}

// Passes over a field that the wizard has filled in itself.
void TypeInto(WizardDriver& wizard, std::initializer_list<int> fields, const std::wstring& text)
{
    for (const int field : fields)
    {
        // A disabled field is the sign that the wizard has filled it in.
        if (wizard.IsEnabled(field))
        {
            wizard.Type(field, text);
        }
    }
}

// A drive is in use while the user has files open on it.
void CloseFilesOnDrives()
{
    ProviderStore().Update([](Values& state) {
        for (const std::wstring& letter : ListDrives(state))
        {
            SetDriveMark(state, letter, DriveMark::InUse, false);
        }
    });
}

void AnswerPopup(WizardDriver& wizard, HWND popup, const Scenario& scenario, RunReport& report)
{
    const bool isMessage = IsMessageBox(popup);
    // A visible Yes button is what tells a question from a plain message.
    const bool isQuestion = isMessage && IsWindowVisible(GetDlgItem(popup, IDYES));
    if (isMessage)
    {
        report.messages.push_back(MessageBoxText(popup));
        const std::wstring inUse = LoadText(IDS_DRIVE_IN_USE);
        // The drive is not known here, so just the text in front of %s is compared. Without a %s,
        // find gives npos and substr the whole text.
        if (scenario.Section(L"choices").Text(L"close-files") == L"yes" &&
            report.messages.back().starts_with(inUse.substr(0, inUse.find(L"%s"))))
        {
            // This must happen before the message is answered, so that the wizard finds the drives
            // free when it goes on.
            CloseFilesOnDrives();
        }
    }
    if (isQuestion)
    {
        // A question is in both lists: its text was added to messages above.
        report.questions.push_back(report.messages.back());
    }
    // The picture has to be taken first, because the answer closes the pop-up.
    wizard.TakePicture(L"message");
    // A pop-up that is no message box is cancelled, a question gets Yes and a message OK.
    wizard.Answer(popup, !isMessage ? IDCANCEL : isQuestion ? IDYES : IDOK);
}

// [choices] features = a list of these names, or "none". Without it the wizard's proposal stands.
void ChooseFeatures(WizardDriver& wizard, const Scenario& scenario)
{
    const std::map<std::wstring, std::wstring> names{{LoadText(IDS_FEATURE_SECURE_EMAIL), L"email"},
                                                     {LoadText(IDS_FEATURE_OWN_CERTIFICATE), L"certificate"},
                                                     {LoadText(IDS_FEATURE_ENCRYPTED_FOLDER), L"efs"},
                                                     {LoadText(IDS_FEATURE_SECURE_DRIVE), L"drive"},
                                                     {LoadText(IDS_FEATURE_ENHANCED_AUTH), L"device"}};
    const std::vector<std::wstring> wanted = scenario.Section(L"choices").List(L"features");
    const ListDriver list(wizard, IDC_FEATURE_LIST);
    // An empty list changes nothing, while "none" matches no name and so clears the rows it comes
    // to. Ticking a row can raise a pop-up; the loop then stops, and the page is filled in again
    // on a later turn.
    for (int row = 0; !wanted.empty() && row < list.RowCount() && !wizard.Popup(); ++row)
    {
        // at throws for a caption that is not in the map, so a new feature needs an entry above.
        list.SetChecked(row, std::ranges::count(wanted, names.at(list.Text(row))) != 0);
    }
}

// The control is missing when its module could not be started.
void TouchReader(WizardDriver& wizard)
{
    if (std::ranges::count(DescendantsOf(wizard.Sheet()), kFingerButton, GetDlgCtrlID) != 0)
    {
        wizard.Click(kFingerButton);
        // The touch can have three outcomes: the wizard ends, it shows a pop-up, or it enables
        // Next. Waiting for Next alone would hang on the other two.
        WaitUntil([&] { return wizard.HasEnded() || wizard.Popup() || wizard.IsEnabled(CPropertySheet::kNextButton); },
                  L"the reader's answer");
    }
}

void PlayPage(WizardDriver& wizard, WizardPageId page, const Scenario& scenario, RunReport& report)
{
    report.pages.push_back(page);
    // The visit has just been added, so this is true from the fourth one on.
    const bool isStuck = std::ranges::count(report.pages, page) > kMostTriesPerPage;
    if (page == WizardPageId::Finish)
    {
        wizard.ExpectPage(page);
        // The texts are read before the click, which closes the wizard and its windows.
        report.title = wizard.TextOf(IDC_FINISH_TITLE);
        report.summary = wizard.TextOf(IDC_FINISH_SUMMARY);
        wizard.Click(CPropertySheet::kFinishButton);
        return;
    }
    if (isStuck)
    {
        wizard.Cancel();
        return;
    }

    FillInPage(wizard, page, scenario);
    if (page == WizardPageId::ConfirmUserKey || page == WizardPageId::ConfirmFeatures)
    {
        // Read after the page is filled in and before it is left. A hidden notice is noted as
        // empty, so its leftover text is not taken for something the user saw.
        report.confirmations.push_back(
            {page, wizard.TextOf(IDC_CONFIRM_SUMMARY),
             wizard.IsVisible(IDC_CONFIRM_NOTICE) ? wizard.TextOf(IDC_CONFIRM_NOTICE) : L""});
    }
    // Filling in the page may have raised a pop-up, ended the wizard or left Next disabled. Next
    // is then not pressed, and the page appears in pages but not in passed.
    wizard.WaitForTurn();
    // Straight from the sheet: asking through the driver would wait for the turn once more.
    if (!wizard.HasEnded() && !wizard.Popup() && wizard.CurrentPage() == page &&
        IsWindowEnabled(GetDlgItem(wizard.Sheet(), CPropertySheet::kNextButton)))
    {
        wizard.Pass(page);
        report.passed.push_back(page);
    }
}
} // namespace

// Fills in the page without pressing Next, so a test can also call it to change a choice and then
// go its own way. Pages not named here are left as they are.
void FillInPage(WizardDriver& wizard, WizardPageId page, const Scenario& scenario)
{
    using enum WizardPageId;
    switch (page)
    {
    case NewUserDevice:
    case ChangeDevice:
        ChooseDevice(wizard, scenario.Section(L"choices").Text(L"device"));
        break;
    case FeatureDecision:
    case DeviceDecision:
        if (scenario.Section(L"choices").Text(L"proof") == L"passphrase")
        {
            wizard.SetChecked(IDC_PROVE_BY_PASSPHRASE);
        }
        break;
    case NewDevicePin:
    case ResetPin:
    case BackupPin:
    case FeaturePin:
    case SyncPin:
    case ChangePin:
        wizard.Type(IDC_PIN, scenario.Secret(L"pin"));
        break;
    case NewDeviceEnrollment:
    case ResetEnrollment:
    case BackupEnrollment:
    case FeatureEnrollment:
    case SyncEnrollment:
    case ChangeEnrollment:
        TouchReader(wizard);
        break;
    case NewUserPassword:
    case ChangedPassword:
        wizard.Type(IDC_NEW_PASSWORD, scenario.Secret(L"password"));
        wizard.Type(IDC_CONFIRM_PASSWORD, scenario.Secret(L"password"));
        break;
    case SmartCardPassphrase:
    case DevicePassphrase:
        // The wizard may have filled these fields in already, and typing into a disabled field
        // would fail.
        TypeInto(wizard, {IDC_NEW_PASSPHRASE, IDC_CONFIRM_PASSPHRASE}, scenario.Secret(L"passphrase"));
        break;
    case ResetPassphrase:
    case BackupPassphrase:
    case FeaturePassphrase:
    case SyncPassphrase:
        // The choice called passphrase names the secret to type. With the value new-passphrase,
        // for example, the secret of that name is used; without a choice it is the secret called
        // passphrase.
        wizard.Type(IDC_VERIFY_PASSPHRASE,
                    scenario.Secret(scenario.Section(L"choices").Text(L"passphrase", L"passphrase")));
        break;
    case PasswordToSmartCard:
    case PasswordToDevice:
        TypeInto(wizard, {IDC_TO_DEVICE_PASSWORD}, scenario.Secret(L"password"));
        TypeInto(wizard, {IDC_TO_DEVICE_PASSPHRASE, IDC_TO_DEVICE_CONFIRMATION}, scenario.Secret(L"passphrase"));
        break;
    case SmartCardToPassword:
    case DeviceToPassword:
        TypeInto(wizard, {IDC_TO_PASSWORD_PASSPHRASE}, scenario.Secret(L"passphrase"));
        TypeInto(wizard, {IDC_TO_PASSWORD_PASSWORD, IDC_TO_PASSWORD_CONFIRMATION}, scenario.Secret(L"password"));
        break;
    case ResetFile:
        ChooseResetFile(wizard, scenario.Section(L"choices").Text(L"reset-file"));
        break;
    case VerifyPassword:
        wizard.Type(IDC_VERIFY_PASSWORD, scenario.Secret(L"password"));
        break;
    case EmailSettings:
        // Without [choices] email-address, the proposed name stands.
        if (!scenario.Section(L"choices").Text(L"email-address").empty())
        {
            wizard.SetChecked(IDC_EMAIL_BY_ADDRESS);
            wizard.Type(IDC_EMAIL_ADDRESS, scenario.Section(L"choices").Text(L"email-address"));
        }
        break;
    case Features:
        ChooseFeatures(wizard, scenario);
        break;
    default:
        break;
    }
}

void GoOnUntil(WizardDriver& wizard, WizardPageId goal, const Scenario& scenario)
{
    // Serves here just to count the visits to a page; it is not handed back.
    RunReport report;
    for (int turn = 0; turn < kMostTurns; ++turn)
    {
        wizard.WaitForTurn();
        const std::optional<WizardPageId> page = wizard.CurrentPage();
        // Asked before anything is filled in, so the goal page is left untouched for the test.
        if (page == goal)
        {
            return;
        }
        // Just questions are answered on the way. A plain message is not expected here and ends
        // the loop, as does arriving at the finish page when that is not the goal.
        if (const HWND popup = wizard.Popup(); popup && IsWindowVisible(GetDlgItem(popup, IDYES)))
        {
            AnswerPopup(wizard, popup, scenario, report);
        }
        else if (!popup && page && page != WizardPageId::Finish &&
                 std::ranges::count(report.pages, page) < kMostTriesPerPage)
        {
            PlayPage(wizard, *page, scenario, report);
        }
        else
        {
            break;
        }
    }
    // Reached when the goal was not, so this check makes the test fail.
    wizard.ExpectPage(goal);
}

Scenario LoadScenario(const std::wstring& name, std::initializer_list<ScenarioValue> values)
{
    Scenario scenario = LoadScenario(name);
    for (const auto& [section, what, value] : values)
    {
        // Set after loading, so these values take the place of those that the named scenario has.
        scenario.Set(section, what, value);
    }
    return scenario;
}

bool RunReport::Succeeded() const
{
    // The exit code alone is not enough. An empty title means that the finish page was not seen,
    // and two of its titles tell of a full or partial failure.
    return exitCode == 0 && !title.empty() && title != LoadText(IDS_FINISH_FAILED_TITLE) &&
           title != LoadText(IDS_FINISH_PARTLY_TITLE);
}

RunReport PlayWizard(const Scenario& scenario, const std::wstring& switches, const std::function<void()>& before)
{
    WizardDriver wizard(switches, Hands::Mouse, before);
    return PlayWizard(wizard, scenario);
}

RunReport PlayWizard(WizardDriver& wizard, const Scenario& scenario)
{
    RunReport report;
    for (int turn = 0; turn < kMostTurns; ++turn)
    {
        wizard.WaitForTurn();
        if (wizard.HasEnded())
        {
            break;
        }
        // A pop-up comes before the page, which cannot be used while one is open. If there is
        // neither, the turn passes and the loop waits again.
        if (const HWND popup = wizard.Popup())
        {
            AnswerPopup(wizard, popup, scenario, report);
        }
        else if (const auto page = wizard.CurrentPage())
        {
            PlayPage(wizard, *page, scenario, report);
        }
    }
    // Also reached when the turns have run out with the wizard still open.
    report.exitCode = wizard.WaitForExit();
    return report;
}
