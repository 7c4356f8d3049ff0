#include "shell/ToolTipWnd.h"

#include "base/CustString.h"
#include "resource/Pictures.h"
#include "toolkit/Gdi.h"

#include <algorithm>

#include <windowsx.h>

std::vector<POINT> LayoutSteps(std::span<const int> widths, int rowWidth)
{
    std::vector<POINT> places;
    POINT next{};
    for (const int width : widths)
    {
        if (next.x != 0 && next.x + width > rowWidth)
        {
            next = {0, next.y + 1};
        }
        places.push_back(next);
        next.x += width;
    }
    return places;
}

void CCustomToolTipCtrl::SetSteps(const CWnd& tool, std::span<const UINT> captionIds)
{
    constexpr LPARAM kShowMilliseconds = 10000;

    m_captions.clear();
    for (size_t step = 0; step < captionIds.size(); ++step)
    {
        if (const std::wstring text = LoadResString(captionIds[step]); !text.empty())
        {
            m_captions.push_back({step + 1 < captionIds.size() ? text + L" - " : text, static_cast<int>(step), {}});
        }
    }
    if (!CreateOwned(0, TOOLTIPS_CLASSW, WS_POPUP, {}, tool.Handle()))
    {
        return;
    }

    // A tip without a text would not show.
    wchar_t blank[] = L" ";
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_IDISHWND;
    info.hwnd = tool.Handle();
    info.uId = reinterpret_cast<UINT_PTR>(tool.Handle());
    info.lpszText = blank;
    Send(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    Send(TTM_SETMAXTIPWIDTH, 0, 0);
    Send(TTM_SETDELAYTIME, TTDT_AUTOPOP, kShowMilliseconds);

    m_boldFont = MakeBold(GetFont());
}

HFONT CCustomToolTipCtrl::FontOf(const Caption& caption) const
{
    return caption.step == m_currentStep ? m_boldFont.Get() : GetFont();
}

// Gives each caption its rectangle, and answers the size of the whole.
SIZE CCustomToolTipCtrl::Layout(int rowWidth)
{
    const WindowDC dc(Handle());
    std::vector<int> widths;
    int lineHeight = 0;
    for (const Caption& caption : m_captions)
    {
        const Selection font(dc.Get(), FontOf(caption));
        SIZE size{};
        GetTextExtentPoint32W(dc.Get(), caption.text.c_str(), static_cast<int>(caption.text.size()), &size);
        widths.push_back(size.cx);
        lineHeight = std::max<int>(lineHeight, size.cy);
    }

    const int margin = lineHeight / 4;
    const std::vector<POINT> places = LayoutSteps(widths, rowWidth - 3 * margin);
    SIZE whole{};
    for (size_t index = 0; index < places.size(); ++index)
    {
        const auto [x, row] = places[index];
        RECT& rect = m_captions[index].rect;
        rect = {x, row * lineHeight, x + widths[index], (row + 1) * lineHeight};
        whole = {std::max(whole.cx, rect.right + 3 * margin), rect.bottom + 2 * margin};
        OffsetRect(&rect, margin, margin / 2);
    }
    return whole;
}

void CCustomToolTipCtrl::Place()
{
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const SIZE size = Layout(Width(workArea));

    RECT proposed{};
    GetWindowRect(Handle(), &proposed);
    const bool above = m_anchor.y > proposed.top || proposed.top + size.cy > workArea.bottom;
    MoveWindow(Handle(), std::min(proposed.left, workArea.right - size.cx), above ? m_anchor.y - size.cy : proposed.top,
               size.cx, size.cy, TRUE);
}

void CCustomToolTipCtrl::Paint() const
{
    const PaintDC dc(Handle());
    const RECT client = GetClientRect();
    const UniqueBrush background(CreateSolidBrush(static_cast<COLORREF>(Send(TTM_GETTIPBKCOLOR))));
    FillRect(dc.Get(), &client, background.Get());

    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), static_cast<COLORREF>(Send(TTM_GETTIPTEXTCOLOR)));
    for (const Caption& caption : m_captions)
    {
        const Selection font(dc.Get(), FontOf(caption));
        RECT rect = caption.rect;
        DrawTextW(dc.Get(), caption.text.c_str(), -1, &rect, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

Handled CCustomToolTipCtrl::OnReflectedNotify(NMHDR& notification)
{
    if (notification.code != TTN_SHOW)
    {
        return {};
    }
    Place();
    return TRUE;
}

LRESULT CCustomToolTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
    {
        Paint();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

RECT CToolTipWnd::GetMarkerRect(int sheetWidth, int stepCount)
{
    const double scale = static_cast<double>(sheetWidth) / HEADER_WIDTH;
    const auto top = static_cast<LONG>(MARKER_MARGIN * scale);
    const auto right = static_cast<LONG>(sheetWidth - MARKER_MARGIN * scale);
    return {static_cast<LONG>(right - MARKER_WIDTH * scale * stepCount), top, right,
            static_cast<LONG>(top + MARKER_HEIGHT * scale)};
}

bool CToolTipWnd::Create(const CWnd& sheet, int stepCount)
{
    constexpr int kControlId = 1211;
    return CreateOwned(WS_EX_TRANSPARENT, PlainWindowClass(), WS_CHILD | WS_VISIBLE,
                       GetMarkerRect(Width(sheet.GetClientRect()), stepCount), sheet.Handle(), kControlId);
}

void CToolTipWnd::RelayEvent(MSG& message) const
{
    if (m_tip.Handle())
    {
        m_tip.Send(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
    }
}

LRESULT CToolTipWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE)
    {
        POINT anchor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(Handle(), &anchor);
        m_tip.SetAnchor(anchor);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
