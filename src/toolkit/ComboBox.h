#pragma once

#include "toolkit/Wnd.h"

class CComboBox : public CWnd
{
public:
    void AddString(const std::wstring& text) const { Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())); }
    // Empties the list and the edit field.
    void ResetContent() const { Send(CB_RESETCONTENT); }

    // Whether an entry is the whole text, in any case.
    [[nodiscard]] bool HasString(const std::wstring& text) const;
    // Empty when no entry is selected.
    [[nodiscard]] std::wstring GetSelectedText() const;
};
