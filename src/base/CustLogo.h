// The logo that an installation provides, and the scaling of bitmaps.
#pragma once

#include "toolkit/Handles.h"

#include <string>

enum class LogoKind
{
    Watermark = 0,  // 164 x 382
    Banner = 1,     // 431 x 127
    WideBanner = 2, // 626 x 160
    AboutBox = 3,   // the banner again
};

class CCustLogo
{
public:
    // The file that suits the screen's colour depth. When there is none, the user is told and the answer is false.
    [[nodiscard]] static bool LoadLogo(UniqueBitmap& logo, LogoKind kind, const std::wstring& caption,
                                       bool scaleToScreen);
};

// Both answer 0, or a Win32 error and leave the bitmap as it was.
[[nodiscard]] DWORD ScaleBitmapToDpi(UniqueBitmap& bitmap, int horizontalDpi, int verticalDpi);
[[nodiscard]] DWORD StretchBitmap(UniqueBitmap& bitmap, int width, int height);

[[nodiscard]] HRESULT BitmapFromIcon(UniqueBitmap& bitmap, HINSTANCE module, const wchar_t* iconName, int width,
                                     int height, HBRUSH background);
