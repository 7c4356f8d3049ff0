#include "toolkit/Wnd.h"

#include "toolkit/Errors.h"
#include "toolkit/Gdi.h"
#include "toolkit/Resources.h"
#include "toolkit/Text.h"

#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>

namespace
{
constexpr int kLongestClassName = 256;

// What each window that an object took over had as its procedure, and the object. Found without asking the system:
// under Wine every look-up of a window's property, as the common controls' subclassing makes two of for each message,
// is a call to the server.
struct Binding
{
    CWnd* object;     // null once the object has let go while another procedure was put in front of ours
    WNDPROC previous; // what our procedure hands on to
};

class Bindings
{
public:
    [[nodiscard]] std::optional<Binding> Find(HWND window) const
    {
        const std::shared_lock lock(m_mutex);
        const auto found = m_bindings.find(window);
        return found != m_bindings.end() ? std::optional(found->second) : std::nullopt;
    }

    void Set(HWND window, const Binding& binding)
    {
        const std::unique_lock lock(m_mutex);
        m_bindings[window] = binding;
    }

    void Erase(HWND window)
    {
        const std::unique_lock lock(m_mutex);
        m_bindings.erase(window);
    }

private:
    mutable std::shared_mutex m_mutex;
    std::unordered_map<HWND, Binding> m_bindings;
};

Bindings& AllBindings()
{
    static Bindings bindings;
    return bindings;
}
} // namespace

CWnd::~CWnd()
{
    const UniqueWindow owned(m_owned ? m_window : nullptr);
    Detach();
}

CWnd* CWnd::FromHandle(HWND window)
{
    const bool isOurs = window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
    const std::optional<Binding> binding = isOurs ? AllBindings().Find(window) : std::nullopt;
    return binding ? binding->object : nullptr;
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
    if (!window)
    {
        throw HResultError(E_HANDLE);
    }
    // A window that an earlier object let go of while it could not take our procedure away still has it.
    if (const std::optional<Binding> earlier = AllBindings().Find(window))
    {
        AllBindings().Set(window, {this, earlier->previous});
    }
    else
    {
        const auto ours = reinterpret_cast<LONG_PTR>(&Procedure);
        AllBindings().Set(window, {this, nullptr});
        SetLastError(ERROR_SUCCESS);
        const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, ours));
        if (!previous && GetLastError() != ERROR_SUCCESS)
        {
            AllBindings().Erase(window);
            throw HResultError(E_HANDLE);
        }
        AllBindings().Set(window, {this, previous});
    }
    m_window = window;
}

void CWnd::Detach() noexcept
{
    if (m_window)
    {
        const std::optional<Binding> binding = AllBindings().Find(m_window);
        const bool isInFront =
            GetWindowLongPtrW(m_window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Procedure) && binding;
        if (isInFront)
        {
            SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(binding->previous));
            AllBindings().Erase(m_window);
        }
        else if (binding)
        {
            // Another procedure came in front of ours and calls it still, so ours goes on handing messages on.
            AllBindings().Set(m_window, {nullptr, binding->previous});
        }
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

LRESULT CALLBACK CWnd::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const std::optional<Binding> binding = AllBindings().Find(window);
    if (!binding)
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY)
    {
        if (binding->object)
        {
            binding->object->Detach();
        }
        AllBindings().Erase(window);
        return CallWindowProcW(binding->previous, window, message, wParam, lParam);
    }
    return binding->object ? binding->object->Deliver(message, wParam, lParam)
                           : CallWindowProcW(binding->previous, window, message, wParam, lParam);
}

LRESULT CWnd::DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::optional<Binding> binding = AllBindings().Find(window);
    return binding ? CallWindowProcW(binding->previous, window, message, wParam, lParam)
                   : DefWindowProcW(window, message, wParam, lParam);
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

    const LRESULT answer = DefaultProcedure(window, message, wParam, lParam);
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
