#include "toolkit/ToolTipCtrl.h"

void CToolTipCtrl::Create(HWND control, std::wstring text)
{
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    if (CreateOwned(0, TOOLTIPS_CLASSW, WS_POPUP | TTS_NOPREFIX, {}, control))
    {
        Send(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}
