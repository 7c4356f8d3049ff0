#include "toolkit/ListCtrl.h"

#include <algorithm>
#include <limits>
#include <map>

namespace
{
LVITEMW ItemOf(int row, UINT mask = 0)
{
    LVITEMW item{};
    item.mask = mask;
    item.iItem = row;
    return item;
}

// Asks the control's own procedure. Sorting asks many thousand times, and the way through the window's subclass costs
// far more than the answer.
LRESULT Query(HWND list, UINT message, WPARAM wParam, LPARAM lParam = 0)
{
    const auto procedure = reinterpret_cast<WNDPROC>(GetClassLongPtrW(list, GCLP_WNDPROC));
    return procedure ? CallWindowProcW(procedure, list, message, wParam, lParam) : 0;
}

// A row's index may change while the list sorts; its id does not.
struct Ranking
{
    [[nodiscard]] LRESULT IdOf(LPARAM row) const { return Query(list.Handle(), LVM_MAPINDEXTOID, row); }

    static int CALLBACK Compare(LPARAM left, LPARAM right, LPARAM context) noexcept
    {
        auto& self = *reinterpret_cast<Ranking*>(context);
        return self.rankOfId[self.IdOf(left)] - self.rankOfId[self.IdOf(right)];
    }

    const CListCtrl& list;
    std::map<LRESULT, int> rankOfId{};
};
} // namespace

bool CListCtrl::ShowScrollBarIfNeeded() const
{
    const bool needed = GetItemCount() > Send(LVM_GETCOUNTPERPAGE);
    ShowScrollBar(Handle(), SB_VERT, needed);
    return needed;
}

void CListCtrl::AddColumn(const std::wstring& title, int width) const
{
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    Send(LVM_INSERTCOLUMNW, GetColumnCount(), reinterpret_cast<LPARAM>(&column));
}

int CListCtrl::GetColumnCount() const
{
    return static_cast<int>(SendMessageW(reinterpret_cast<HWND>(Send(LVM_GETHEADER)), HDM_GETITEMCOUNT, 0, 0));
}

void CListCtrl::FitColumns() const
{
    Send(WM_SETREDRAW, FALSE);
    for (int column = 0; column < GetColumnCount(); ++column)
    {
        SetColumnWidth(column, LVSCW_AUTOSIZE);
        const int contents = GetColumnWidth(column);
        SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
        SetColumnWidth(column, std::max(contents, GetColumnWidth(column)));
    }
    Send(WM_SETREDRAW, TRUE);
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT CListCtrl::SendItem(UINT message, LVITEMW& item) const
{
    // Those of the messages that do not read the row from the item want it here; the others want 0.
    const bool wantsRow = message == LVM_SETITEMTEXTW || message == LVM_SETITEMSTATE;
    return Send(message, wantsRow ? item.iItem : 0, reinterpret_cast<LPARAM>(&item));
}

int CListCtrl::AddRow(const std::vector<std::wstring>& cells, LPARAM data, int image) const
{
    LVITEMW item = ItemOf(GetItemCount(), LVIF_PARAM | LVIF_IMAGE);
    item.lParam = data;
    item.iImage = image;
    const int row = static_cast<int>(SendItem(LVM_INSERTITEMW, item));
    for (size_t column = 0; column < cells.size(); ++column)
    {
        SetCellText(row, static_cast<int>(column), cells[column]);
    }
    return row;
}

int CListCtrl::AddWholeRow(const std::vector<std::wstring>& cells, LPARAM data, int image) const
{
    // The list puts a row that would come after its end at the end.
    LVITEMW item = ItemOf(std::numeric_limits<int>::max(), LVIF_PARAM | LVIF_IMAGE | LVIF_TEXT);
    item.lParam = data;
    item.iImage = image;
    item.pszText = const_cast<wchar_t*>(cells.empty() ? L"" : cells.front().c_str());
    const int row = static_cast<int>(SendItem(LVM_INSERTITEMW, item));
    for (size_t column = 1; column < cells.size(); ++column)
    {
        SetCellText(row, static_cast<int>(column), cells[column]);
    }
    return row;
}

std::wstring CListCtrl::GetCellText(int row, int column) const
{
    // The list does not tell how long a text is, only how much of it fitted.
    for (size_t room = MAX_PATH;; room *= 2)
    {
        std::wstring text(room, L'\0');
        LVITEMW item = ItemOf(row);
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(room);
        text.resize(Query(Handle(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
        if (text.size() + 1 < room)
        {
            return text;
        }
    }
}

void CListCtrl::SetCellText(int row, int column, const std::wstring& text) const
{
    LVITEMW item = ItemOf(row);
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendItem(LVM_SETITEMTEXTW, item);
}

LPARAM CListCtrl::GetItemData(int row) const
{
    LVITEMW item = ItemOf(row, LVIF_PARAM);
    return SendItem(LVM_GETITEMW, item) ? item.lParam : 0;
}

void CListCtrl::SetItemData(int row, LPARAM data) const
{
    LVITEMW item = ItemOf(row, LVIF_PARAM);
    item.lParam = data;
    SendItem(LVM_SETITEMW, item);
}

void CListCtrl::SetItemImage(int row, int image) const
{
    LVITEMW item = ItemOf(row, LVIF_IMAGE);
    item.iImage = image;
    SendItem(LVM_SETITEMW, item);
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    return static_cast<UINT>(Send(LVM_GETITEMSTATE, row, mask));
}

void CListCtrl::SetItemState(int row, UINT state, UINT mask) const
{
    LVITEMW item = ItemOf(row);
    item.state = state;
    item.stateMask = mask;
    SendItem(LVM_SETITEMSTATE, item);
}

std::optional<int> CListCtrl::GetSelectedRow() const
{
    const int row = static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return row >= 0 ? std::optional(row) : std::nullopt;
}

bool CListCtrl::BecameChecked(const NMLISTVIEW& change)
{
    return (change.uChanged & LVIF_STATE) && (change.uOldState & LVIS_STATEIMAGEMASK) == kUnchecked &&
           (change.uNewState & LVIS_STATEIMAGEMASK) == kChecked;
}

void CListCtrl::Rearrange(std::span<const int> order) const
{
    Ranking ranking{*this};
    for (int rank = 0; const int row : order)
    {
        ranking.rankOfId[ranking.IdOf(row)] = rank++;
    }
    Send(LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(&ranking), reinterpret_cast<LPARAM>(&Ranking::Compare));
}
