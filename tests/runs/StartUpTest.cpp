/*
 * Checks how the wizard's process starts, refuses to start and ends. Constructing a WizardDriver
 * launches the process, so registry values, named events and files that start-up looks at have to
 * be in place before that. Some tests then watch the real windows with Win32 calls, others read
 * the report of a whole run. The last test is about the test support itself, which repeats a start
 * that crashed early.
 */
#include "resource/StartUp.h"
#include "base/LanguageModules.h"
#include "base/RegistryKey.h"
#include "com/ManagementProvider.h"
#include "resource/Common.h"
#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "tests/support/Autopilot.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/Installation.h"
#include "toolkit/Gdi.h"
#include "toolkit/Wnd.h"

using Starting = InstalledTest;

TEST_F(Starting, ASecondTimeBringsTheFirstWizardBack)
{
    WizardDriver first;
    first.ExpectPage(WizardPageId::Start);
    // The first wizard is minimized so that its being brought back shows as a change.
    ShowWindow(first.Sheet(), SW_MINIMIZE);
    WaitUntil([&] { return IsIconic(first.Sheet()); }, L"the wizard to be minimized");

    // The second start has to hand over to the first and exit without a page of its own.
    WizardDriver().ExpectExit();
    WaitUntil([&] { return !IsIconic(first.Sheet()); }, L"the wizard to be restored");

    // With /Modal a second start does not hand over silently but says that a wizard is already
    // running.
    WizardDriver modal(L"/Modal");
    modal.ExpectMessage(FormatText(IDS_ALREADY_RUNNING, LoadText(IDS_WIZARD_TITLE)));
    modal.ExpectExit();
}

TEST_F(Starting, IsRefusedBesideASibling)
{
    // The event's mere existence plays the running sibling, for it is created unsignaled and stays
    // so. It vanishes with its last handle, so the handle must live until the wizard has been
    // refused.
    const UniqueHandle sibling(CreateEventW(nullptr, TRUE, FALSE, L"Global\\EVENT/MRV/DravonelRunning/"));
    WizardDriver wizard;
    wizard.WaitForTurn();
    // A refused wizard must not have announced itself through its own event. OpenEventW gives null
    // while no such event exists; the wait before it lets the wizard get as far as its refusal.
    EXPECT_FALSE(UniqueHandle(OpenEventW(SYNCHRONIZE, FALSE, L"EVENT/MRV/KelvimarRunning/")));
    wizard.ExpectMessage(FormatText(IDS_SIBLING_RUNNING, LoadText(IDS_WIZARD_TITLE), LoadText(IDS_PLATFORM_WIZARD)));
    wizard.ExpectExit();
}

TEST_F(Starting, WithoutOneOfItsFilesSaysWhich)
{
    const std::tuple<const wchar_t*, const wchar_t*, std::wstring> cases[] = {
        {kProductKey, kUserInterfaceModuleValue, L"Resource file <C_HvURsDll> not found!"},
        {kProductKey, kPlatformTextModuleValue, L"Resource file <C_MrvTSSResDll> not found!"},
        {kCustomizationKey, L"Imaging", PlatformText(IDS_LOGO_MISSING)},
    };
    std::vector<std::wstring> paths{L"C:\\missing"};
    std::ranges::transform(kHostileTexts, std::back_inserter(paths), &HostileText::text);
    for (const auto& [key, name, message] : cases)
    {
        for (const std::wstring& path : paths)
        {
            // The trace is cut at 40 characters; substr takes what there is of a shorter path.
            SCOPED_TRACE(Narrow(path.substr(0, 40)));
            // Given runs anew for each path and before the value is set, so that a case meets its
            // own bad value and not one from an earlier case.
            Given(L"new-user-minimal");
            SetMachineValue(key, name, path);
            WizardDriver wizard;
            wizard.ExpectMessage(message);
            wizard.ExpectExit();
        }
    }
}

TEST_F(Starting, WithABadCommandLineOrNoProviderShowsOnlyTheReason)
{
    const RunReport refused = PlayWizard(GetScenario(), L"/Nonsense");
    EXPECT_EQ(refused.pages, std::vector{WizardPageId::Finish});
    EXPECT_EQ(refused.title, LoadText(IDS_FINISH_FAILED_TITLE));
    EXPECT_TRUE(Mentions(refused.summary, LoadText(IDS_BAD_COMMAND_LINE)));

    // Without its CLSID key the provider cannot be created, and COM answers REGDB_E_CLASSNOTREG.
    // This comes second, so that the refusal above is due to the command line alone.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + GuidToText(CLSID_MgtPrvProvider)).c_str());
    const RunReport alone = PlayWizard(GetScenario());
    EXPECT_EQ(alone.title, LoadText(IDS_FINISH_FAILED_TITLE));
    EXPECT_TRUE(Mentions(alone.summary, TextOfCode(REGDB_E_CLASSNOTREG)));
}

TEST_F(Starting, WithAHelpFileOffersHelp)
{
    WriteTextFile(L"C:\\standins\\help-en.chm", {});
    // The value is a pattern: with "en" for %s it becomes help-en.chm, the file written above.
    // That file is empty, so its presence must be enough.
    SetMachineValue(kProductKey, L"C_HvHelp", L"C:\\standins\\help-%s.chm");
    WizardDriver wizard;
    wizard.Pass(WizardPageId::Start);
    EXPECT_TRUE(wizard.IsEnabled(IDHELP));
}

TEST_F(Starting, TheRestartManagerCanCloseTheWizard)
{
    WizardDriver wizard;
    wizard.ExpectPage(WizardPageId::Start);
    // The Restart Manager first asks with WM_QUERYENDSESSION and then tells with WM_ENDSESSION,
    // wParam TRUE. The wizard must agree to the first and exit on the second without a question.
    EXPECT_TRUE(Ask(wizard.Sheet(), WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP));
    Ask(wizard.Sheet(), WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
    wizard.ExpectExit();
}

TEST_F(Starting, TheStepMarkersHaveATip)
{
    constexpr int kMarkers = 1211;
    WizardDriver wizard;
    wizard.Pass(WizardPageId::Start);
    RECT markers{};
    GetWindowRect(wizard.Control(kMarkers), &markers);
    // The cursor is really moved, and the mouse message is posted with the same offset of 4, so
    // that the pointer's position and the message agree.
    SetCursorPos(markers.left + 4, markers.top + 4);
    PostMessageW(wizard.Control(kMarkers), WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));

    HWND tip = nullptr;
    // Each try goes on from the tooltip window found last, so hidden ones are stepped over. When
    // none is left, FindWindowExW gives null and the next try begins from the top.
    WaitUntil([&] { return IsWindowVisible(tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)); }, L"the tip");
    RECT shown{};
    GetWindowRect(tip, &shown);
    EXPECT_GT(Width(shown), Width(markers)) << "it is sized for the captions, not for its own blank text";
    SavePicture(GetDesktopWindow(), L"tip");
}

// Wine now and then fails a new wizard inside its own start-up, and the wizard is started again. One that dies before
// it shows anything each time, or that dies later, or that is ended, ends as it did.
TEST_F(Starting, IsStartedAgainOnlyWhenItDiedBeforeShowingAnything)
{
    const DWORD kCrashed = STATUS_ACCESS_VIOLATION;
    // The first case crashes at once and is started three times in all. The second crashes later,
    // at a provider call, and the third dies at once but without a crash code; neither is started
    // again.
    const std::tuple<Fault, int> cases[] = {
        {{.killsProcess = true, .exitCode = kCrashed}, 3},
        {{.call = L"Root.BeginTransaction", .killsProcess = true, .exitCode = kCrashed}, 1},
        {{.killsProcess = true}, 1},
    };
    for (const auto& [fault, starts] : cases)
    {
        SCOPED_TRACE(Narrow(Format(L"%s, code 0x%08X", fault.call, fault.exitCode)));
        const StartsMadeAgain madeAgain; // on purpose, so they are not the run's
        Given(L"new-user-minimal");
        int started = 0;
        // The callback runs before each start, so it both counts the starts and arms the fault
        // afresh for the new process.
        const RunReport run = PlayWizard(GetScenario(), {}, [&] {
            ++started;
            fault.Arm();
        });
        EXPECT_EQ(started, starts);
        // The first start is not one made again: 3 starts give 2, and 1 gives 0.
        EXPECT_EQ(madeAgain.Count(), static_cast<size_t>(starts - 1)) << "each start made again is noted";
        EXPECT_EQ(run.exitCode, fault.exitCode);
        EXPECT_TRUE(run.title.empty());
        EXPECT_TRUE(Fault::WasMet());
    }
}
