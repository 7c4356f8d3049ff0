/*
 * Works the wizard and the certificate dialog by keyboard and checks that they reach their end.
 * The runs come from a table: for each row the scenario is laid out, a driver in keyboard mode
 * plays the wizard through it, and the report must show success. The dialog is modal and blocks
 * the test, so its keys are sent by a helper that waits until the window is visible. Those keys go
 * to whatever window has the focus, so their order matters.
 */
#include "certificates/HvCertificateDialog.h"
#include "resource/CertificateDialog.h"
#include "standins/common/Devices.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "tests/support/Meanwhile.h"

namespace
{
// The values are set on top of the named scenario. The list only refers to its elements, which
// last as long as the static table; a row built in a function and returned would refer to elements
// that are gone.
struct KindOfRun
{
    const wchar_t* name;
    const wchar_t* scenario;
    const wchar_t* switches;
    std::initializer_list<ScenarioValue> values;
    bool emptyCard = false; // a backup needs a card that does not yet hold the key
};

// Each kind of run, worked with the keyboard alone.
const KindOfRun kRuns[] = {
    {L"new user with a password",
     L"new-user",
     L"",
     {{L"choices", L"device", L"password"}, {L"choices", L"features", L"none"}}},
    {L"new user with a smart card",
     L"new-user",
     L"",
     {{L"choices", L"device", L"smart-card"}, {L"choices", L"features", L"none"}}},
    {L"new user with a fingerprint",
     L"new-user",
     L"",
     {{L"choices", L"device", L"biometric"}, {L"choices", L"features", L"none"}}},
    {L"features",
     L"new-user",
     L"",
     {{L"choices", L"device", L"password"}, {L"choices", L"features", L"email, efs, drive, certificate"}}},
    {L"forced", L"new-user-minimal", L"/ForceInit", {{L"secrets", L"old", L"Old-Key-1"}, {L"user", L"key", L"old"}}},
    {L"password reset", L"password-user", L"/PWDReset", {}},
    {L"synchronization", L"smart-card-user", L"/SyncSecret", {{L"user", L"pending", L"new-device"}}},
    {L"backup token", L"smart-card-user", L"/BackupAuthToken", {}, true},
    {L"secure drive", L"password-user", L"/CreatePSD", {}},
    {L"e-mail", L"password-user", L"/CfgFeatures", {{L"choices", L"features", L"email"}}},
};

class Keyboard : public InstalledTest
{
protected:
    // A key as the dialog's own loop would take it, with the focus where it is now.
    static void Press(UINT message, WPARAM key)
    {
        // Bit 29 of a key message says that Alt is held, and the low bits are the repeat count,
        // here 1. Without bit 29 the character would not count as an Alt shortcut.
        constexpr LPARAM kAltIsDown = 1 | (1 << 29);
        MSG typed{GetFocus(), message, key, message == WM_SYSCHAR ? kAltIsDown : 1, 0, {}};
        // As in a message loop, a message that the dialog takes for itself must not be dispatched
        // too, or the key would act twice.
        if (!CWnd::PreTranslate(typed))
        {
            TranslateMessage(&typed);
            DispatchMessageW(&typed);
        }
    }
};
} // namespace

TEST_F(Keyboard, FinishesEachKindOfRun)
{
    for (const KindOfRun& run : kRuns)
    {
        SCOPED_TRACE(Narrow(run.name));
        const Scenario scenario = LoadScenario(run.scenario, run.values);
        Given(scenario);
        if (run.emptyCard)
        {
            kSmartCard.SetRecords({});
        }
        WizardDriver wizard(run.switches, Hands::Keyboard);
        const RunReport report = PlayWizard(wizard, scenario);
        EXPECT_TRUE(report.Succeeded()) << Narrow(report.title + L": " + report.summary);
    }
}

TEST_F(Keyboard, PicksACertificateInTheDialog)
{
    Given(LoadScenario(L"new-user", {{L"user", L"key", L"password"},
                                     {L"certificates", L"A", L"efs, to 400"},
                                     {L"certificates", L"B", L"efs, to 900"}}));
    Certificate picked;
    CHvCertificateDialog dialog(nullptr, picked, SecretString(Password()), 0, {});
    // This must exist before DoModal, which does not return until the dialog closes. Until the
    // window is there and shown, the condition is false and no key is sent.
    const Meanwhile meanwhile([&] { return IsWindowVisible(dialog.Handle()); },
                              [&] {
                                  Press(WM_SYSCHAR, L't'); // to the list
                                  EXPECT_EQ(GetFocus(), dialog.Item(IDC_CERT_LIST));
                                  // Home sets a known start whatever row was selected at first,
                                  // and Down then moves to the second row, which is B.
                                  Press(WM_KEYDOWN, VK_HOME);
                                  Press(WM_KEYDOWN, VK_DOWN);
                                  Press(WM_SYSCHAR, L'u');
                              });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(picked.Name(CertName::Subject), L"B");
}
