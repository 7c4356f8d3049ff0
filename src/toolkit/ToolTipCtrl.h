#pragma once

#include "toolkit/Wnd.h"

// The tip of one control, which must be one that gets mouse messages.
class CToolTipCtrl : public CWnd
{
public:
    // A tip that cannot be made is done without.
    void Create(HWND control, std::wstring text);
};
