/*
 * Finds windows, reads their texts, clicks their buttons and takes pictures of them through the
 * window manager and the screen. Enumeration through Collect feeds the searches for dialogs and
 * controls, and Ask carries messages that need an answer, under the same time limit as WaitUntil.
 * MessageBoxes works on boxes of its own process instead: a thread timer finds them, notes their
 * texts and closes them. The story name, the picture count and the current MessageBoxes are
 * globals without a lock.
 */
#include "tests/support/Desktop.h"

#include "toolkit/Gdi.h"
#include "toolkit/Text.h"
#include "toolkit/Wnd.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace
{
// Only a hang may run out of it. On a machine loaded four times over, the wizard has taken more than half a minute to
// answer one message, in a test that takes half a minute in all on a quiet machine.
constexpr DWORD kPatienceMilliseconds = 120000;
constexpr DWORD kPollMilliseconds = 2;

std::wstring g_story;
int g_pictureCount = 0;
MessageBoxes* g_messageBoxes = nullptr;

// The LPARAM must be the address of a vector of HWND that outlives the enumeration. TRUE keeps the
// enumeration going to its end.
BOOL CALLBACK Collect(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// Copies from the screen, so a window that covers the area gets into the picture too. At 32 bits a
// pixel is one DWORD and rows need no padding, hence width times height elements.
std::vector<DWORD> Capture(const RECT& area, BITMAPINFOHEADER header)
{
    const WindowDC screen;
    const UniqueDC canvas(CreateCompatibleDC(screen.Get()));
    const UniqueBitmap bitmap(CreateCompatibleBitmap(screen.Get(), Width(area), Height(area)));
    {
        // GetDIBits requires a bitmap that is not selected into a device context, so the selection
        // ends with this block.
        const Selection selected(canvas.Get(), bitmap.Get());
        BitBlt(canvas.Get(), 0, 0, Width(area), Height(area), screen.Get(), area.left, area.top, SRCCOPY);
    }
    std::vector<DWORD> pixels(Width(area) * Height(area));
    GetDIBits(canvas.Get(), bitmap.Get(), 0, Height(area), pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    return pixels;
}
} // namespace

void WaitUntil(const std::function<bool()>& condition, const std::wstring& what)
{
    // The condition is tested before the clock, so one that already holds costs no sleep, and one
    // that comes true during the last sleep still counts.
    for (const ULONGLONG start = GetTickCount64(); !condition(); Sleep(kPollMilliseconds))
    {
        if (GetTickCount64() - start > kPatienceMilliseconds)
        {
            throw std::runtime_error("waited in vain for " + Narrow(what));
        }
    }
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR answer = 0;
    // Zero is returned for a timeout and for other failures alike, such as a window that has
    // closed. The last error tells them apart: the others leave the answer at 0.
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kPatienceMilliseconds, &answer) &&
        GetLastError() == ERROR_TIMEOUT)
    {
        throw std::runtime_error("the program hangs");
    }
    return static_cast<LRESULT>(answer);
}

std::wstring ReadText(HWND window)
{
    std::wstring text(Ask(window, WM_GETTEXTLENGTH), L'\0');
    // The announced length may exceed what is copied, so the text is cut to the count that
    // WM_GETTEXT returns. The extra character is for the terminating null.
    text.resize(Ask(window, WM_GETTEXT, text.size() + 1, reinterpret_cast<LPARAM>(text.data())));
    return text;
}

std::vector<HWND> VisibleDialogsOf(DWORD processId)
{
    std::vector<HWND> windows;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
    // #32770 is the window class that Windows gives to dialogs, message boxes among them.
    std::erase_if(windows, [=](HWND window) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        return owner != processId || !IsWindowVisible(window) || !HasWindowClass(window, L"#32770");
    });
    return windows;
}

std::vector<HWND> DescendantsOf(HWND window)
{
    std::vector<HWND> windows;
    // EnumChildWindows would list the top-level windows for a null parent, so null gets an empty
    // list instead.
    if (window)
    {
        EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&windows));
    }
    return windows;
}

// A doubled ampersand stands for a literal one and is skipped as a pair: "Save && &Close" gives C.
// An ampersand at the very end has no letter after it and is ignored.
wchar_t AccessKeyOf(const std::wstring& text)
{
    for (size_t index = 0; index + 1 < text.size(); ++index)
    {
        if (text[index] == L'&')
        {
            if (text[index + 1] != L'&')
            {
                return text[index + 1];
            }
            ++index;
        }
    }
    return 0;
}

// Judged by content: a dialog with a control other than statics and buttons, such as an edit
// field, is not a message box, nor is one without controls.
bool IsMessageBox(HWND dialog)
{
    const std::vector<HWND> controls = DescendantsOf(dialog);
    return !controls.empty() && std::ranges::all_of(controls, [](HWND control) {
        return HasWindowClass(control, WC_STATICW) || HasWindowClass(control, WC_BUTTONW);
    });
}

std::wstring MessageBoxText(HWND box)
{
    std::wstring text;
    for (const HWND control : DescendantsOf(box))
    {
        // The icon is a static control as well, but holds no part of the message.
        if (HasWindowClass(control, WC_STATICW) && (GetWindowStyleBits(control) & SS_TYPEMASK) != SS_ICON)
        {
            text += ReadText(control);
        }
    }
    return text;
}

void PostClick(HWND button)
{
    PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

bool TakesPictures()
{
    return std::getenv("KELVIMAR_PICTURES") != nullptr;
}

void NamePicturesAfter(const std::wstring& story)
{
    // A slash in the story would be taken for a folder in the file name. "Suite/Case" becomes
    // "Suite-Case-", and its pictures count from 01 again.
    g_story = story + L'-';
    std::ranges::replace(g_story, L'/', L'-');
    g_pictureCount = 0;
}

void SavePicture(HWND window, const std::wstring& name)
{
    constexpr DWORD kStillMilliseconds = 150;
    constexpr int kMostTries = 10;
    const char* folder = std::getenv("KELVIMAR_PICTURES");
    if (!folder)
    {
        return;
    }

    // The picture is taken once it stands still. A blinking caret may keep it from ever doing so.
    RECT area{};
    BITMAPINFOHEADER header{};
    std::vector<DWORD> pixels;
    // This differs from the empty pixels, so the loop starts. The first shot is then compared with
    // nothing, so at least two shots are taken, and after ten the last one is kept.
    std::vector<DWORD> before{0};
    for (int tries = 0; pixels != before && tries < kMostTries; ++tries)
    {
        Sleep(kStillMilliseconds);
        GetWindowRect(window, &area);
        header = {sizeof header, Width(area), Height(area), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        before = std::exchange(pixels, Capture(area, header));
    }

    // The pixels follow the two headers directly, at 14 + 40 = 54 bytes, as a 32-bit bitmap needs
    // no colour table.
    const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof header;
    const auto size = static_cast<DWORD>(pixels.size() * sizeof(DWORD));
    const BITMAPFILEHEADER fileHeader{MAKEWORD('B', 'M'), offset + size, 0, 0, offset};
    std::ofstream(folder + Narrow(Format(L"/%s%02d-%s.bmp", g_story, ++g_pictureCount, name)), std::ios::binary)
        .write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader)
        .write(reinterpret_cast<const char*>(&header), sizeof header)
        .write(reinterpret_cast<const char*>(pixels.data()), size);
}

// A timer without a window runs its callback from the thread's message loop, which includes the
// modal loop of an open message box. One object may live at a time, because the callback finds it
// through the global.
MessageBoxes::MessageBoxes(int answer) : m_answer(answer), m_timer(SetTimer(nullptr, 0, USER_TIMER_MINIMUM, OnTimer))
{
    g_messageBoxes = this;
}

MessageBoxes::~MessageBoxes()
{
    KillTimer(nullptr, m_timer);
    g_messageBoxes = nullptr;
}

std::vector<std::wstring> MessageBoxes::SeenTexts() const
{
    std::vector<std::wstring> texts;
    std::ranges::transform(m_seen, std::back_inserter(texts), &Box::text);
    return texts;
}

void CALLBACK MessageBoxes::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    for (const HWND box : VisibleDialogsOf(GetCurrentProcessId()))
    {
        // KillTimer does not take back a timer message that is already queued, so the callback may
        // still run when the global is null.
        if (g_messageBoxes && IsMessageBox(box))
        {
            // The texts are read before EndDialog, while the box is still there to be read.
            g_messageBoxes->m_seen.push_back({ReadText(box), MessageBoxText(box)});
            const int answer = g_messageBoxes->m_answer;
            // GetDlgItem gives null for a missing button, and null is not visible. A Yes/No box
            // asked for IDOK thus ends with the ID of its first button in tab order.
            EndDialog(box, IsWindowVisible(GetDlgItem(box, answer))
                               ? answer
                               : GetDlgCtrlID(GetNextDlgTabItem(box, nullptr, FALSE)));
        }
    }
}
