#pragma once

#include "toolkit/Wnd.h"

// A list's header that can show an arrow in the column by which the list is sorted.
class CSortHeaderCtrl : public CWnd
{
public:
    // Answers the column that had the arrow, or -1.
    int SetSortArrow(int column, bool ascending);
    // For the list, to which the header sends its WM_DRAWITEM.
    void DrawItem(const DRAWITEMSTRUCT& item) const;

private:
    void DrawArrow(HDC dc, const RECT& item, int unit) const;

    int m_sortColumn = -1;
    bool m_ascending = false;
};
