#pragma once

#include "toolkit/Win32.h"

#include <optional>
#include <string>
#include <vector>

// A handler's answer to a message; empty when it leaves the message to the window's own procedure.
using Handled = std::optional<LRESULT>;

// Binds a window to an object, whose virtual functions then get its messages. The binding ends with whichever of the
// two goes first. A notification is offered to the control that sent it before its parent sees it. A window that
// another procedure took over before the object came is bound through the common controls' subclassing, since that
// procedure may be theirs.
class CWnd
{
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    // The object bound to a window of this thread, or null.
    [[nodiscard]] static CWnd* FromHandle(HWND window);

    // Whether the table of bound windows holds the handle, whatever has become of its window. Tests look: a handle
    // that outlived its window there would be taken for the next window that gets its value.
    [[nodiscard]] static bool IsListed(HWND window);

    // Offers a queued message to the objects of its window and of that window's parents; true when one took it.
    [[nodiscard]] static bool PreTranslate(MSG& message);

    [[nodiscard]] HWND Handle() const { return m_window; }

    // Both raise E_HANDLE when there is no such window.
    void Attach(HWND window);
    void AttachItem(const CWnd& parent, int id) { Attach(parent.Item(id)); }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    [[nodiscard]] int GetId() const { return GetDlgCtrlID(m_window); }
    [[nodiscard]] std::wstring GetText() const;
    void SetText(const std::wstring& text) const;
    [[nodiscard]] RECT GetClientRect() const;
    [[nodiscard]] HFONT GetFont() const { return reinterpret_cast<HFONT>(Send(WM_GETFONT)); }
    void AddStyle(DWORD style) const;

    // Child controls by id. A control that the template lacks is passed over.
    [[nodiscard]] HWND Item(int id) const { return GetDlgItem(m_window, id); }
    [[nodiscard]] std::wstring GetItemText(int id) const;
    void SetItemText(int id, const std::wstring& text) const;
    void ShowItem(int id, bool show) const;
    void EnableDlgItem(int id, bool enable) const;
    void FocusItem(int id) const;
    [[nodiscard]] bool IsChecked(int id) const;
    void SetChecked(int id, bool checked) const;

protected:
    // Every message comes here. Call the base for those that you leave alone.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool PreTranslateMessage(MSG&) { return false; }

    // From child controls. OnCommand answers whether it handled the command.
    virtual bool OnCommand(int /*id*/, UINT /*code*/) { return false; }
    virtual Handled OnNotify(NMHDR&) { return {}; }

    // This control's own notifications, before its parent gets them.
    virtual bool OnReflectedCommand(UINT /*code*/) { return false; }
    virtual Handled OnReflectedNotify(NMHDR&) { return {}; }
    // After the parent has chosen the colours.
    virtual void OnReflectedColor(UINT /*message*/, HDC) {}

    // An exception left a handler. The default tells the parent's object or, without one, the user.
    virtual void OnException(HRESULT code);
    // The answer to the message whose handler threw.
    virtual LRESULT AnswerAfterException(UINT /*message*/, LPARAM) noexcept { return 0; }

    // Makes a window that this object owns, and destroys at the latest with itself.
    [[nodiscard]] bool CreateOwned(DWORD extendedStyle, const wchar_t* className, DWORD style, const RECT& rect,
                                   HWND parent, int id = 0);
    void Destroy();

    // The class of a window that does nothing by itself.
    [[nodiscard]] static const wchar_t* PlainWindowClass();

    // Attaches the object to a dialog from inside its dialog procedure, and hands it the current message.
    INT_PTR AttachAndDeliver(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

private:
    // Where a message goes on to once the object has seen it, as it was when the message came: a handler may let go
    // of the window.
    struct Onward
    {
        enum class Way
        {
            Nowhere,   // the dialog manager does the rest once the dialog procedure has answered
            Procedure, // the procedure that ours stands in front of
            Subclass,  // the common controls' next callback
        };
        HWND window = nullptr;
        Way way = Way::Nowhere;
        WNDPROC procedure = nullptr;
    };

    // A message that an object is handling on this thread, and the one that it came in the middle of.
    struct Delivery
    {
        const CWnd* object;
        Onward onward;
        const Delivery* outer;
    };
    [[nodiscard]] static const Delivery*& LatestDelivery();

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR) noexcept;
    static LRESULT Route(CWnd* object, const Onward& onward, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT HandOn(const Onward& onward, UINT message, WPARAM wParam, LPARAM lParam);
    // Whether our procedure still gets the window's messages, behind whatever came in front of it.
    [[nodiscard]] static bool IsStillOnTheWay(HWND window);
    // The rest of the message being handled.
    LRESULT DefaultProcedure(UINT message, WPARAM wParam, LPARAM lParam) const;
    LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam, const Onward& onward) noexcept;
    Handled Reflect(UINT message, WPARAM wParam, LPARAM lParam);
    void Detach() noexcept;

    HWND m_window = nullptr;
    bool m_owned = false;
};

[[nodiscard]] std::wstring GetWindowString(HWND window);
[[nodiscard]] DWORD GetWindowStyleBits(HWND window);
[[nodiscard]] bool HasWindowClass(HWND window, const wchar_t* className);

// A window's rectangle in the client coordinates of another.
[[nodiscard]] RECT GetWindowRectIn(HWND window, HWND other);

// The first top-level window that carries the named property, or null.
[[nodiscard]] HWND FindWindowWithProperty(const std::wstring& name);

// Throws away the keystrokes and clicks that wait in this thread's queue.
void DropPendingInput();

// A message box; an empty caption stands for the application's title. Answers the button that was pressed.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// Shows the wait cursor while it lives.
class [[nodiscard]] CWaitCursor
{
public:
    CWaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    ~CWaitCursor() { SetCursor(m_previous); }

private:
    HCURSOR m_previous;
};
