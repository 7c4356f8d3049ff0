#include "base/Display.h"

#include "base/CustString.h"
#include "toolkit/Errors.h"
#include "toolkit/Gdi.h"
#include "toolkit/Wnd.h"

#include <optional>

int GetBitsPerPixel(HWND window)
{
    const WindowDC display(window);
    return display ? GetDeviceCaps(display.Get(), BITSPIXEL) : 0;
}

bool IsColorDepthAtLeast(int bitsPerPixel)
{
    const int depth = GetBitsPerPixel();
    return depth != 0 && depth >= bitsPerPixel;
}

bool HasAtLeast256Colors()
{
    constexpr int kBitsFor256Colors = 8;
    return IsColorDepthAtLeast(kBitsFor256Colors);
}

bool GetScreenDpi(int& horizontal, int& vertical)
{
    const WindowDC screen;
    horizontal = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : USER_DEFAULT_SCREEN_DPI;
    vertical = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : USER_DEFAULT_SCREEN_DPI;
    return static_cast<bool>(screen);
}

int PointsToFontHeight(int points)
{
    constexpr int kPointsPerInch = 72;
    int horizontal = 0;
    int vertical = 0;
    return -MulDiv(points, GetScreenDpi(horizontal, vertical) ? vertical : USER_DEFAULT_SCREEN_DPI, kPointsPerInch);
}

UniqueFont CreateHeavyFont()
{
    constexpr int kHeight = 11;
    return UniqueFont(CreateFontW(kHeight, 0, 0, 0, FW_HEAVY, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                                  CLIP_CHARACTER_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr));
}

HRESULT LoadIconScaled(HINSTANCE module, const wchar_t* name, int width, int height, UniqueIcon& icon)
{
    const auto loadScaled =
        FindFunction<HRESULT WINAPI(HINSTANCE, PCWSTR, int, int, HICON*)>(L"comctl32.dll", "LoadIconWithScaleDown");
    if (loadScaled && loadScaled(module, name, width, height, icon.Put()) == S_OK)
    {
        return S_OK;
    }
    const HANDLE image = LoadImageW(module ? module : GetModuleHandleW(L"user32.dll"), name, IMAGE_ICON, width, height,
                                    LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS);
    const HRESULT result = image ? S_OK : LastErrorResult();
    icon.Reset(static_cast<HICON>(image));
    return result;
}

void ShowScrollBarIfNeeded(HWND control)
{
    // A control keeps its scroll range up to date only while it has the bar.
    ShowScrollBar(control, SB_VERT, TRUE);
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_RANGE | SIF_PAGE;
    if (!GetScrollInfo(control, SB_VERT, &scroll) || scroll.nPage == 0 || scroll.nMax < static_cast<int>(scroll.nPage))
    {
        ShowScrollBar(control, SB_VERT, FALSE);
    }
}

bool SetDialogItemText(HWND dialog, int controlId, const std::wstring& text)
{
    const HWND control = GetDlgItem(dialog, controlId);
    if (!control)
    {
        return false;
    }
    // The same style bits mean other things to a static or a button.
    const bool scrolls = HasWindowClass(control, WC_EDITW) && (GetWindowStyleBits(control) & ES_MULTILINE);
    if (scrolls)
    {
        ShowScrollBar(control, SB_VERT, TRUE);
    }
    SetWindowTextW(control, text.c_str());
    if (scrolls)
    {
        ShowScrollBarIfNeeded(control);
    }
    return true;
}

bool SetDialogItemResourceText(HWND dialog, int controlId, UINT textId)
{
    const std::wstring text = LoadText(textId);
    return !text.empty() && SetDialogItemText(dialog, controlId, text);
}

void MoveWindowUp(HWND child, int pixels)
{
    const RECT rect = GetWindowRectIn(child, GetParent(child));
    SetWindowPos(child, nullptr, rect.left, rect.top - pixels, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

DWORD SwitchToWindow(HWND window, bool altTab)
{
    const auto switchTo = FindFunction<void WINAPI(HWND, BOOL)>(L"USER32.DLL", "SwitchToThisWindow");
    if (!switchTo)
    {
        return LastError();
    }
    switchTo(window, altTab);
    return ERROR_SUCCESS;
}

void ForceForegroundWindow(HWND window)
{
    // Only the thread in the foreground, or one that shares its input, may give the foreground away.
    const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    AttachThreadInput(GetCurrentThreadId(), foregroundThread, TRUE);
    SetFocus(window);
    SetForegroundWindow(window);
    AttachThreadInput(GetCurrentThreadId(), foregroundThread, FALSE);
}

DWORD WaitWithMessagePump(HANDLE handle)
{
    std::optional<int> exitCode;
    DWORD result = 0;
    while ((result = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT)) == WAIT_OBJECT_0 + 1)
    {
        for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
        {
            if (message.message == WM_QUIT)
            {
                exitCode = static_cast<int>(message.wParam);
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // A quit request does not end the wait, but the loop further out must still get it.
    if (exitCode)
    {
        PostQuitMessage(*exitCode);
    }
    return result;
}

bool IsInputDesktopBusy()
{
    constexpr DWORD kLoggingOff = 624; // ERROR_DLL_INIT_FAILED_LOGOFF, which MinGW lacks
    const Unique<HDESK, CloseDesktop> desktop(OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS));
    return !desktop && (GetLastError() == ERROR_BUSY || GetLastError() == kLoggingOff);
}

ULONG RegisterShellChangeNotify(HWND window, UINT message)
{
    UniqueTaskMemory<PIDLIST_ABSOLUTE> desktop;
    if (FAILED(SHGetSpecialFolderLocation(window, CSIDL_DESKTOP, desktop.Put())))
    {
        return 0;
    }
    const SHChangeNotifyEntry everything{desktop.Get(), TRUE};
    return SHChangeNotifyRegister(window, SHCNRF_ShellLevel, SHCNE_ALLEVENTS, message, 1, &everything);
}

bool DeregisterShellChangeNotify(ULONG registration)
{
    return registration != 0 && SHChangeNotifyDeregister(registration);
}
