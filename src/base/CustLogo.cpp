#include "base/CustLogo.h"

#include "base/CustString.h"
#include "base/Display.h"
#include "base/Files.h"
#include "base/LanguageModules.h"
#include "base/RegistryKey.h"
#include "resource/PlatformTexts.h"
#include "toolkit/Errors.h"
#include "toolkit/Gdi.h"
#include "toolkit/Wnd.h"

#include <tuple>

namespace
{
// In the order of LogoKind.
constexpr const wchar_t* kBaseNames[] = {L"Logo164x382", L"Logo431x127", L"Logo626x160", L"Logo431x127"};

struct Depth
{
    int bitsNeeded;
    const wchar_t* suffix;
};
constexpr Depth kDepths[] = {{24, L"24bit"}, {8, L"256"}, {0, L"16"}};

std::wstring FindLogoFile(LogoKind kind)
{
    const auto index = static_cast<size_t>(kind);
    std::wstring folder;
    if (index >= std::size(kBaseNames) ||
        !CRegistryKey(HKEY_LOCAL_MACHINE, kCustomizationKey).QueryStringValue(L"Imaging", folder))
    {
        return {};
    }
    for (const Depth& depth : kDepths)
    {
        std::wstring path = Format(L"%s\\%s_%s.hvb", folder, kBaseNames[index], depth.suffix);
        if (GetBitsPerPixel() >= depth.bitsNeeded && FileLocationExists(path, true))
        {
            return path;
        }
    }
    return {};
}

void TellLogoMissing(const std::wstring& caption)
{
    UniqueModule texts;
    if (LoadResourceDll(kPlatformTextModuleValue, texts) == 0)
    {
        ShowMessageBox(nullptr, LoadResString(IDS_LOGO_MISSING, texts.Get()),
                       caption.empty() ? LoadText(IDS_PRODUCT_CAPTION, texts.Get()) : caption,
                       MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    }
}

// Makes a bitmap like the screen's and lets `paint(dc)` fill it. Empty when any of that fails.
template <typename Paint>
UniqueBitmap PaintBitmap(int width, int height, Paint paint)
{
    const WindowDC screen;
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
    const UniqueDC canvas(CreateCompatibleDC(screen.Get()));
    bool painted = false;
    if (const Selection selected{canvas.Get(), bitmap.Get()})
    {
        painted = paint(canvas.Get());
    }
    return painted ? std::move(bitmap) : UniqueBitmap();
}
} // namespace

bool CCustLogo::LoadLogo(UniqueBitmap& logo, LogoKind kind, const std::wstring& caption, bool scaleToScreen)
{
    const std::wstring path = FindLogoFile(kind);
    logo.Reset(static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    if (!logo)
    {
        TellLogoMissing(caption);
        return false;
    }

    int horizontal = 0;
    int vertical = 0;
    if (scaleToScreen && GetScreenDpi(horizontal, vertical) &&
        (horizontal != USER_DEFAULT_SCREEN_DPI || vertical != USER_DEFAULT_SCREEN_DPI))
    {
        std::ignore = ScaleBitmapToDpi(logo, horizontal, vertical); // a small logo is better than none
    }
    return true;
}

DWORD ScaleBitmapToDpi(UniqueBitmap& bitmap, int horizontalDpi, int verticalDpi)
{
    const SIZE size = GetBitmapSize(bitmap.Get());
    const int width = MulDiv(size.cx, horizontalDpi, USER_DEFAULT_SCREEN_DPI);
    const int height = MulDiv(size.cy, verticalDpi, USER_DEFAULT_SCREEN_DPI);
    return width < 0 || height < 0 ? ERROR_INTERNAL_ERROR : StretchBitmap(bitmap, width, height);
}

DWORD StretchBitmap(UniqueBitmap& bitmap, int width, int height)
{
    UniqueBitmap stretched = PaintBitmap(width, height, [&](HDC dc) {
        return DrawBitmap(dc, {0, 0, width, height}, bitmap.Get());
    });
    if (!stretched)
    {
        return LastError();
    }
    bitmap = std::move(stretched);
    return ERROR_SUCCESS;
}

HRESULT BitmapFromIcon(UniqueBitmap& bitmap, HINSTANCE module, const wchar_t* iconName, int width, int height,
                       HBRUSH background)
{
    UniqueIcon icon;
    if (const HRESULT result = LoadIconScaled(module, iconName, width, height, icon); FAILED(result))
    {
        return result;
    }
    bitmap = PaintBitmap(width, height, [&](HDC dc) {
        const RECT whole{0, 0, width, height};
        return FillRect(dc, &whole, background) &&
               DrawIconEx(dc, 0, 0, icon.Get(), width, height, 0, nullptr, DI_NORMAL);
    });
    return bitmap ? S_OK : LastErrorResult();
}
