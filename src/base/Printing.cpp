/*
 * Prints a text by putting it into a rich edit control that is not shown and letting the control
 * draw one page after another on the printer. The control is created first, then the user picks
 * the printer, and only then does the print job start. A failure on any page aborts the whole job.
 */
#include "base/Printing.h"

#include "toolkit/Handles.h"

#include <commdlg.h>

namespace
{
constexpr int kTwipsPerInch = 1440;

UniqueDC PickPrinter(HWND parent)
{
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = parent;
    dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
    const bool picked = PrintDlgW(&dialog);
    // The dialog allocates both blocks and leaves them to its caller; printing needs just the
    // device context.
    const UniqueGlobal mode(dialog.hDevMode);
    const UniqueGlobal names(dialog.hDevNames);
    return UniqueDC(picked ? dialog.hDC : nullptr);
}

// In twips, cut to whole inches.
RECT PageOf(HDC printer)
{
    const auto extent = [&](int pixels, int pixelsPerInch) {
        const int resolution = GetDeviceCaps(printer, pixelsPerInch);
        // The division comes first and drops part inches: 5100 pixels at 600 per inch are 8.5
        // inches, which become 8 and so 11520 twips.
        return resolution > 0 ? GetDeviceCaps(printer, pixels) / resolution * kTwipsPerInch : 0;
    };
    return {0, 0, extent(HORZRES, LOGPIXELSX), extent(VERTRES, LOGPIXELSY)};
}

bool PrintPages(HWND richEdit, HDC printer)
{
    // The control keeps layout data between pages; this message frees it on every way out.
    const ScopeExit freeLayout([&] { SendMessageW(richEdit, EM_FORMATRANGE, FALSE, 0); });
    // Counted as the control numbers its characters, with one for each line break.
    GETTEXTLENGTHEX counting{GTL_PRECISE | GTL_NUMCHARS, CP_WINUNICODE};
    const auto length =
        static_cast<LONG>(SendMessageW(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&counting), 0));

    for (LONG first = 0; first < length;)
    {
        // The -1 lets the range run to the end of the text. The control stops when the page is
        // full and answers the position of the first character that did not fit, where the next
        // page begins.
        FORMATRANGE range{printer, printer, PageOf(printer), PageOf(printer), {first, -1}};
        InflateRect(&range.rc, -kTwipsPerInch, -kTwipsPerInch);
        if (StartPage(printer) <= 0)
        {
            return false;
        }
        const auto next =
            static_cast<LONG>(SendMessageW(richEdit, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range)));
        // A page that takes no character would be followed by such pages for ever.
        if (EndPage(printer) <= 0 || next <= first)
        {
            return false;
        }
        first = next;
    }
    return true;
}
} // namespace

bool PrintText(HWND parent, const std::wstring& text, const std::wstring& documentName)
{
    constexpr int kSide = 20;
    constexpr INT_PTR kControlId = 1034;
    if (!parent || text.empty() || documentName.empty())
    {
        return false;
    }
    const UniqueWindow richEdit(CreateWindowExW(0, RICHEDIT_CLASSW, text.c_str(), WS_CHILD | ES_MULTILINE, 0, 0, kSide,
                                                kSide, parent, reinterpret_cast<HMENU>(kControlId), nullptr, nullptr));
    const UniqueDC printer = richEdit ? PickPrinter(parent) : UniqueDC();
    const DOCINFOW document{sizeof document, documentName.c_str(), nullptr, nullptr, 0};
    if (!printer || !SetMapMode(printer.Get(), MM_TEXT) || StartDocW(printer.Get(), &document) <= 0)
    {
        return false;
    }
    if (!PrintPages(richEdit.Get(), printer.Get()))
    {
        AbortDoc(printer.Get());
        return false;
    }
    return EndDoc(printer.Get()) > 0;
}
