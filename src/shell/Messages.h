// The window messages of the shell's pages and controls.
#pragma once

#include "toolkit/Win32.h"

constexpr UINT WM_ENABLE_SHEET_CONTROL = WM_USER + 2; // to a page; wParam: the sheet's control, lParam: enable
constexpr UINT WM_PWD_EDIT_UPDATE = WM_USER + 106;    // from a password field that changed; wParam: its id
constexpr UINT WM_GO_TO_LAST_PAGE = WM_USER + 110;    // to a page; wParam: drop pending input first
constexpr UINT WM_LINK_CLICKED = WM_USER + 130;       // from a CStaticLink; wParam: its id
