#include "shell/SortHeaderCtrl.h"

#include "toolkit/Gdi.h"

#include <array>

namespace
{
// In widths of a space.
constexpr int kMargin = 2;
constexpr int kRoomForArrow = 3;

UINT AlignmentOf(int format)
{
    const int justification = format & HDF_JUSTIFYMASK;
    return justification == HDF_CENTER ? DT_CENTER : justification == HDF_RIGHT ? DT_RIGHT : DT_LEFT;
}

void DrawLine(HDC dc, POINT from, POINT to, int systemColor)
{
    const Selection pen(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, GetSysColor(systemColor));
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}
} // namespace

int CSortHeaderCtrl::SetSortArrow(int column, bool ascending)
{
    m_ascending = ascending;
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Send(HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
    item.fmt |= HDF_OWNERDRAW;
    Send(HDM_SETITEMW, column, reinterpret_cast<LPARAM>(&item));
    InvalidateRect(Handle(), nullptr, TRUE);
    return std::exchange(m_sortColumn, column);
}

void CSortHeaderCtrl::DrawItem(const DRAWITEMSTRUCT& item) const
{
    const HDC dc = item.hDC;
    const int saved = SaveDC(dc);
    const ScopeExit restore([=] { RestoreDC(dc, saved); });
    IntersectClipRect(dc, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_3DFACE));

    std::array<wchar_t, MAX_PATH> title{};
    HDITEMW column{};
    column.mask = HDI_TEXT | HDI_FORMAT;
    column.pszText = title.data();
    column.cchTextMax = title.size();
    Send(HDM_GETITEMW, item.itemID, reinterpret_cast<LPARAM>(&column));

    SIZE space{};
    GetTextExtentPoint32W(dc, L" ", 1, &space);
    const bool hasArrow = static_cast<int>(item.itemID) == m_sortColumn;
    RECT label = item.rcItem;
    label.left += kMargin * space.cx;
    label.right -= (kMargin + (hasArrow ? kRoomForArrow : 0)) * space.cx;
    if (item.itemState & ODS_SELECTED)
    {
        OffsetRect(&label, 1, 1);
    }
    if (Width(label) > 0)
    {
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, title.data(), -1, &label,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | AlignmentOf(column.fmt));
    }
    if (hasArrow)
    {
        DrawArrow(dc, item.rcItem, space.cx);
    }
}

void CSortHeaderCtrl::DrawArrow(HDC dc, const RECT& item, int unit) const
{
    const POINT centre{item.right - kRoomForArrow * unit, item.top + Height(item) / 2};
    const int towardsTip = m_ascending ? -unit : unit;
    const POINT tip{centre.x, centre.y + towardsTip};
    const POINT left{centre.x - unit, centre.y - towardsTip};
    const POINT right{centre.x + unit, centre.y - towardsTip};

    // Sunken, with the light coming from the top left.
    DrawLine(dc, tip, left, COLOR_3DSHADOW);
    DrawLine(dc, left, right, m_ascending ? COLOR_3DHILIGHT : COLOR_3DSHADOW);
    DrawLine(dc, right, tip, COLOR_3DHILIGHT);
}
