/*
 * Measures the visible controls of a page or dialog and collects a line for each fault. Fit and
 * access keys are checked for all visible descendants, places and labels only for the direct
 * children, whose order gives the neighbours. Texts are measured with fonts made here to match the
 * controls, and the room for them is worked out from each control's class and style. The checks
 * only append to the shared list, so its order is that of the checks.
 */
#include "tests/support/ScreenCheck.h"

#include "resource/Finish.h"
#include "resource/UserKey.h"
#include "shell/CustPropPage.h"
#include "tests/support/Desktop.h"
#include "toolkit/Gdi.h"
#include "toolkit/Text.h"
#include "toolkit/Wnd.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <optional>

namespace
{
constexpr int kPointsPerInch = 72;
constexpr int kDialogPoints = 8;
constexpr const wchar_t* kDialogFace = L"MS Shell Dlg";
// A check box's square at 96 DPI, and the gap after it, as the button control draws them.
constexpr int kCheckBoxPixels = 12;
constexpr int kFinishHeadingPoints = 8;
constexpr int kInkPixels = 2;

struct FontLook
{
    int points;
    int weight;
    const wchar_t* face;
};

// The fonts of another process cannot be read, so the check makes those that the templates and the pages ask for.
FontLook LookOf(HWND control)
{
    // Controls that are not listed here get the plain dialog font.
    static const std::map<int, FontLook> titles{
        {IDC_START_TITLE, {kTitlePoints, FW_BOLD, kTitleFace}},
        {IDC_FINISH_TITLE, {kTitlePoints, FW_BOLD, kTitleFace}},
        {IDC_FINISH_HEADING, {kFinishHeadingPoints, FW_BOLD, kTitleFace}},
    };
    // The id alone does not decide: the parent must also be a dialog, or the control gets the
    // plain font.
    const auto title = titles.find(GetDlgCtrlID(control));
    return title != titles.end() && HasWindowClass(GetParent(control), L"#32770")
               ? title->second
               : FontLook{kDialogPoints, FW_NORMAL, kDialogFace};
}

// Holds one screen DC and its resolution for a whole check, so that every text is measured at the
// same DPI.
class Measure
{
public:
    Measure() : m_screen(), m_dpi(GetDeviceCaps(m_screen.Get(), LOGPIXELSY)) {}

    // The size that DrawText gives the text at that width; single lines keep their whole width.
    SIZE Text(HWND control, const std::wstring& text, int width, UINT format)
    {
        // The negative height asks for the size of the characters without the internal leading, as
        // point sizes are meant. At 96 DPI, 8 points give MulDiv(8, 96, 72) = 11, so the height is
        // -11.
        const FontLook look = LookOf(control);
        const UniqueFont font(CreateFontW(-MulDiv(look.points, m_dpi, kPointsPerInch), 0, 0, 0, look.weight, FALSE,
                                          FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, look.face));
        // Declared after the font and so destroyed before it, as a font must not be deleted while
        // a DC has it selected.
        const Selection selected(m_screen.Get(), font.Get());
        RECT area{0, 0, width, 0};
        // DT_CALCRECT draws nothing and only adjusts the area. Wrapped text grows downwards, but a
        // single word wider than the area widens it too, so CheckFit also notices a word that
        // cannot be broken.
        DrawTextW(m_screen.Get(), text.c_str(), -1, &area, format | DT_CALCRECT);
        return {Width(area), Height(area)};
    }

    [[nodiscard]] int Scaled(int pixelsAt96) const { return MulDiv(pixelsAt96, m_dpi, USER_DEFAULT_SCREEN_DPI); }

private:
    WindowDC m_screen;
    int m_dpi;
};

std::wstring NameOf(HWND control)
{
    std::wstring text = ReadText(control);
    // Keeps a fault to a readable line: a text of 45 characters is shown as its first 40 and three
    // dots.
    constexpr size_t kShownCharacters = 40;
    if (text.size() > kShownCharacters)
    {
        text = text.substr(0, kShownCharacters) + L"...";
    }
    wchar_t className[64]{};
    GetClassNameW(control, className, static_cast<int>(std::size(className)));
    return Format(L"%s %d \"%s\"", className, GetDlgCtrlID(control), text);
}

bool IsStatic(HWND control)
{
    return HasWindowClass(control, WC_STATICW);
}

DWORD ButtonType(HWND control)
{
    // Other classes must not yield 0, since that is BS_PUSHBUTTON. All bits set lies outside
    // BS_TYPEMASK and so equals no button type.
    return HasWindowClass(control, WC_BUTTONW) ? GetWindowStyleBits(control) & BS_TYPEMASK : ~DWORD{0};
}

bool IsGroupBox(HWND control)
{
    return ButtonType(control) == BS_GROUPBOX;
}

bool IsTextStatic(HWND control)
{
    // These bits mean something only for a static. SS_LEFT is 0, so without the class test many
    // other controls would pass for a left-aligned text.
    const DWORD type = GetWindowStyleBits(control) & SS_TYPEMASK;
    return IsStatic(control) &&
           (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE);
}

bool IsChoice(HWND control)
{
    switch (ButtonType(control))
    {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

bool IsPushButton(HWND control)
{
    return ButtonType(control) == BS_PUSHBUTTON || ButtonType(control) == BS_DEFPUSHBUTTON;
}

// A field that the user types into or picks from, and so needs a label.
bool IsField(HWND control)
{
    // A read-only edit only shows its text and needs no label. The style bit is looked at for
    // edits alone, as other classes use it for other things.
    const DWORD style = GetWindowStyleBits(control);
    const bool isEdit = HasWindowClass(control, WC_EDITW) || HasWindowClass(control, RICHEDIT_CLASSW);
    return (isEdit && !(style & ES_READONLY)) || HasWindowClass(control, WC_COMBOBOXW) ||
           HasWindowClass(control, WC_LISTBOXW) || HasWindowClass(control, WC_LISTVIEWW);
}

// The pixels that a control leaves for its text. Nothing comes back for classes whose text is not
// measured, such as edits and lists, and CheckFit then skips them.
std::optional<SIZE> Room(HWND control, Measure& measure)
{
    RECT client{};
    GetClientRect(control, &client);
    SIZE room{Width(client), Height(client)};
    if (IsChoice(control))
    {
        // The square, one pixel and half the width of a "0" come before the text. At 96 DPI, with
        // a "0" of 6 pixels, that takes 12 + 1 + 3 = 16 from the width.
        room.cx -= measure.Scaled(kCheckBoxPixels) + 1 + measure.Text(control, L"0", 0, DT_SINGLELINE).cx / 2;
    }
    else if (IsPushButton(control))
    {
        // An edge and one more pixel on both sides: with an edge of 2 pixels, 6 are lost.
        room.cx -= 2 * (GetSystemMetrics(SM_CXEDGE) + 1);
    }
    else if (!IsTextStatic(control) && !IsGroupBox(control))
    {
        return std::nullopt;
    }
    return room;
}

// The DrawText flags that lay the text out as the control does. A wrong choice here would measure
// one long line where the control wraps, or count an ampersand that is not shown.
UINT FormatOf(HWND control)
{
    const DWORD style = GetWindowStyleBits(control);
    if (IsTextStatic(control))
    {
        const DWORD type = style & SS_TYPEMASK;
        const UINT wrap = type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
        return wrap | DT_EXPANDTABS | (style & SS_NOPREFIX ? DT_NOPREFIX : 0);
    }
    // A group box's title stays on one line even when BS_MULTILINE is set.
    return (style & BS_MULTILINE) && !IsGroupBox(control) ? DT_WORDBREAK : DT_SINGLELINE;
}

void CheckFit(HWND control, Measure& measure, std::vector<std::wstring>& faults)
{
    const std::wstring text = ReadText(control);
    const std::optional<SIZE> room = Room(control, measure);
    // A static with an ellipsis style shortens its own text, so it cannot overflow. The class is
    // tested first because the same bits have other meanings for a button.
    if (text.empty() || !room || (IsStatic(control) && (GetWindowStyleBits(control) & SS_ELLIPSISMASK)))
    {
        return;
    }
    const UINT format = FormatOf(control);
    const SIZE needed = measure.Text(control, text, room->cx, format);
    // A group box's title sits on its top line, so only its width counts.
    const bool tooHigh = !IsGroupBox(control) && needed.cy > room->cy;
    // The last letter of a line may reach a pixel or two beyond its advance, where the control cuts it off.
    if (needed.cx + measure.Scaled(kInkPixels) > room->cx || tooHigh)
    {
        // At 96 DPI, a text of 98 pixels still passes in a room of 100, and one of 99 is reported.
        faults.push_back(Format(L"%s needs %d x %d pixels and has %d x %d", NameOf(control), needed.cx, needed.cy,
                                room->cx, room->cy));
    }
}

bool Overlap(const RECT& one, const RECT& other)
{
    RECT common{};
    // Edges that merely touch do not count: 0 to 10 and 10 to 20 have nothing in common.
    return IntersectRect(&common, &one, &other) != FALSE;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// An up-down control sits on its field, and the sheet's own tab control is never shown.
bool IsAttachment(HWND control)
{
    return HasWindowClass(control, UPDOWN_CLASSW);
}

void CheckPlaces(HWND surface, const std::vector<HWND>& controls, std::vector<std::wstring>& faults)
{
    RECT inside{};
    GetClientRect(surface, &inside);
    // GetWindowRect answers in screen coordinates, so the client area is moved there before the
    // two are compared. The faults subtract its corner again and so give places within the
    // surface.
    MapWindowPoints(surface, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    for (size_t index = 0; index < controls.size(); ++index)
    {
        RECT one{};
        GetWindowRect(controls[index], &one);
        if (!Contains(inside, one))
        {
            faults.push_back(Format(L"%s leaves its surface: (%d, %d) to (%d, %d) of (%d, %d) to (%d, %d)",
                                    NameOf(controls[index]), one.left - inside.left, one.top - inside.top,
                                    one.right - inside.left, one.bottom - inside.top, 0, 0, Width(inside),
                                    Height(inside)));
        }
        // Starting after the current control visits each pair once, so an overlap is reported
        // once.
        for (size_t later = index + 1; later < controls.size(); ++later)
        {
            RECT other{};
            GetWindowRect(controls[later], &other);
            // Controls wholly inside a group box are framed by it. One that crosses the frame
            // still counts as an overlap.
            const bool framed = (IsGroupBox(controls[index]) && Contains(one, other)) ||
                                (IsGroupBox(controls[later]) && Contains(other, one));
            if (!framed && !IsAttachment(controls[index]) && !IsAttachment(controls[later]) && Overlap(one, other))
            {
                faults.push_back(NameOf(controls[index]) + L" overlaps " + NameOf(controls[later]));
            }
        }
    }
}

// Upper case, or 0.
wchar_t AccessKeyOf(HWND control)
{
    // With SS_NOPREFIX an ampersand is plain text and makes no access key.
    const bool isPlain = IsStatic(control) && (GetWindowStyleBits(control) & SS_NOPREFIX);
    return isPlain ? 0 : static_cast<wchar_t>(std::towupper(::AccessKeyOf(ReadText(control))));
}

void CheckAccessKeys(const std::vector<HWND>& controls, HWND sheet, std::vector<std::wstring>& faults)
{
    // The first owner of a key keeps it, since emplace never replaces an entry. So the order
    // matters: the sheet's visible buttons, then the reserved letters, then the surface's own
    // controls.
    std::map<wchar_t, HWND> owners;
    const auto visibleButtonsOfSheet = [&] {
        std::vector<HWND> buttons;
        for (HWND child = sheet ? GetWindow(sheet, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT))
        {
            if (IsWindowVisible(child) && HasWindowClass(child, WC_BUTTONW))
            {
                buttons.push_back(child);
            }
        }
        return buttons;
    };
    for (const HWND button : visibleButtonsOfSheet())
    {
        if (const wchar_t key = AccessKeyOf(button))
        {
            owners.emplace(key, button);
        }
    }
    for (const wchar_t reserved : {L'B', L'N'})
    {
        // Null marks a letter held for Back and Next while no visible button has claimed it. If a
        // button has, its entry stays and the fault can name it.
        owners.emplace(reserved, nullptr);
    }
    for (const HWND control : controls)
    {
        const wchar_t key = AccessKeyOf(control);
        if (!key)
        {
            continue;
        }
        // A third control with the same key is again reported against the first owner, not against
        // the second.
        if (const auto [owner, isNew] = owners.emplace(key, control); !isNew)
        {
            faults.push_back(Format(L"%s has the access key %c of %s", NameOf(control), key,
                                    owner->second ? NameOf(owner->second) : L"the sheet's Back and Next"));
        }
    }
}

// Alt and the label's letter reach the field only when the label comes right before it.
void CheckLabels(const std::vector<HWND>& controls, std::vector<std::wstring>& faults)
{
    for (size_t index = 0; index < controls.size(); ++index)
    {
        if (!IsField(controls[index]))
        {
            continue;
        }
        const HWND before = index > 0 ? controls[index - 1] : nullptr;
        // A check box, radio button or group box may also serve as the label, as long as it has a
        // text. The first control has nothing before it and so fails if it is a field.
        const bool isLabel =
            before && (IsTextStatic(before) || IsChoice(before) || IsGroupBox(before)) && !ReadText(before).empty();
        if (!isLabel)
        {
            faults.push_back(NameOf(controls[index]) + L" does not follow a label in the tab order");
        }
    }
}

// The surface's visible children, in the tab order, and all visible controls below it for the access keys.
std::vector<HWND> ChildrenOf(HWND window)
{
    std::vector<HWND> children;
    // This walks the siblings in Z order, which is also the order in which a dialog tabs through
    // them.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (IsWindowVisible(child))
        {
            children.push_back(child);
        }
    }
    return children;
}
} // namespace

std::vector<std::wstring> FaultsOfScreen(HWND surface, HWND sheet)
{
    std::vector<std::wstring> faults;
    Measure measure;
    const std::vector<HWND> children = ChildrenOf(surface);
    std::vector<HWND> all = DescendantsOf(surface);
    // A control also counts as hidden when one of its parents is, so the contents of a hidden
    // nested window drop out too.
    std::erase_if(all, [](HWND control) { return !IsWindowVisible(control); });
    for (const HWND control : all)
    {
        CheckFit(control, measure, faults);
    }
    CheckPlaces(surface, children, faults);
    CheckAccessKeys(all, sheet, faults);
    CheckLabels(children, faults);
    return faults;
}
