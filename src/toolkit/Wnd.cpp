#include "toolkit/Wnd.h"

#include "toolkit/Errors.h"
#include "toolkit/Gdi.h"
#include "toolkit/Handles.h"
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
constexpr UINT_PTR kSubclassId = 1;

// What each window that an object took over had as its procedure, and the object. Found without asking the system:
// under Wine every look-up of a window's property, as the common controls' subclassing makes two of for each message,
// is a call to the server.
struct Binding
{
    CWnd* object;     // null once the object has let go while another procedure was put in front of ours
    WNDPROC previous; // what our procedure hands on to
    bool isSubclass;  // ours is one of the common controls' callbacks, and has no procedure of its own in the way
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

// Asks whether our procedure is on a window's way. Only ours answers it, and with its own address.
UINT OnTheWayMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Kelvimar.CWnd.OnTheWay");
    return message;
}

WNDPROC ClassProcedure(HWND window)
{
    return reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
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

bool CWnd::IsListed(HWND window)
{
    return AllBindings().Find(window).has_value();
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
    const auto current = window ? GetWindowLongPtrW(window, GWLP_WNDPROC) : 0;
    if (!current)
    {
        throw HResultError(E_HANDLE);
    }
    const auto ours = reinterpret_cast<LONG_PTR>(&Procedure);
    const std::optional<Binding> earlier = AllBindings().Find(window);
    m_window = window;
    if (earlier && (current == ours || IsStillOnTheWay(window)))
    {
        // An earlier object let go while another procedure was in front of ours, or holds the window still and gives
        // it up to this one.
        AllBindings().Set(window, {this, earlier->previous, earlier->isSubclass});
        return;
    }

    // What is left of a window whose end never came past us.
    AllBindings().Erase(window);
    if (current != reinterpret_cast<LONG_PTR>(ClassProcedure(window)))
    {
        // Another procedure came first. Where it is the common controls', they put back what they saved when their
        // last callback goes, whatever stands in front of it by then; so ours joins their callbacks.
        AllBindings().Set(window, {this, nullptr, true});
        if (!SetWindowSubclass(window, SubclassProcedure, kSubclassId, 0))
        {
            AllBindings().Erase(window);
            m_window = nullptr;
            throw HResultError(E_HANDLE);
        }
        return;
    }
    SetLastError(ERROR_SUCCESS);
    const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, ours));
    if (!previous && GetLastError() != ERROR_SUCCESS)
    {
        m_window = nullptr;
        throw HResultError(E_HANDLE);
    }
    // A message that came before this finds no binding, and goes to the window's class.
    AllBindings().Set(window, {this, previous, false});
}

void CWnd::Detach() noexcept
{
    const std::optional<Binding> binding = m_window ? AllBindings().Find(m_window) : std::nullopt;
    // Another object may have taken the window over since.
    if (binding && binding->object == this)
    {
        if (binding->isSubclass)
        {
            RemoveWindowSubclass(m_window, SubclassProcedure, kSubclassId);
            AllBindings().Erase(m_window);
        }
        else if (GetWindowLongPtrW(m_window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Procedure))
        {
            SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(binding->previous));
            AllBindings().Erase(m_window);
        }
        else if (IsStillOnTheWay(m_window))
        {
            // Another procedure came in front of ours and calls it still, so ours goes on handing messages on.
            AllBindings().Set(m_window, {nullptr, binding->previous, false});
        }
        else
        {
            // The window ended, or ours was put out of its way, without a word to us.
            AllBindings().Erase(m_window);
        }
    }
    m_window = nullptr;
    m_owned = false;
}

bool CWnd::IsStillOnTheWay(HWND window)
{
    // A window of another thread is not asked: that thread may be waiting for this one.
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread != GetCurrentThreadId())
    {
        return thread != 0;
    }
    return SendMessageW(window, OnTheWayMessage(), 0, 0) == reinterpret_cast<LRESULT>(&Procedure);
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
    if (message == OnTheWayMessage())
    {
        return reinterpret_cast<LRESULT>(&Procedure);
    }
    // A window that we lost track of goes on to its class's procedure, which is what ours took the place of.
    const std::optional<Binding> binding = AllBindings().Find(window);
    const Onward onward{window, Onward::Way::Procedure, binding ? binding->previous : ClassProcedure(window)};
    return Route(binding ? binding->object : nullptr, onward, message, wParam, lParam);
}

LRESULT CALLBACK CWnd::SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR) noexcept
{
    if (message == OnTheWayMessage())
    {
        return reinterpret_cast<LRESULT>(&Procedure);
    }
    if (message == WM_NCDESTROY)
    {
        // The common controls go on to the next callback as before.
        RemoveWindowSubclass(window, SubclassProcedure, kSubclassId);
    }
    const std::optional<Binding> binding = AllBindings().Find(window);
    return Route(binding ? binding->object : nullptr, {window, Onward::Way::Subclass}, message, wParam, lParam);
}

LRESULT CWnd::Route(CWnd* object, const Onward& onward, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_NCDESTROY)
    {
        // Gone first, the binding leaves the object nothing to give back.
        AllBindings().Erase(onward.window);
        if (object)
        {
            object->Detach();
        }
        return HandOn(onward, message, wParam, lParam);
    }
    return object ? object->Deliver(message, wParam, lParam, onward) : HandOn(onward, message, wParam, lParam);
}

LRESULT CWnd::HandOn(const Onward& onward, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (onward.way)
    {
    case Onward::Way::Procedure:
        return CallWindowProcW(onward.procedure, onward.window, message, wParam, lParam);
    case Onward::Way::Subclass:
        return DefSubclassProc(onward.window, message, wParam, lParam);
    case Onward::Way::Nowhere:
        break;
    }
    return 0;
}

const CWnd::Delivery*& CWnd::LatestDelivery()
{
    thread_local const Delivery* latest = nullptr;
    return latest;
}

LRESULT CWnd::DefaultProcedure(UINT message, WPARAM wParam, LPARAM lParam) const
{
    const Delivery* delivery = LatestDelivery();
    while (delivery && delivery->object != this)
    {
        delivery = delivery->outer;
    }
    // A handler may have let go of the window, or destroyed it. Outside a message there is nothing to hand on.
    const Onward onward = delivery ? delivery->onward : Onward();
    if (onward.window != m_window && !IsWindow(onward.window))
    {
        return 0;
    }
    return HandOn(onward, message, wParam, lParam);
}

INT_PTR CWnd::AttachAndDeliver(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return SUCCEEDED(ResultOf([&] { Attach(dialog); })) ? Deliver(message, wParam, lParam, {dialog}) : FALSE;
}

LRESULT CWnd::Deliver(UINT message, WPARAM wParam, LPARAM lParam, const Onward& onward) noexcept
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
    // Kept beside the object rather than in it, which a handler may destroy.
    const Delivery delivery{this, onward, LatestDelivery()};
    LatestDelivery() = &delivery;
    const ScopeExit done([&] { LatestDelivery() = delivery.outer; });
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

    const LRESULT answer = DefaultProcedure(message, wParam, lParam);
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
