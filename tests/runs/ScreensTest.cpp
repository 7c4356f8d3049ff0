/*
 * Plays the wizard through a table of scenarios and checks what each page looks like as the run
 * passes it. The fixture gathers the pages seen and the faults found over all the runs, and only
 * then compares them with the pages expected and with no faults at all. A window built by hand
 * with known faults shows that the check itself notices them. The certificate dialog, which is
 * modal, is checked by a callback while it is open, and the last test loads the bitmaps and icons
 * straight from the resources.
 */
#include "certificates/HvCertificateDialog.h"
#include "resource/Pictures.h"
#include "shell/CustPropSheet.h"
#include "standins/common/Drives.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "tests/support/Meanwhile.h"
#include "tests/support/ScreenCheck.h"
#include "toolkit/Gdi.h"
#include "toolkit/Resources.h"

#include <map>
#include <optional>
#include <set>

using enum WizardPageId;

namespace
{
struct Story
{
    const wchar_t* scenario;
    const wchar_t* switches;
    // An initializer list does not own its values. Here they live as long as the rows of the
    // constant table do; a Story that took its list from a local one would be left pointing at
    // nothing.
    std::initializer_list<ScenarioValue> values;
    // A check box that the user ticks on the way, to be shown a page more.
    std::optional<std::pair<WizardPageId, int>> tick = {};
};

// Between them, these runs show every page of the wizard but these: a backup device that is no smart card, the count of
// devices, the certificate request, and the change of a PIN or an enrollment.
const WizardPageId kUnreached[] = {BackupEnrollment, DeviceCount, CertificateRequest, ChangePin, ChangeEnrollment};

// The rows count as a set: a page that no other row reaches drops out of the test with its row,
// which then reports it as unseen. The row that ticks ChooseSize on the first drive page is what
// brings up the second one, which is otherwise passed over.
const Story kStories[] = {
    {L"new-user",
     L"",
     {{L"choices", L"device", L"password"}, {L"choices", L"features", L"email, efs, drive, certificate"}}},
    {L"new-user", L"", {{L"choices", L"device", L"smart-card"}, {L"choices", L"features", L"none"}}},
    {L"new-user", L"", {{L"choices", L"device", L"biometric"}, {L"choices", L"features", L"none"}}},
    {L"password-user", L"/CfgFeatures", {{L"choices", L"features", L"device"}, {L"choices", L"device", L"smart-card"}}},
    {L"password-user", L"/CfgFeatures", {{L"choices", L"features", L"device"}, {L"choices", L"device", L"biometric"}}},
    {L"smart-card-user", L"/CfgFeatures", {{L"choices", L"features", L"device"}, {L"choices", L"device", L"password"}}},
    {L"biometric-user", L"/CfgFeatures", {{L"choices", L"features", L"device"}, {L"choices", L"device", L"password"}}},
    {L"smart-card-user", L"/CfgFeatures", {{L"choices", L"features", L"email"}, {L"choices", L"proof", L"passphrase"}}},
    {L"biometric-user", L"/CfgFeatures", {{L"choices", L"features", L"efs"}}},
    {L"password-user", L"/PWDReset", {}},
    {L"smart-card-user", L"/PWDReset", {}},
    {L"biometric-user", L"/PWDReset", {}},
    {L"spare-card-user", L"/BackupAuthToken", {}},
    {L"biometric-user", L"/BackupAuthToken", {}},
    {L"smart-card-user", L"/SyncSecret", {{L"user", L"pending", L"new-device"}}},
    {L"biometric-user", L"/SyncSecret", {{L"user", L"pending", L"new-device"}}},
    {L"password-user",
     L"/CreatePSD",
     {{L"drive component", DriveComponentKey::PageCount, L"8"}},
     {{SecureDrivePageId(1), DriveControl::ChooseSize}}},
    {L"password-user", L"/ForceInit", {}},
    {L"password-user", L"/CfgFeatures", {{L"choices", L"features", L"email"}}},
    {L"smart-card-user", L"/PWDReset", {{L"choices", L"proof", L"passphrase"}}},
    {L"smart-card-user",
     L"",
     {{L"choices", L"features", L"device"},
      {L"choices", L"proof", L"passphrase"},
      {L"choices", L"device", L"password"}}},
    {L"biometric-user",
     L"",
     {{L"choices", L"features", L"device"},
      {L"choices", L"proof", L"passphrase"},
      {L"choices", L"device", L"password"}}},
};

class Screens : public InstalledTest
{
protected:
    // Plays one story to its end and adds what it saw to the fixture's two collections, which
    // nothing clears between stories.
    void Play(const Story& story)
    {
        const Scenario scenario = LoadScenario(story.scenario, story.values);
        Given(scenario);
        WizardDriver wizard(story.switches);
        // Has to be set before the wizard moves on, or the first pages would go unchecked. The
        // callback holds the wizard by reference and so must not outlive this call.
        wizard.LookAtEachPage([&](WizardPageId page) {
            m_seen.insert(page);
            // An open popup is checked in place of the page, and its faults are booked under the
            // number of that page.
            for (const std::wstring& fault :
                 FaultsOfScreen(wizard.Popup() ? wizard.Popup() : PageOf(wizard), wizard.Sheet()))
            {
                // Being a set, this keeps a fault once for each page, however many stories pass
                // that page.
                m_faults[page].insert(fault);
            }
        });
        if (story.tick)
        {
            // The box exists only on its own page, so the run stops there, ticks it, and leaves
            // the rest of the way to PlayWizard.
            GoOnUntil(wizard, story.tick->first, scenario);
            wizard.SetChecked(story.tick->second);
        }
        std::ignore = PlayWizard(wizard, scenario); // how the run ends is for the other tests
    }

    static HWND PageOf(const WizardDriver& wizard)
    {
        // The sheet returns the window of the page it is showing as the result of the message,
        // hence the cast from a number to a handle.
        return reinterpret_cast<HWND>(Ask(wizard.Sheet(), PSM_GETCURRENTPAGEHWND));
    }

    std::set<WizardPageId> m_seen;
    std::map<WizardPageId, std::set<std::wstring>> m_faults;
};
} // namespace

// Both lists are built up as text before they are compared, so one failure names every page and
// fault instead of the first one.
TEST_F(Screens, ShowEveryPageWhole)
{
    for (const Story& story : kStories)
    {
        SCOPED_TRACE(Narrow(Format(L"%s %s", story.scenario, story.switches)));
        Play(story);
    }
    std::wstring unseen;
    // Relies on Finish having the highest number of the pages: one numbered after it would not be
    // looked at.
    for (int number = 0; number <= static_cast<int>(Finish); ++number)
    {
        const auto page = static_cast<WizardPageId>(number);
        // Fails in both directions. A page not listed in kUnreached that no run showed gives false
        // against true, and ChangePin, if a run did show it, gives true against false. So the list
        // has to shrink when a story reaches one of its pages.
        if (m_seen.contains(page) != (std::ranges::count(kUnreached, page) == 0))
        {
            unseen += Format(L" %d", number);
        }
    }
    EXPECT_EQ(unseen, L"") << "pages that the runs show other than expected";
    std::wstring faults;
    for (const auto& [page, found] : m_faults)
    {
        for (const std::wstring& fault : found)
        {
            faults += Format(L"\n  page %d: %s", static_cast<int>(page), fault);
        }
    }
    EXPECT_EQ(faults, L"");
}

// Nine controls carry six faults: 1 has no label, 4 and 5 have access keys that are taken, 6 is
// too small for its text, 7 overlaps 8, and 9 sticks out. Label 2 with edit 3 is the pair that
// must pass.
TEST(ScreenCheck, FindsEachKindOfFault)
{
    const UniqueWindow surface(
        CreateWindowExW(0, L"#32770", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    // The places are for 96 DPI.
    const int dpi = GetDeviceCaps(WindowDC().Get(), LOGPIXELSY);
    // At 120 DPI a length of 200 becomes 200 * 120 / 96 = 250, so the places keep their proportion
    // to a font that grows with the DPI.
    const auto scaled = [=](LONG pixels) { return MulDiv(pixels, dpi, USER_DEFAULT_SCREEN_DPI); };
    // For a child window the menu parameter carries the control's id, by which the faults name it,
    // as in "Edit 3". The order of the calls matters too: an edit belongs to the label added just
    // before it.
    const auto add = [&](const wchar_t* className, const wchar_t* text, DWORD style, RECT place, int id) {
        CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, scaled(place.left), scaled(place.top),
                        scaled(place.right - place.left), scaled(place.bottom - place.top), surface.Get(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    };
    add(WC_EDITW, L"", WS_BORDER, {10, 10, 100, 30}, 1);
    add(WC_STATICW, L"&Surname:", SS_LEFT, {10, 40, 60, 55}, 2);
    add(WC_EDITW, L"", WS_BORDER, {70, 40, 200, 60}, 3);
    add(WC_STATICW, L"&Back to the start", SS_LEFT, {10, 70, 200, 85}, 4);
    add(WC_STATICW, L"More &names", SS_LEFT, {10, 90, 200, 105}, 5);
    add(WC_STATICW, L"A text far too long for so small a place", SS_LEFT, {10, 110, 40, 125}, 6);
    add(WC_BUTTONW, L"One", BS_PUSHBUTTON, {50, 130, 120, 150}, 7);
    // One ends at 120 by 150 and Two begins at 100 by 140, so they share a patch of 20 by 10.
    add(WC_BUTTONW, L"Two", BS_PUSHBUTTON, {100, 140, 170, 160}, 8);
    add(WC_BUTTONW, L"Three", BS_PUSHBUTTON, {250, 170, 350, 190}, 9);
    // The surface gets its size only now. It is 300 wide, so Three, from 250 to 350, sticks out by
    // 50. Neither call activates the window.
    SetWindowPos(surface.Get(), nullptr, 0, 0, scaled(300), scaled(200), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(surface.Get(), SW_SHOWNA);

    const std::vector<std::wstring> faults = FaultsOfScreen(surface.Get());
    const auto reports = [&](const std::wstring& part) {
        // Counts the matches rather than looking for one, so that a fault reported twice fails as
        // well.
        return std::ranges::count_if(faults, [&](const std::wstring& fault) { return Contains(fault, part); });
    };
    EXPECT_EQ(reports(L"Edit 1 \"\" does not follow a label"), 1);
    EXPECT_EQ(reports(L"Edit 3"), 0) << "it follows its label";
    EXPECT_EQ(reports(L"Static 4 \"&Back to the start\" has the access key B of the sheet's Back and Next"), 1);
    EXPECT_EQ(reports(L"Static 5 \"More &names\" has the access key N"), 1);
    EXPECT_EQ(reports(L"Static 6 \"A text far too long"), 1);
    EXPECT_EQ(reports(L"Button 7 \"One\" overlaps Button 8 \"Two\""), 1);
    EXPECT_EQ(reports(L"Button 9 \"Three\" leaves its surface"), 1);
    std::wstring all;
    for (const std::wstring& fault : faults)
    {
        all += L"\n" + fault;
    }
    // The total catches false alarms that none of the parts above would match.
    EXPECT_EQ(faults.size(), 6U) << Narrow(all);
}

TEST_F(Screens, ShowTheCertificateDialogWhole)
{
    Given(LoadScenario(L"password-user"));
    CHvCertificateDialog dialog;
    std::vector<std::wstring> faults;
    // Must be in place before DoModal, which does not return until the dialog closes. The first
    // function tells when the dialog can be checked, and the second checks it and then closes it,
    // which lets the test go on.
    const Meanwhile meanwhile([&] { return IsWindowVisible(dialog.Handle()); },
                              [&] {
                                  faults = FaultsOfScreen(dialog.Handle());
                                  dialog.Post(WM_CLOSE);
                              });
    std::ignore = dialog.DoModal();
    EXPECT_EQ(faults, std::vector<std::wstring>{});
}

TEST_F(Screens, FindEveryPictureThatTheyAskFor)
{
    constexpr int kMostSteps = 12;
    for (int count = 1; count <= kMostSteps; ++count)
    {
        for (const bool manyColors : {true, false})
        {
            for (int step = 0; step < count; ++step)
            {
                // The bitmaps for one count have consecutive ids, beginning with the one returned
                // here. With counts from 1 to 12 that makes 78 steps, each in two color depths, or
                // 156 bitmaps.
                const UINT id = CCustPropSheet::GetStepBitmapId(count, manyColors) + step;
                EXPECT_TRUE(UniqueBitmap(LoadBitmapW(GetResourceModule(), MAKEINTRESOURCEW(id))))
                    << "the header of step " << step + 1 << " of " << count << ", bitmap " << id;
            }
        }
    }
    EXPECT_TRUE(UniqueBitmap(LoadBitmapW(GetResourceModule(), MAKEINTRESOURCEW(IDB_KEY_STATES))));
    for (const int icon : {IDI_WIZARD, IDI_NOTICE, IDI_CAUTION, IDI_CERTIFICATE})
    {
        // Shared icons belong to the system and must not be destroyed, so unlike the bitmaps they
        // get no owner. The zero sizes ask for the icon's own size.
        EXPECT_TRUE(LoadImageW(GetResourceModule(), MAKEINTRESOURCEW(icon), IMAGE_ICON, 0, 0, LR_SHARED)) << icon;
    }
}
