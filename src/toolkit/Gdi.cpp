#include "toolkit/Gdi.h"

SIZE GetBitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

bool DrawBitmap(HDC dc, const RECT& target, HBITMAP bitmap)
{
    const SIZE size = GetBitmapSize(bitmap);
    const UniqueDC source(CreateCompatibleDC(dc));
    const Selection selected(source.Get(), bitmap);
    if (!selected)
    {
        return false;
    }
    SetStretchBltMode(dc, HALFTONE);
    return StretchBlt(dc, target.left, target.top, Width(target), Height(target), source.Get(), 0, 0, size.cx, size.cy,
                      SRCCOPY);
}

void PaintMinimizedWindow(HWND window, HICON icon)
{
    const PaintDC dc(window);
    SendMessageW(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
    RECT client{};
    GetClientRect(window, &client);
    DrawIcon(dc.Get(), (Width(client) - GetSystemMetrics(SM_CXICON)) / 2,
             (Height(client) - GetSystemMetrics(SM_CYICON)) / 2, icon);
}

LOGFONTW DescribeFont(HFONT font)
{
    LOGFONTW description{};
    GetObjectW(font ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    return description;
}

UniqueFont MakeBold(HFONT font)
{
    LOGFONTW description = DescribeFont(font);
    description.lfWeight = FW_BOLD;
    return UniqueFont(CreateFontIndirectW(&description));
}
