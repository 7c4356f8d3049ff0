#pragma once

#include "toolkit/Wnd.h"

// A dialog made from a template of the resource module.
class CDialog : public CWnd
{
public:
    explicit CDialog(UINT templateId) : m_templateId(templateId) {}

protected:
    // True lets the dialog manager set the focus; false says that it has been set.
    virtual bool OnInitDialog() { return true; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    [[nodiscard]] const wchar_t* TemplateName() const { return MAKEINTRESOURCEW(m_templateId); }

private:
    UINT m_templateId;
};
