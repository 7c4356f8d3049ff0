#pragma once

#include "toolkit/Wnd.h"

// A dialog made from a template of the resource module.
class CDialog : public CWnd
{
public:
    // A modal dialog belongs to the parent's top-level window or, without a parent, to the thread's active window.
    explicit CDialog(UINT templateId, HWND parent = nullptr) : m_templateId(templateId), m_parent(parent) {}

    // Shows the dialog until EndDialog, in a message loop of its own, so that PreTranslateMessage works for it and its
    // controls. Answers what EndDialog was given, or IDCANCEL when the thread is told to quit. Raises what kept the
    // dialog from being made, also an exception that left OnInitDialog.
    int DoModal();

protected:
    // True lets the dialog manager set the focus; false says that it has been set.
    virtual bool OnInitDialog() { return true; }

    // Of a modal dialog: Enter, and Escape or the close button.
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void EndDialog(int result);

    // An icon of the resource module.
    void SetBigIcon(UINT iconId) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG& message) override;
    bool OnCommand(int id, UINT code) override;
    [[nodiscard]] const wchar_t* TemplateName() const { return MAKEINTRESOURCEW(m_templateId); }

private:
    static INT_PTR CALLBACK ModalProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    [[nodiscard]] bool InitModal();
    void RunMessageLoop();

    UINT m_templateId;
    HWND m_parent;
    bool m_isModal = false;
    HRESULT m_initResult = S_OK;
    std::optional<int> m_result;
};
