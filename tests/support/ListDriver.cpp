/*
 * Reads and operates a list view that belongs to the wizard's process. Cell texts travel through
 * memory allocated in that process, while states and row numbers come back as plain answers to
 * Ask. Selecting and checking are done with key presses, each of which settles before the state is
 * read again.
 */
#include "tests/support/ListDriver.h"

#include "toolkit/Text.h"

#include <algorithm>
#include <stdexcept>

ListDriver::ListDriver(WizardDriver& wizard, int id) : m_wizard(wizard), m_list(wizard.Control(id))
{
    if (wizard.ByKeyboard())
    {
        wizard.Focus(m_list);
    }
}

std::wstring ListDriver::Text(int row, int column) const
{
    // The list takes pointers for its own process's.
    constexpr int kLongestText = 512;
    struct Request
    {
        LVITEMW item;
        wchar_t text[kLongestText];
    } request{};
    const HANDLE process = m_wizard.Process();
    auto* remote = static_cast<Request*>(VirtualAllocEx(process, nullptr, sizeof request, MEM_COMMIT, PAGE_READWRITE));
    if (!remote)
    {
        throw std::runtime_error("the list cannot be read");
    }
    const ScopeExit release([=] { VirtualFreeEx(process, remote, 0, MEM_RELEASE); });

    request.item.iSubItem = column;
    // This is an address in the wizard's process; here it is only computed, not read. Texts are
    // cut at 511 characters and a null.
    request.item.pszText = remote->text;
    request.item.cchTextMax = kLongestText;
    WriteProcessMemory(process, remote, &request, sizeof request, nullptr);
    Ask(m_list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote, &request, sizeof request, nullptr);
    return request.text;
}

std::vector<std::wstring> ListDriver::Column(int column) const
{
    std::vector<std::wstring> texts(RowCount());
    std::ranges::generate(texts, [&, row = 0]() mutable { return Text(row++, column); });
    return texts;
}

// Needs an exact match and returns the first of several equal rows.
int ListDriver::RowOf(const std::wstring& text, int column) const
{
    const std::vector<std::wstring> texts = Column(column);
    const auto found = std::ranges::find(texts, text);
    if (found == texts.end())
    {
        throw std::runtime_error("the list has no row " + Narrow(text));
    }
    return static_cast<int>(found - texts.begin());
}

int ListDriver::SelectedRow() const
{
    return static_cast<int>(Ask(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ListDriver::Select(int row) const
{
    Press(VK_HOME);
    // Home goes to the top and each Down moves one row, so row 2 takes two steps. The step count
    // bounds the loop if the focus does not arrive.
    for (int step = 0; step < row && !Ask(m_list, LVM_GETITEMSTATE, row, LVIS_FOCUSED); ++step)
    {
        Press(VK_DOWN);
    }
    // Home leaves a row unselected that has the focus already.
    if (SelectedRow() != row && !(Ask(m_list, LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_CHECKBOXES))
    {
        // With check boxes, Space would toggle the box of the row, so such lists are left as they
        // are.
        Press(VK_SPACE);
    }
}

bool ListDriver::IsChecked(int row) const
{
    // State image 1 is an empty check box and 2 a ticked one; the macro shifts the index to where
    // the state keeps it.
    return Ask(m_list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void ListDriver::SetChecked(int row, bool checked) const
{
    if (IsChecked(row) != checked)
    {
        // Space toggles the row that has the focus, so the row is selected first, and a row
        // already in the wanted state is not touched.
        Select(row);
        Press(VK_SPACE);
    }
}

void ListDriver::Press(UINT key) const
{
    // Posting takes the key through the program's own message loop. The 1 is the repeat count.
    PostMessageW(m_list, WM_KEYDOWN, key, 1);
    m_wizard.Settle();
}
