#pragma once

#include "tests/support/WizardDriver.h"

// A list view of the running wizard, read from outside and worked with the keyboard.
class ListDriver
{
public:
    // With the keyboard, the user first tabs to the list.
    ListDriver(WizardDriver& wizard, int id);

    [[nodiscard]] int RowCount() const { return static_cast<int>(Ask(m_list, LVM_GETITEMCOUNT)); }
    [[nodiscard]] std::wstring Text(int row, int column = 0) const;
    [[nodiscard]] std::vector<std::wstring> Column(int column) const;
    // The first row whose cell is the text. Throws when there is none.
    [[nodiscard]] int RowOf(const std::wstring& text, int column = 0) const;

    // -1 for none.
    [[nodiscard]] int SelectedRow() const;
    // Home, then Down until the row has the focus.
    void Select(int row) const;

    [[nodiscard]] bool IsChecked(int row) const;
    void SetChecked(int row, bool checked = true) const;

    void Press(UINT key) const;

private:
    WizardDriver& m_wizard;
    HWND m_list;
};
