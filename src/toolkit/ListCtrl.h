#pragma once

#include "toolkit/Wnd.h"

#include <span>

// A list view in report style.
class CListCtrl : public CWnd
{
public:
    // LVS_EX_ flags.
    [[nodiscard]] DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    void SetExtendedStyle(DWORD style) const { Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style); }
    void AddExtendedStyle(DWORD style) const { Send(LVM_SETEXTENDEDLISTVIEWSTYLE, style, style); }

    // Shows the vertical scroll bar only when there is something to scroll, so that the client width is the final one.
    // Answers whether there is.
    bool ShowScrollBarIfNeeded() const;

    // --- Columns

    // Left-aligned, behind the others.
    void AddColumn(const std::wstring& title, int width) const;
    [[nodiscard]] int GetColumnCount() const;
    [[nodiscard]] int GetColumnWidth(int column) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, column)); }
    void SetColumnWidth(int column, int width) const { Send(LVM_SETCOLUMNWIDTH, column, width); }
    // Makes each column as wide as its contents or its title, whichever is wider.
    void FitColumns() const;

    // --- Rows

    // Behind the others; answers its index. The data is the row's from the first notification on.
    int AddRow(const std::vector<std::wstring>& cells, LPARAM data = 0, int image = I_IMAGENONE) const;
    // The same for a list whose rows look as their data says, whatever changes: the first cell comes with the row, so
    // the list tells its parent of no change. Fills long lists in half the time.
    int AddWholeRow(const std::vector<std::wstring>& cells, LPARAM data, int image) const;
    void DeleteAllItems() const { Send(LVM_DELETEALLITEMS); }
    [[nodiscard]] int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

    [[nodiscard]] std::wstring GetCellText(int row, int column) const;
    void SetCellText(int row, int column, const std::wstring& text) const;
    // 0 for a row that is not there.
    [[nodiscard]] LPARAM GetItemData(int row) const;
    void SetItemData(int row, LPARAM data) const;
    void SetItemImage(int row, int image) const;

    // LVIS_ flags.
    [[nodiscard]] UINT GetItemState(int row, UINT mask) const;
    void SetItemState(int row, UINT state, UINT mask) const;

    // The first one, when there are several.
    [[nodiscard]] std::optional<int> GetSelectedRow() const;
    // Gives it the focus too.
    void SelectRow(int row) const { SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
    void FocusRow(int row) const { SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED); }

    [[nodiscard]] bool GetCheck(int row) const { return GetItemState(row, LVIS_STATEIMAGEMASK) == kChecked; }
    void SetCheck(int row, bool check) const { SetItemState(row, check ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK); }
    // Whether an LVN_ITEMCHANGED tells of a box that was there and empty, and is checked now.
    [[nodiscard]] static bool BecameChecked(const NMLISTVIEW& change);

    // `order` lists every row, by its present index. Each takes all that it has along, and no change is notified.
    void Rearrange(std::span<const int> order) const;

private:
    static constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
    static constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);

    LRESULT SendItem(UINT message, LVITEMW& item) const;
};
