#include "toolkit/Wnd.h"

#include "toolkit/Errors.h"
#include "toolkit/Gdi.h"
#include "toolkit/Resources.h"
#include "toolkit/Text.h"

#include <cstring>
#include <tuple>

namespace
{
constexpr UINT_PTR kSubclassId = 0;
constexpr const wchar_t* kObjectProperty = L"CWnd";
constexpr int kLongestClassName = 256;
} // namespace

CWnd::~CWnd()
{
    const UniqueWindow owned(m_owned ? m_window : nullptr);
    Detach();
}

CWnd* CWnd::FromHandle(HWND window)
{
    const bool isOurs = window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
    return isOurs ? static_cast<CWnd*>(GetPropW(window, kObjectProperty)) : nullptr;
}

bool CWnd::PreTranslate(MSG& message)
{
    for (HWND window = message.hwnd; window; window = GetAncestor(window, GA_PARENT))
    {
        CWnd* object = FromHandle(window);
        if (object && object->PreTranslateMessage(message))
        {
            return true;
        }
    }
    return false;
}

void CWnd::Attach(HWND window)
{
    Detach();
    if (!window || !SetWindowSubclass(window, Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
    {
        throw HResultError(E_HANDLE);
    }
    m_window = window;
    SetPropW(window, kObjectProperty, this);
}

void CWnd::Detach() noexcept
{
    if (m_window)
    {
        RemovePropW(m_window, kObjectProperty);
        RemoveWindowSubclass(m_window, Procedure, kSubclassId);
    }
    m_window = nullptr;
    m_owned = false;
}

bool CWnd::CreateOwned(DWORD extendedStyle, const wchar_t* className, DWORD style, const RECT& rect, HWND parent,
                       int id)
{
    Destroy();
    UniqueWindow window(CreateWindowExW(extendedStyle, className, L"", style, rect.left, rect.top, Width(rect),
                                        Height(rect), parent, reinterpret_cast<HMENU>(INT_PTR{id}),
                                        GetModuleHandleW(nullptr), nullptr));
    if (!window)
    {
        return false;
    }
    Attach(window.Get());
    m_owned = window.Detach() != nullptr;
    return true;
}

void CWnd::Destroy()
{
    const UniqueWindow window(m_window);
}

const wchar_t* CWnd::PlainWindowClass()
{
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"PlainWindow";
        return RegisterClassW(&windowClass);
    }();
    return MAKEINTATOM(atom);
}

LRESULT CALLBACK CWnd::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR object) noexcept
{
    auto* self = reinterpret_cast<CWnd*>(object);
    if (message == WM_NCDESTROY)
    {
        self->Detach();
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return self->Deliver(message, wParam, lParam);
}

INT_PTR CWnd::AttachAndDeliver(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return SUCCEEDED(ResultOf([&] { Attach(dialog); })) ? Deliver(message, wParam, lParam) : FALSE;
}

LRESULT CWnd::Deliver(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // Key presses in list views, tree views and tabs come in packed structures, which may lie at any address. They
    // carry nothing back, so the handlers read an aligned copy.
    static_assert(sizeof(NMLVKEYDOWN) == sizeof(NMTVKEYDOWN) && sizeof(NMLVKEYDOWN) == sizeof(NMTCKEYDOWN));
    alignas(NMHDR) NMLVKEYDOWN keyDown;
    if (message == WM_NOTIFY && lParam % alignof(NMHDR) != 0)
    {
        std::memcpy(&keyDown, reinterpret_cast<const void*>(lParam), sizeof keyDown);
        lParam = reinterpret_cast<LPARAM>(&keyDown);
    }
    try
    {
        return WindowProc(message, wParam, lParam);
    }
    catch (...)
    {
        const HRESULT code = CurrentExceptionCode();
        std::ignore = ResultOf([&] { OnException(code); }); // there is nobody left to tell of a second failure
        return AnswerAfterException(message, lParam);
    }
}

void CWnd::OnException(HRESULT code)
{
    if (CWnd* parent = FromHandle(GetAncestor(m_window, GA_PARENT)))
    {
        parent->OnException(code);
        return;
    }
    ShowMessageBox(m_window, FindMessage(code).value_or(Format(L"0x%08X", code)), {}, MB_ICONERROR);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may destroy the window.
    const HWND window = m_window;
    if (const Handled answer = Reflect(message, wParam, lParam))
    {
        return *answer;
    }
    if (message == WM_COMMAND && OnCommand(LOWORD(wParam), HIWORD(wParam)))
    {
        return 0;
    }
    if (const Handled answer = message == WM_NOTIFY ? OnNotify(*reinterpret_cast<NMHDR*>(lParam)) : Handled())
    {
        return *answer;
    }

    const LRESULT answer = DefSubclassProc(window, message, wParam, lParam);
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    {
        if (CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam)))
        {
            control->OnReflectedColor(message, reinterpret_cast<HDC>(wParam));
        }
    }
    return answer;
}

Handled CWnd::Reflect(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
    {
        CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam));
        return control && control->OnReflectedCommand(HIWORD(wParam)) ? Handled(0) : Handled();
    }
    if (message == WM_NOTIFY)
    {
        auto& notification = *reinterpret_cast<NMHDR*>(lParam);
        CWnd* control = FromHandle(notification.hwndFrom);
        return control ? control->OnReflectedNotify(notification) : Handled();
    }
    return {};
}

LRESULT CWnd::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageW(m_window, message, wParam, lParam);
}

void CWnd::Post(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // A message posted to no window would go to the thread.
    if (m_window)
    {
        PostMessageW(m_window, message, wParam, lParam);
    }
}

std::wstring CWnd::GetText() const
{
    return GetWindowString(m_window);
}

void CWnd::SetText(const std::wstring& text) const
{
    SetWindowTextW(m_window, text.c_str());
}

RECT CWnd::GetClientRect() const
{
    RECT rect{};
    ::GetClientRect(m_window, &rect);
    return rect;
}

void CWnd::AddStyle(DWORD style) const
{
    SetWindowLongW(m_window, GWL_STYLE, static_cast<LONG>(GetWindowStyleBits(m_window) | style));
}

std::wstring CWnd::GetItemText(int id) const
{
    return GetWindowString(Item(id));
}

void CWnd::SetItemText(int id, const std::wstring& text) const
{
    SetDlgItemTextW(m_window, id, text.c_str());
}

void CWnd::ShowItem(int id, bool show) const
{
    ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE);
}

void CWnd::EnableDlgItem(int id, bool enable) const
{
    EnableWindow(Item(id), enable);
}

void CWnd::FocusItem(int id) const
{
    SetFocus(Item(id));
}

bool CWnd::IsChecked(int id) const
{
    return IsDlgButtonChecked(m_window, id) == BST_CHECKED;
}

void CWnd::SetChecked(int id, bool checked) const
{
    CheckDlgButton(m_window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

std::wstring GetWindowString(HWND window)
{
    std::wstring text(GetWindowTextLengthW(window), L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size() + 1)));
    return text;
}

DWORD GetWindowStyleBits(HWND window)
{
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}

bool HasWindowClass(HWND window, const wchar_t* className)
{
    wchar_t name[kLongestClassName + 1]{};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return EqualsIgnoringCase(name, className);
}

RECT GetWindowRectIn(HWND window, HWND other)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, other, reinterpret_cast<POINT*>(&rect), sizeof(RECT) / sizeof(POINT));
    return rect;
}

HWND FindWindowWithProperty(const std::wstring& name)
{
    HWND window = GetWindow(GetDesktopWindow(), GW_CHILD);
    while (IsWindow(window) && !GetPropW(window, name.c_str()))
    {
        window = GetWindow(window, GW_HWNDNEXT);
    }
    return IsWindow(window) ? window : nullptr;
}

void DropPendingInput()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT))
    {
        // A quit request is handed out whatever the filter says, and must not get lost.
        if (message.message == WM_QUIT)
        {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
    }
}

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
{
    return MessageBoxW(owner, text.c_str(), (caption.empty() ? GetApplicationTitle() : caption).c_str(), type);
}
