#pragma once

#include "shell/SortHeaderCtrl.h"
#include "toolkit/Handles.h"
#include "toolkit/ListCtrl.h"

#include <variant>

// How the cells of a column are compared.
enum COLUMN_DATA_TYPE
{
    COLUMN_TEXT,     // whatever the case
    COLUMN_DATETIME, // as the user's locale writes them
    COLUMN_NUMBER,
    COLUMN_NUMBER2,
    COLUMN_ITEMDATA, // not the cells, but the rows' data as numbers
};

// What a row's data can say about its look. The other bits are the owner's.
namespace ItemFlag
{
constexpr LPARAM GreyUnchecked = 0x1000000;
constexpr LPARAM Bold = 0x2000000;
constexpr LPARAM GreyChecked = 0x4000000;
} // namespace ItemFlag

// The list of the wizard's pages and dialogs: it sorts on a click at a column, and has bold and grey rows.
// It deals with its own NM_CUSTOMDRAW and LVN_COLUMNCLICK; its owner has nothing to pass on.
class CWizListCtrl : public CListCtrl
{
public:
    static constexpr int kLastRow = -1;

    // Columns of equal width, titled by strings of the resource module. The styles are added to the list's.
    void InsertColumns(const std::vector<UINT>& titleIds, DWORD styles, DWORD extendedStyles);
    // Shares the width out anew when a scroll bar has taken some of it.
    void AutoSizeColumns(int count) const;
    [[nodiscard]] CSortHeaderCtrl& GetHeader() { return m_header; }

    void EnableBoldItems(bool enable) { m_boldItems = enable; }
    // The two grey flags, which also hold a row's check box as it is.
    void EnableItemFlags(bool enable) { m_itemFlags = enable; }

    void EnableSort(bool enable) { m_sortable = enable; }
    void SetColumnTypes(std::vector<COLUMN_DATA_TYPE> types) { m_columnTypes = std::move(types); }
    // The rows outside it keep their places.
    void SetSortRange(int first, int last = kLastRow);
    // Equal rows keep their order.
    void SortByColumn(int column, bool ascending) { SortByColumnRange(column, ascending, m_firstRow, m_lastRow); }
    void SortByColumnRange(int column, bool ascending, int first, int last);

protected:
    // A list whose rows' data is something else than flags answers these by itself.
    [[nodiscard]] virtual bool IsRowBold(int row) const { return GetItemData(row) & ItemFlag::Bold; }
    [[nodiscard]] virtual bool IsRowGrey(int row) const { return GetFixedCheck(row).has_value(); }

    Handled OnReflectedNotify(NMHDR& notification) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    using SortKey = std::variant<long long, DATE, std::vector<BYTE>>;

    [[nodiscard]] bool HasCheckBoxes() const { return GetExtendedStyle() & LVS_EX_CHECKBOXES; }
    // What a grey row's check box is held at.
    [[nodiscard]] std::optional<bool> GetFixedCheck(int row) const;
    void KeepRowAsFlagged(int row) const;
    void ShareWidth(int count) const;

    void OnColumnClick(int column);
    [[nodiscard]] SortKey GetSortKey(int row, int column) const;

    [[nodiscard]] LRESULT HandleCustomDraw(NMLVCUSTOMDRAW& draw);
    [[nodiscard]] LRESULT PrepareRow(int row, NMLVCUSTOMDRAW& draw);
    void DrawGreyCheckBox(HDC dc, int row, bool checked) const;

    CSortHeaderCtrl m_header;
    std::vector<COLUMN_DATA_TYPE> m_columnTypes;
    UniqueFont m_boldFont;
    bool m_boldItems = false;
    bool m_itemFlags = false;

    bool m_sortable = false;
    bool m_ascending = false;
    int m_sortColumn = -1;
    int m_firstRow = 0;
    int m_lastRow = kLastRow;
};
