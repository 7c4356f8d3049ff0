#include "tests/support/WizardDriver.h"

#include "shell/CustPropPage.h"
#include "standins/common/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace
{
[[noreturn]] void Fail(const std::wstring& what)
{
    throw std::runtime_error(Narrow(what));
}

// A wizard keeps a tab control that it never shows.
HWND HiddenTabsOf(HWND sheet)
{
    return FindWindowExW(sheet, nullptr, WC_TABCONTROLW, nullptr);
}

bool IsSheet(HWND dialog)
{
    return GetDlgItem(dialog, CPropertySheet::kFinishButton) && GetDlgItem(dialog, CPropertySheet::kHeaderDivider);
}

HWND SheetAmong(const std::vector<HWND>& dialogs)
{
    const auto sheet = std::ranges::find_if(dialogs, IsSheet);
    return sheet != dialogs.end() ? *sheet : nullptr;
}

HWND PopupAmong(const std::vector<HWND>& dialogs)
{
    const auto popup = std::ranges::find_if(dialogs, [](HWND dialog) {
        // A sheet that is being destroyed has lost its controls, and is no popup for that.
        return IsWindowEnabled(dialog) &&
               (GetWindow(dialog, GW_OWNER) ? !IsSheet(dialog) : !HiddenTabsOf(dialog) && IsMessageBox(dialog));
    });
    return popup != dialogs.end() ? *popup : nullptr;
}

HWND PageWindowOf(HWND sheet)
{
    return reinterpret_cast<HWND>(Ask(sheet, PSM_GETCURRENTPAGEHWND));
}

void PutOnClipboard(const std::wstring& text)
{
    const size_t size = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, size));
    std::memcpy(GlobalLock(memory.Get()), text.c_str(), size);
    GlobalUnlock(memory.Get());
    WaitUntil([] { return OpenClipboard(nullptr); }, L"the clipboard");
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory.Detach());
    CloseClipboard();
}

constexpr const wchar_t* kStartsMadeAgain = L"KELVIMAR_RESTARTS";

// The file that the variable names, as a path of Windows or of the system below Wine; empty while it is not set.
std::wstring StartsMadeAgainFile()
{
    wchar_t path[MAX_PATH]{};
    const DWORD length = GetEnvironmentVariableW(kStartsMadeAgain, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
    {
        return {};
    }
    return path[0] == L'/' ? L"Z:" + std::wstring(path) : path;
}

// A start made again hides whatever ended the one before, so each is told on the error output and noted in the file
// where the project's script gathers them: it shows each of them, and fails a run that needed more than one.
void TellStartedAgain(const std::wstring& what)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::wstring line =
        (test ? Widen(test->test_suite_name()) + L'.' + Widen(test->name()) + L": " : std::wstring()) + what;
    std::cerr << Narrow(line) << '\n';
    if (const std::wstring file = StartsMadeAgainFile(); !file.empty())
    {
        std::ofstream(std::filesystem::path(file), std::ios::app) << Narrow(line) << '\n';
    }
}

// On a loaded machine, Wine now and then loses a new process before any of its code has run, and answers
// ERROR_INTERNAL_ERROR. The wizard has done nothing then, so it is started again after a short pause.
PROCESS_INFORMATION StartProgram(std::wstring commandLine)
{
    constexpr int kMostStarts = 3;
    constexpr DWORD kPauseMilliseconds = 250;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    for (int start = 1;
         !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
         ++start)
    {
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || start == kMostStarts)
        {
            Fail(Format(L"the wizard cannot be started: error %u", error));
        }
        TellStartedAgain(Format(L"the wizard is started again after error %u.", error));
        Sleep(kPauseMilliseconds);
    }
    return started;
}
} // namespace

WizardDriver::WizardDriver(const std::wstring& switches, Hands hands, std::function<void()> before)
    : m_switches(switches), m_before(std::move(before)), m_hands(hands)
{
    Start();
}

void WizardDriver::Start()
{
    if (m_before)
    {
        m_before();
    }
    const PROCESS_INFORMATION started = StartProgram(Format(L"\"%s\\Kelvimar.exe\" %s", kInstallFolder, m_switches));
    const UniqueHandle thread(started.hThread);
    m_process.Reset(started.hProcess);
    m_processId = started.dwProcessId;
    ++m_starts;
}

bool WizardDriver::StartAgainIfLost()
{
    constexpr int kMostStarts = 3;
    constexpr DWORD kFirstErrorStatus = 0xC0000000;
    DWORD code = 0;
    if (m_hasShownAnything || m_starts == kMostStarts || !HasEnded() || !GetExitCodeProcess(m_process.Get(), &code) ||
        code < kFirstErrorStatus)
    {
        return false;
    }
    // The process keeps the line apart from another one's, where identical lines are shown once.
    TellStartedAgain(Format(L"the wizard, process %u, died with code 0x%08X before it showed anything, and is started "
                            L"again.",
                            m_processId, code));
    Start();
    return true;
}

WizardDriver::~WizardDriver()
{
    TerminateProcess(m_process.Get(), ERROR_PROCESS_ABORTED);
    WaitForSingleObject(m_process.Get(), INFINITE);
}

// --- What is on the screen

// Each question about a window of another process is a round trip to Wine's server, which a loaded machine makes
// slow. So one look at the dialogs serves all that is asked of them at one moment.
std::vector<HWND> WizardDriver::Dialogs() const
{
    std::vector<HWND> dialogs = VisibleDialogsOf(m_processId);
    m_hasShownAnything |= !dialogs.empty();
    return dialogs;
}

HWND WizardDriver::Sheet() const
{
    return SheetAmong(Dialogs());
}

HWND WizardDriver::Popup() const
{
    return PopupAmong(Dialogs());
}

HWND WizardDriver::PageWindow() const
{
    return PageWindowOf(Sheet());
}

std::optional<WizardPageId> WizardDriver::CurrentPage() const
{
    const HWND page = PageWindow();
    return page ? std::optional(static_cast<WizardPageId>(GetDlgCtrlID(page) - CCustPropPage::kFirstWindowId))
                : std::nullopt;
}

void WizardDriver::TakePicture(const std::wstring& name) const
{
    if (TakesPictures())
    {
        const std::vector<HWND> dialogs = Dialogs();
        const HWND popup = PopupAmong(dialogs);
        SavePicture(popup ? popup : SheetAmong(dialogs), name);
    }
}

// --- Waiting

void WizardDriver::Settle()
{
    Settle(Sheet());
}

void WizardDriver::Settle(HWND sheet)
{
    // Posted messages are handled in order, so a posted mark that has arrived proves that all before it have. The
    // second round is for the messages that those posted in turn.
    constexpr LPARAM kMark = TCS_EX_FLATSEPARATORS;
    const HWND tabs = sheet ? HiddenTabsOf(sheet) : nullptr;
    for (int round = 0; tabs && round < 2; ++round)
    {
        Ask(tabs, TCM_SETEXTENDEDSTYLE, kMark, 0);
        PostMessageW(tabs, TCM_SETEXTENDEDSTYLE, kMark, kMark);
        WaitUntil([&] { return !IsWindow(tabs) || (Ask(tabs, TCM_GETEXTENDEDSTYLE) & kMark); },
                  L"the wizard to answer");
    }
}

bool WizardDriver::IsUsersTurn(HWND& sheet) const
{
    const std::vector<HWND> dialogs = Dialogs();
    sheet = SheetAmong(dialogs);
    const auto isOffered = [=](int id) {
        return IsWindowEnabled(GetDlgItem(sheet, id)) && IsWindowVisible(GetDlgItem(sheet, id));
    };
    return HasEnded() || PopupAmong(dialogs) ||
           (IsWindowEnabled(sheet) && (isOffered(IDCANCEL) || isOffered(CPropertySheet::kFinishButton)) &&
            PageWindowOf(sheet));
}

void WizardDriver::WaitForTurn()
{
    HWND sheet = nullptr;
    WaitUntil([&] { return IsUsersTurn(sheet) && (Settle(sheet), IsUsersTurn(sheet)); }, L"the user's turn");
    if (StartAgainIfLost())
    {
        WaitForTurn();
    }
}

HWND WizardDriver::RefuseSurprises()
{
    WaitForTurn();
    if (HasEnded())
    {
        Fail(Format(L"the wizard has ended, with code 0x%X", WaitForExit()));
    }
    const HWND popup = Popup();
    if (IsMessageBox(popup))
    {
        Fail(L"unexpected message: " + MessageBoxText(popup));
    }
    return popup;
}

DWORD WizardDriver::WaitForExit()
{
    WaitUntil([this] { return HasEnded() || IsMessageBox(Popup()); }, L"the wizard to end");
    if (StartAgainIfLost())
    {
        return WaitForExit();
    }
    if (!HasEnded())
    {
        RefuseSurprises();
    }
    DWORD code = 0;
    GetExitCodeProcess(m_process.Get(), &code);
    return code;
}

void WizardDriver::ExpectExit()
{
    if (const DWORD code = WaitForExit())
    {
        Fail(Format(L"the wizard has ended with code 0x%X", code));
    }
}

// --- Pages

void WizardDriver::ExpectPage(WizardPageId id)
{
    RefuseSurprises();
    if (const auto page = CurrentPage(); page != id)
    {
        std::wstring shown;
        for (const HWND control : DescendantsOf(PageWindow()))
        {
            shown += L"\n    " + ReadText(control);
        }
        Fail(Format(L"expected page %d, but it is %d:%s", static_cast<int>(id), page ? static_cast<int>(*page) : -1,
                    shown));
    }
    if (m_look)
    {
        m_look(id);
    }
    TakePicture(Format(L"page%d", static_cast<int>(id)));
}

void WizardDriver::Pass(WizardPageId id)
{
    ExpectPage(id);
    // The wizard has just been seen waiting for its user, and nothing has been sent to it since.
    Press(Usable(ControlOn(Popup(), CPropertySheet::kNextButton)));
}

void WizardDriver::Next()
{
    Click(CPropertySheet::kNextButton);
}

void WizardDriver::Back()
{
    Click(CPropertySheet::kBackButton);
}

void WizardDriver::Cancel()
{
    Click(IDCANCEL);
}

void WizardDriver::Finish()
{
    Click(CPropertySheet::kFinishButton);
    ExpectExit();
}

// --- Controls

HWND WizardDriver::Control(int id)
{
    return ControlOn(RefuseSurprises(), id);
}

HWND WizardDriver::ControlOn(HWND popup, int id) const
{
    const HWND sheet = popup ? nullptr : Sheet();
    const HWND surface = popup ? popup : PageWindowOf(sheet);
    if (const HWND control = GetDlgItem(surface, id))
    {
        return control;
    }
    if (const HWND control = sheet ? GetDlgItem(sheet, id) : nullptr)
    {
        return control;
    }
    const std::vector<HWND> nested = DescendantsOf(surface);
    if (const auto found = std::ranges::find(nested, id, GetDlgCtrlID); found != nested.end())
    {
        return *found;
    }
    Fail(Format(L"there is no control %d", id));
}

HWND WizardDriver::UsableControl(int id)
{
    return Usable(Control(id));
}

HWND WizardDriver::Usable(HWND control)
{
    if (!IsWindowVisible(control) || !IsWindowEnabled(control))
    {
        Fail(Format(L"control %d is hidden or disabled", GetDlgCtrlID(control)));
    }
    return control;
}

bool WizardDriver::HasFocus(int id)
{
    const HWND control = Control(id);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    return GetGUIThreadInfo(GetWindowThreadProcessId(control, nullptr), &thread) && thread.hwndFocus == control;
}

HWND WizardDriver::FocusedWindow() const
{
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    const HWND sheet = Sheet();
    return sheet && GetGUIThreadInfo(GetWindowThreadProcessId(sheet, nullptr), &thread) ? thread.hwndFocus : nullptr;
}

// --- The keyboard

void WizardDriver::PressKey(HWND window, UINT key)
{
    constexpr LPARAM kReleased = 0xC0000001;
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, kReleased);
    Settle();
}

bool WizardDriver::PressAccessKey(HWND control)
{
    // A label's access key goes to the field after it.
    const wchar_t key = !HasWindowClass(control, WC_EDITW) ? AccessKeyOf(ReadText(control)) : 0;
    if (!key)
    {
        return false;
    }
    constexpr LPARAM kAltIsDown = 1 | (1 << 29);
    PostMessageW(FocusedWindow(), WM_SYSCHAR, std::towlower(key), kAltIsDown);
    Settle();
    return true;
}

void WizardDriver::Focus(HWND control)
{
    constexpr int kMostTabs = 100;
    for (int tab = 0; tab < kMostTabs; ++tab)
    {
        const HWND focused = FocusedWindow();
        if (focused && (focused == control || IsChild(control, focused)))
        {
            return;
        }
        PressKey(focused ? focused : Sheet(), VK_TAB);
    }
    Fail(Format(L"Tab does not reach control %d", GetDlgCtrlID(control)));
}

// Escape cancels; a control with an access key takes Alt and that key; any other is reached with Tab and takes Space.
void WizardDriver::PressByKeyboard(HWND control)
{
    if (GetDlgCtrlID(control) == IDCANCEL && !Popup())
    {
        PressKey(FocusedWindow(), VK_ESCAPE);
    }
    else if (!PressAccessKey(control))
    {
        Focus(control);
        PressKey(control, VK_SPACE);
    }
}

void WizardDriver::Type(int id, const std::wstring& text)
{
    const HWND field = UsableControl(id);
    if (ByKeyboard())
    {
        Focus(field);
        PressKey(field, VK_END);
        for (LRESULT left = Ask(field, WM_GETTEXTLENGTH); left > 0; --left)
        {
            PostMessageW(field, WM_CHAR, VK_BACK, 1);
        }
    }
    else
    {
        Ask(field, EM_SETSEL, 0, -1);
        Ask(field, WM_CLEAR);
    }
    for (const wchar_t character : text)
    {
        PostMessageW(field, WM_CHAR, character, 1);
    }
    Settle();
}

void WizardDriver::Paste(int id, const std::wstring& text)
{
    const HWND field = UsableControl(id);
    PutOnClipboard(text);
    PostMessageW(field, WM_PASTE, 0, 0);
    Settle();
}

void WizardDriver::Click(int id)
{
    Press(UsableControl(id));
}

void WizardDriver::Press(HWND control)
{
    if (ByKeyboard())
    {
        PressByKeyboard(control);
        return;
    }
    PostClick(control);
    Settle();
}

void WizardDriver::SetChecked(int id, bool checked)
{
    if (IsChecked(id) != checked)
    {
        if (ByKeyboard())
        {
            PressByKeyboard(UsableControl(id));
            return;
        }
        PostMessageW(UsableControl(id), BM_CLICK, 0, 0);
        Settle();
    }
}

// --- Message boxes

void WizardDriver::ExpectMessage(const std::wstring& text, int answer)
{
    HWND box = nullptr;
    WaitUntil([&] { return IsMessageBox(box = Popup()) || HasEnded(); }, L"the message: " + text);
    if (const std::wstring shown = MessageBoxText(box); Trim(text).empty() || !Contains(shown, Trim(text)))
    {
        Fail(Format(L"expected the message \"%s\", but got \"%s\"", text, shown));
    }
    TakePicture(L"message");
    Answer(box, answer);
}

void WizardDriver::Answer(HWND box, int answer)
{
    const HWND button = GetDlgItem(box, answer);
    if (!IsWindowVisible(button))
    {
        Fail(Format(L"the message has no button %d", answer));
    }
    if (ByKeyboard())
    {
        Focus(button);
        PressKey(button, VK_SPACE);
    }
    else
    {
        PostClick(button);
    }
    WaitUntil([=] { return !IsWindow(box); }, L"the message to close");
    Settle();
}

// --- Starts made again on purpose

StartsMadeAgain::StartsMadeAgain()
    : m_file(Format(L"C:\\starts made again %u.txt", GetCurrentProcessId())), m_outer(StartsMadeAgainFile())
{
    DeleteFileW(m_file.c_str());
    SetEnvironmentVariableW(kStartsMadeAgain, m_file.c_str());
}

StartsMadeAgain::~StartsMadeAgain()
{
    SetEnvironmentVariableW(kStartsMadeAgain, m_outer.empty() ? nullptr : m_outer.c_str());
    DeleteFileW(m_file.c_str());
}

size_t StartsMadeAgain::Count() const
{
    std::ifstream notes{std::filesystem::path(m_file)};
    size_t count = 0;
    for (std::string line; std::getline(notes, line);)
    {
        ++count;
    }
    return count;
}
