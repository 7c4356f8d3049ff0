// The least that a Wizard 97 program can be: what the wizard's speed and size are held against.
#include "toolkit/Win32.h"

#include <iterator>

namespace
{
// Shows a wizard of two pages through the system's property sheet and does nothing else; a page
// enables both Back and Next whenever it becomes active, so that it can be turned either way.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE))
    {
        PropSheet_SetWizButtons(GetParent(page), PSWIZB_BACK | PSWIZB_NEXT);
    }
    return FALSE;
}

// name serves as the dialog template's name and as the header title, which is used only with
// PSP_USEHEADERTITLE.
PROPSHEETPAGEW MakePage(HINSTANCE program, const wchar_t* name, DWORD flags)
{
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = flags;
    page.hInstance = program;
    page.pszTemplate = name;
    page.pfnDlgProc = PageProc;
    page.pszHeaderTitle = name;
    return page;
}
} // namespace

int WINAPI wWinMain(HINSTANCE program, HINSTANCE, wchar_t*, int)
{
    const PROPSHEETPAGEW pages[] = {MakePage(program, L"WELCOME", PSP_HIDEHEADER),
                                    MakePage(program, L"QUESTION", PSP_USEHEADERTITLE)};
    PROPSHEETHEADERW sheet{};
    sheet.dwSize = sizeof sheet;
    sheet.dwFlags = PSH_WIZARD97 | PSH_PROPSHEETPAGE | PSH_HEADER;
    sheet.hInstance = program;
    sheet.nPages = std::size(pages);
    sheet.ppsp = pages;
    // Returns once the wizard is closed. A failure is -1 and becomes exit code 1; other results
    // become 0.
    return PropertySheetW(&sheet) < 0;
}
