#include "shell/WizListCtrl.h"

#include "base/CustString.h"
#include "toolkit/Gdi.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <numeric>

namespace
{
long long NumberOf(const std::wstring& text)
{
    constexpr int kDecimal = 10;
    return std::wcstoll(text.c_str(), nullptr, kDecimal);
}

// What is no date at all comes before today's dates; one that cannot be held comes after all.
DATE DateOf(const std::wstring& text)
{
    DATE date = 0;
    const HRESULT result = VarDateFromStr(const_cast<wchar_t*>(text.c_str()), LOCALE_USER_DEFAULT, 0, &date);
    return SUCCEEDED(result) ? date : result == DISP_E_TYPEMISMATCH ? 0 : std::numeric_limits<DATE>::max();
}

// Bytes that compare as the user's language compares the texts, whatever their case.
std::vector<BYTE> CollationKeyOf(const std::wstring& text)
{
    const auto map = [&](std::span<BYTE> key) {
        return LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text.c_str(), -1,
                            reinterpret_cast<wchar_t*>(key.data()), static_cast<int>(key.size()));
    };
    std::vector<BYTE> key(map({}));
    map(key);
    return key;
}
} // namespace

// --- Columns

void CWizListCtrl::InsertColumns(const std::vector<UINT>& titleIds, DWORD styles, DWORD extendedStyles)
{
    if (titleIds.empty())
    {
        return;
    }
    for (const UINT titleId : titleIds)
    {
        AddColumn(LoadResString(titleId), 0);
    }
    ShareWidth(static_cast<int>(titleIds.size()));
    AddStyle(styles);
    SetExtendedStyle(extendedStyles | LVS_EX_INFOTIP);
    m_header.Attach(reinterpret_cast<HWND>(Send(LVM_GETHEADER)));
}

void CWizListCtrl::AutoSizeColumns(int count) const
{
    if (ShowScrollBarIfNeeded())
    {
        ShareWidth(count);
    }
}

void CWizListCtrl::ShareWidth(int count) const
{
    const int width = Width(GetClientRect());
    for (int column = 0; column < count; ++column)
    {
        SetColumnWidth(column, width / count + (column == count - 1 ? width % count : 0));
    }
}

// --- Sorting

void CWizListCtrl::SetSortRange(int first, int last)
{
    m_firstRow = first;
    m_lastRow = last;
}

void CWizListCtrl::OnColumnClick(int column)
{
    SortByColumn(column, column == m_sortColumn && !m_ascending);
}

void CWizListCtrl::SortByColumnRange(int column, bool ascending, int first, int last)
{
    if (!m_sortable)
    {
        return;
    }
    m_sortColumn = column;
    m_ascending = ascending;

    const int count = GetItemCount();
    const int begin = std::clamp(first, 0, count);
    const int end = last > begin && last < count ? last + 1 : count;
    if (column < GetColumnCount())
    {
        // Each cell is read and parsed once, not in every comparison.
        std::vector<SortKey> keys(count);
        for (int row = begin; row < end; ++row)
        {
            keys[row] = GetSortKey(row, column);
        }
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin() + begin, order.begin() + end, [&](int upper, int lower) {
            return ascending ? keys[upper] < keys[lower] : keys[lower] < keys[upper];
        });
        Rearrange(order);
    }
}

CWizListCtrl::SortKey CWizListCtrl::GetSortKey(int row, int column) const
{
    const std::wstring text = GetCellText(row, column);
    switch (static_cast<size_t>(column) < m_columnTypes.size() ? m_columnTypes[column] : COLUMN_TEXT)
    {
    case COLUMN_DATETIME:
        return DateOf(text);
    case COLUMN_NUMBER:
    case COLUMN_NUMBER2:
        return NumberOf(text);
    case COLUMN_ITEMDATA:
        return static_cast<long long>(GetItemData(row));
    default:
        return CollationKeyOf(text);
    }
}

// --- Grey and bold rows

std::optional<bool> CWizListCtrl::GetFixedCheck(int row) const
{
    const LPARAM flags = m_itemFlags && HasCheckBoxes() ? GetItemData(row) : 0;
    const bool isFixed = flags & (ItemFlag::GreyUnchecked | ItemFlag::GreyChecked);
    return isFixed ? std::optional(!(flags & ItemFlag::GreyUnchecked)) : std::nullopt;
}

void CWizListCtrl::KeepRowAsFlagged(int row) const
{
    if (const auto check = GetFixedCheck(row); check && *check != GetCheck(row))
    {
        SetCheck(row, *check);
    }
    // The check boxes say what is chosen; a selection would say something else.
    if (HasCheckBoxes() && GetItemState(row, LVIS_SELECTED))
    {
        SetItemState(row, 0, LVIS_SELECTED);
    }
}

LRESULT CWizListCtrl::HandleCustomDraw(NMLVCUSTOMDRAW& draw)
{
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    switch (draw.nmcd.dwDrawStage)
    {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return PrepareRow(row, draw) | CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT:
        if (const auto check = GetFixedCheck(row))
        {
            DrawGreyCheckBox(draw.nmcd.hdc, row, *check);
            return CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

LRESULT CWizListCtrl::PrepareRow(int row, NMLVCUSTOMDRAW& draw)
{
    if (IsRowGrey(row))
    {
        draw.clrText = GetSysColor(COLOR_GRAYTEXT);
    }
    if (!m_boldItems || !IsRowBold(row))
    {
        return CDRF_DODEFAULT;
    }
    if (!m_boldFont)
    {
        m_boldFont = MakeBold(GetFont());
    }
    SelectObject(draw.nmcd.hdc, m_boldFont.Get()); // the list puts its own font back
    return CDRF_NEWFONT;
}

void CWizListCtrl::DrawGreyCheckBox(HDC dc, int row, bool checked) const
{
    const auto images = reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, LVSIL_STATE));
    int width = 0;
    int height = 0;
    RECT icon{LVIR_ICON, 0, 0, 0};
    if (ImageList_GetIconSize(images, &width, &height) && Send(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&icon)))
    {
        // The box ends where the icon begins, however far the list is scrolled.
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        ImageList_DrawEx(images, checked ? 1 : 0, dc, icon.left - width, icon.top, width, height, window, window,
                         ILD_BLEND50);
    }
}

// --- Messages

Handled CWizListCtrl::OnReflectedNotify(NMHDR& notification)
{
    switch (notification.code)
    {
    case NM_CUSTOMDRAW:
        return HandleCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(notification));
    case LVN_COLUMNCLICK:
        OnColumnClick(reinterpret_cast<NMLISTVIEW&>(notification).iSubItem);
        return 0;
    case LVN_ITEMCHANGED:
        KeepRowAsFlagged(reinterpret_cast<NMLISTVIEW&>(notification).iItem);
        return {};
    default:
        return {};
    }
}

LRESULT CWizListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (message == WM_DRAWITEM && item->CtlType == ODT_HEADER)
    {
        m_header.DrawItem(*item);
        return TRUE;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
