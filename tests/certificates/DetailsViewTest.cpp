#include "certificates/DetailsView.h"
#include "toolkit/Handles.h"

#include <gtest/gtest.h>

namespace
{
class Frame : public CWnd
{
public:
    Frame() { EXPECT_TRUE(CreateOwned(0, PlainWindowClass(), WS_POPUP | WS_VISIBLE, {0, 0, 400, 200}, nullptr)); }
};

// Holds Shift and Tab down, as far as this thread can tell.
auto HoldShiftTab()
{
    const auto hold = [](BYTE state) {
        BYTE keys[UCHAR_MAX + 1]{};
        keys[VK_SHIFT] = keys[VK_TAB] = state;
        SetKeyboardState(keys);
    };
    hold(0x80);
    return ScopeExit([=] { hold(0); });
}
} // namespace

TEST(DetailsView, ShiftTabWalksTheLinksBackwardAndOnlyTheCurrentOneIsBold)
{
    const UniqueModule richEdit = LoadSystemModule(L"riched20.dll");
    const Frame frame;
    CDetailsView view([](const std::wstring&) {});
    view.Attach(CreateWindowW(RICHEDIT_CLASSW, L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 0, 400, 200,
                              frame.Handle(), nullptr, nullptr, nullptr));
    view.Show({L"a\nb\nc", {{2, 3}, {4, 5}}, {}});
    const auto boldText = [&] {
        std::wstring bold;
        for (const int position : {0, 2, 4})
        {
            CHARFORMAT2W format{};
            format.cbSize = sizeof format;
            view.Send(EM_SETSEL, position, position + 1);
            view.Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
            bold += format.dwEffects & CFE_BOLD && format.wWeight == FW_BOLD ? L"abc"[position / 2] : L'-';
        }
        return bold;
    };

    const auto held = HoldShiftTab();
    SetFocus(view.Handle());
    EXPECT_EQ(boldText(), L"--c");
    MSG tab{};
    tab.hwnd = view.Handle();
    tab.message = WM_KEYDOWN;
    tab.wParam = VK_TAB;
    EXPECT_TRUE(CWnd::PreTranslate(tab));
    EXPECT_EQ(boldText(), L"-b-");
    SetFocus(frame.Handle());
    EXPECT_EQ(boldText(), L"---");

    view.Show({L"no links", {}, {}});
    EXPECT_FALSE(GetWindowStyleBits(view.Handle()) & WS_TABSTOP);
}
