// Scopes for device contexts.
#pragma once

#include "toolkit/Handles.h"

// The device context of a window's client area, or of the screen.
class WindowDC
{
public:
    explicit WindowDC(HWND window = nullptr) : m_window(window), m_dc(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC()
    {
        if (m_dc)
        {
            ReleaseDC(m_window, m_dc);
        }
    }

    explicit operator bool() const { return m_dc != nullptr; }
    [[nodiscard]] HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// The device context that answers WM_PAINT.
class PaintDC
{
public:
    explicit PaintDC(HWND window) : m_window(window) { BeginPaint(window, &m_paint); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    ~PaintDC() { EndPaint(m_window, &m_paint); }

    [[nodiscard]] HDC Get() const { return m_paint.hdc; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
};

// Keeps a font, brush or bitmap selected into a device context.
class [[nodiscard]] Selection
{
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection()
    {
        if (m_previous)
        {
            SelectObject(m_dc, m_previous);
        }
    }

    explicit operator bool() const { return m_previous != nullptr; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

[[nodiscard]] inline int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

[[nodiscard]] inline int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// The size of a bitmap; 0 by 0 for anything else.
[[nodiscard]] SIZE GetBitmapSize(HBITMAP bitmap);

// Copies the whole bitmap onto the target rectangle, smoothing it when the sizes differ.
bool DrawBitmap(HDC dc, const RECT& target, HBITMAP bitmap);

// Answers WM_PAINT for a minimized window.
void PaintMinimizedWindow(HWND window, HICON icon);

// The description of a font; that of the default dialog font for a null handle.
[[nodiscard]] LOGFONTW DescribeFont(HFONT font);
[[nodiscard]] UniqueFont MakeBold(HFONT font);
