#include "shell/StaticLink.h"

#include "shell/Messages.h"
#include "toolkit/Gdi.h"

#include <windowsx.h>

void CStaticLink::OnReflectedColor(UINT message, HDC dc)
{
    if (message != WM_CTLCOLORSTATIC)
    {
        return;
    }
    AddStyle(SS_NOTIFY);
    const bool isText = (GetWindowStyleBits(Handle()) & SS_TYPEMASK) < SS_ICON;
    if (!isText)
    {
        return;
    }
    if (!m_linkFont)
    {
        LOGFONTW underlined = DescribeFont(GetFont());
        underlined.lfUnderline = TRUE;
        m_linkFont.Reset(CreateFontIndirectW(&underlined));
    }
    SelectObject(dc, m_linkFont.Get());
    SetTextColor(dc, m_visited ? m_visitedColor : m_linkColor);
    SetBkMode(dc, TRANSPARENT);
}

bool CStaticLink::OnReflectedCommand(UINT code)
{
    if (const HWND target = m_notify ? m_notify->Handle() : GetParent(Handle()); target && code == STN_CLICKED)
    {
        PostMessageW(target, WM_LINK_CLICKED, GetId(), 0);
    }
    return code == STN_CLICKED;
}

void CStaticLink::OnMouseMove(POINT point) const
{
    // With the mouse captured, the control also sees it leave.
    if (const RECT client = GetClientRect(); PtInRect(&client, point) && !GetText().empty())
    {
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        SetCapture(Handle());
    }
    else
    {
        ReleaseCapture();
    }
}

LRESULT CStaticLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETCURSOR)
    {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    const LRESULT answer = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_MOUSEMOVE)
    {
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    return answer;
}
