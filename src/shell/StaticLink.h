#pragma once

#include "toolkit/Handles.h"
#include "toolkit/Wnd.h"

// A text that looks like a link. A click posts WM_LINK_CLICKED to the notify window or, without one, to the parent.
class CStaticLink : public CWnd
{
public:
    CStaticLink(const CWnd* notify, COLORREF visitedColor, COLORREF linkColor)
        : m_notify(notify), m_visitedColor(visitedColor), m_linkColor(linkColor)
    {
    }

    void SetVisited(bool visited) { m_visited = visited; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflectedCommand(UINT code) override;
    void OnReflectedColor(UINT message, HDC dc) override;

private:
    void OnMouseMove(POINT point) const;

    const CWnd* m_notify;
    COLORREF m_visitedColor;
    COLORREF m_linkColor;
    bool m_visited = false;
    UniqueFont m_linkFont;
};
