#pragma once

#include "platform/wizard/WizardTypes.h"
#include "tests/support/Desktop.h"
#include "toolkit/Handles.h"

#include <functional>
#include <optional>

// How the user works the controls. With the keyboard, each action is the keys that reach it: Tab to a control, Alt and
// its access key, Space, Escape, arrows and typed characters.
enum class Hands
{
    Mouse,
    Keyboard,
};

// Starts the installed wizard and works it as its user would. Every action returns once the wizard has dealt with it.
// Whatever is not as the story says throws: another page, a missing control, an unexpected message box, a crash, a
// hang.
class WizardDriver
{
public:
    // Calls `before` before each start of the program.
    explicit WizardDriver(const std::wstring& switches = {}, Hands hands = Hands::Mouse,
                          std::function<void()> before = {});
    // Ends the program if it still runs.
    ~WizardDriver();

    // --- Pages

    void ExpectPage(WizardPageId id);
    void Next();
    void Back();
    void Cancel();
    // Presses Finish and sees the program end well.
    void Finish();
    // ExpectPage, then Next.
    void Pass(WizardPageId id);

    // --- Controls, by id: those of a dialog that is open over the wizard, or else of the page and the sheet

    void Type(int id, const std::wstring& text);
    void Paste(int id, const std::wstring& text);
    void Click(int id);
    // For check boxes and radio buttons.
    void SetChecked(int id, bool checked = true);

    [[nodiscard]] std::wstring TextOf(int id) { return ReadText(Control(id)); }
    [[nodiscard]] bool IsChecked(int id) { return Ask(Control(id), BM_GETCHECK) == BST_CHECKED; }
    [[nodiscard]] bool IsEnabled(int id) { return IsWindowEnabled(Control(id)); }
    [[nodiscard]] bool IsVisible(int id) { return IsWindowVisible(Control(id)); }
    [[nodiscard]] bool HasFocus(int id);
    [[nodiscard]] bool ByKeyboard() const { return m_hands == Hands::Keyboard; }
    // Presses Tab until the control, or one inside it, has the focus.
    void Focus(HWND control);
    [[nodiscard]] HWND Control(int id);

    // --- Message boxes and the end

    // Waits for a message box that holds the text, and answers it.
    void ExpectMessage(const std::wstring& text, int answer = IDOK);
    void ExpectExit();
    // Answers the exit code, whatever it is.
    DWORD WaitForExit();

    // --- For those who do not know what comes next

    // Waits until the wizard wants something of its user, or has ended.
    void WaitForTurn();
    // Waits until the wizard has dealt with all that was posted to it.
    void Settle();
    [[nodiscard]] bool HasEnded() const { return WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0; }
    [[nodiscard]] std::optional<WizardPageId> CurrentPage() const;
    [[nodiscard]] HWND Sheet() const;
    // The message box or dialog that is open over the wizard, or null.
    [[nodiscard]] HWND Popup() const;
    [[nodiscard]] HANDLE Process() const { return m_process.Get(); }
    void Answer(HWND box, int answer);
    void TakePicture(const std::wstring& name) const;
    // Called with each page that ExpectPage finds as expected.
    void LookAtEachPage(std::function<void(WizardPageId)> look) { m_look = std::move(look); }

private:
    void Start();
    // Under load, Wine now and then fails a new process inside its own start-up: it dies of a page fault in the
    // system's drawing library, whose table of handles was never made, before it shows anything. Such a start says
    // nothing of the wizard, so it is made again, twice at most. A wizard whose own start-up crashes does so each time,
    // and ends as it did. True when the wizard has been started again.
    bool StartAgainIfLost();
    [[nodiscard]] std::vector<HWND> Dialogs() const;
    [[nodiscard]] HWND PageWindow() const;
    // Also names the sheet, for the settling that follows.
    [[nodiscard]] bool IsUsersTurn(HWND& sheet) const;
    void Settle(HWND sheet);
    [[nodiscard]] HWND ControlOn(HWND popup, int id) const;
    [[nodiscard]] HWND UsableControl(int id);
    [[nodiscard]] static HWND Usable(HWND control);
    // Throws at a message box, and gives the dialog that is open over the wizard, if any.
    HWND RefuseSurprises();
    [[nodiscard]] HWND FocusedWindow() const;
    void PressKey(HWND window, UINT key);
    // Alt and the access key of the control's text. False when its text has none.
    bool PressAccessKey(HWND control);
    void PressByKeyboard(HWND control);
    // Clicks, or presses the keys that reach the control.
    void Press(HWND control);

    std::wstring m_switches;
    std::function<void()> m_before;
    int m_starts = 0;
    UniqueHandle m_process;
    DWORD m_processId = 0;
    mutable bool m_hasShownAnything = false;
    Hands m_hands;
    std::function<void(WizardPageId)> m_look;
};

// The driver notes each start that it had to make again where the project's script gathers them, which fails a run with
// more than one. A test that makes them on purpose has them noted apart, for as long as this lives.
class StartsMadeAgain
{
public:
    StartsMadeAgain();
    StartsMadeAgain(const StartsMadeAgain&) = delete;
    StartsMadeAgain& operator=(const StartsMadeAgain&) = delete;
    ~StartsMadeAgain();

    [[nodiscard]] size_t Count() const;

private:
    std::wstring m_file;
    std::wstring m_outer;
};
