#include "toolkit/ComObject.h"
#include "toolkit/Handles.h"
#include "toolkit/Text.h"
#include "toolkit/Wnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

TEST(Format, ShowsEachArgumentAsWhatItIs)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {Format(L"%s and %d", L"wide", -5), L"wide and -5"},
        {Format(L"(0x%x) 0x%.4X %03d %c%%", E_FAIL, 0x407, 7, L'D'), L"(0x80004005) 0x0407 007 D%"},
        {Format(L"%s %d", 12, L"swapped"), L"12 swapped"},
        {Format(L"%s, %s, %n", L"%s"), L"%s, %s, %n"},
        {Format(L"100%", 1), L"100%"},
        {Format(L"%u", 0xFFFFFFFFUL), L"4294967295"},
    };
    for (const auto& [actual, expected] : cases)
    {
        EXPECT_EQ(actual, expected);
    }
    EXPECT_LT(Format(L"%999999999d", 1).size(), 100U);
}

TEST(Variant, IsReadOnlyAsItsOwnType)
{
    EXPECT_FALSE(Variant::FromDword(7).AsText());
    EXPECT_FALSE(Variant::FromDword(7).AsObject());
    EXPECT_FALSE(Variant::FromText(L"7").AsNumber());
    EXPECT_FALSE(Variant::FromLong(7).AsDword());
    EXPECT_EQ(Variant::FromLong(7).AsNumber(), 7U);
    EXPECT_EQ(Variant::FromLong(-1).AsInteger(), 0xFFFFFFFFU);
    EXPECT_FALSE(Variant::FromBool(true).AsInteger());
    EXPECT_EQ(Variant::FromBool(true).AsNumber(), 1U);
    EXPECT_FALSE(Variant::FromLong(VARIANT_TRUE).IsTrue());
}

TEST(Variant, AnIntegerKeepsItsBitsInEachTypeThatItFits)
{
    const struct
    {
        DWORD bits;
        VARTYPE type;
        bool fits;
    } cases[] = {
        {0x80000005, VT_UI4, true}, {0x80000005, VT_UINT, true}, {0x80000005, VT_I4, true}, {0x80000005, VT_INT, true},
        {0xFFFFFFFF, VT_I2, true},  {0xFFFF8000, VT_I2, true},   {0x8000, VT_I2, false},    {0xFFFF, VT_UI2, true},
        {0x10000, VT_UI2, false},   {0xFFFFFFFF, VT_UI2, false}, {0xFFFFFF80, VT_I1, true}, {0x80, VT_I1, false},
        {0xFF, VT_UI1, true},       {0x100, VT_UI1, false},      {1, VT_BOOL, false},       {1, VT_BSTR, false},
    };
    for (const auto& [bits, type, fits] : cases)
    {
        const std::optional<Variant> integer = Variant::FromInteger(bits, type);
        ASSERT_EQ(integer.has_value(), fits) << "0x" << std::hex << bits << " as " << std::dec << type;
        if (integer)
        {
            EXPECT_EQ(integer->Type(), type);
            EXPECT_EQ(integer->AsInteger(), bits) << "0x" << std::hex << bits << " as " << std::dec << type;
        }
    }
}

TEST(ComPtr, ACallThroughAnEmptyOneIsAFailureAndNoCrash)
{
    const ComPtr<IUnknown> none;
    EXPECT_EQ(ResultOf([&] { none->AddRef(); }), E_POINTER);
    EXPECT_EQ(ResultOf([] { throw 1; }), E_UNEXPECTED);
    EXPECT_FALSE(none.TryAs<IDispatch>());
}

TEST(SecretString, GivesUpItsBlockEvenForATextThatWouldFit)
{
    SecretString secret(L"a long old password");
    const wchar_t* oldBlock = secret.View().data();
    const SecretString shorter(L"pin");
    secret = shorter;
    EXPECT_NE(secret.View().data(), oldBlock);
    EXPECT_EQ(secret.View(), L"pin");

    // A short text is not kept inside the object, where no allocator would wipe it.
    const std::wstring_view object(reinterpret_cast<const wchar_t*>(&secret), sizeof secret / sizeof(wchar_t));
    EXPECT_FALSE(Contains(object, L"pin"));
}

TEST(Wnd, AnExceptionStopsAtTheWindowProcedureAndReachesTheParent)
{
    struct Probe : CWnd
    {
        Probe(DWORD style, HWND parent) { EXPECT_TRUE(CreateOwned(0, PlainWindowClass(), style, {}, parent)); }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            return message == WM_APP ? throw HResultError(E_ABORT) : CWnd::WindowProc(message, wParam, lParam);
        }
    };
    struct Parent : Probe
    {
        using Probe::Probe;
        void OnException(HRESULT code) override { told = code; }
        HRESULT told = S_OK;
    };

    auto parent = std::make_unique<Parent>(WS_POPUP, nullptr);
    const Probe child(WS_CHILD, parent->Handle());
    child.Send(WM_APP);
    EXPECT_EQ(parent->told, E_ABORT);

    parent.reset();
    EXPECT_EQ(child.Handle(), nullptr) << "the binding ends with the window";
}

TEST(Wnd, ReadsAKeyPressThatComesPackedAtAnyAddress)
{
    struct Probe : CWnd
    {
        Probe() { EXPECT_TRUE(CreateOwned(0, PlainWindowClass(), WS_POPUP, {}, nullptr)); }
        Handled OnNotify(NMHDR& notification) override
        {
            key = reinterpret_cast<const NMLVKEYDOWN&>(notification).wVKey;
            return 0;
        }
        WORD key = 0;
    } probe;

    NMLVKEYDOWN keyDown{};
    keyDown.hdr.code = LVN_KEYDOWN;
    keyDown.wVKey = VK_SPACE;
    alignas(NMHDR) std::array<BYTE, sizeof keyDown + 1> buffer{};
    std::memcpy(buffer.data() + 1, &keyDown, sizeof keyDown);
    probe.Send(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(buffer.data() + 1));
    EXPECT_EQ(probe.key, VK_SPACE);
}

namespace
{
// Stands for the common controls' own use of a window, such as a tooltip's: it hands every message on.
LRESULT CALLBACK HandOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) noexcept
{
    return DefSubclassProc(window, message, wParam, lParam);
}

constexpr UINT_PTR kHandOnId = 1;

UniqueWindow MakeEdit()
{
    return UniqueWindow(CreateWindowExW(0, WC_EDITW, L"", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 0, 0, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
}

// Counts what reaches its object, and leaves every message to the control.
struct Listener : CWnd
{
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        heard += message == WM_APP ? 1 : 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int heard = 0;
};
} // namespace

TEST(Wnd, AnObjectHearsItsWindowAndLeavesNoTraceWhateverOrderTheCommonControlsComeAndGoIn)
{
    enum Step
    {
        Subclass,
        Attach,
        LetGo,
        Detach,
    };
    constexpr const char* kStepNames[] = {"subclass", "attach", "let go", "detach"};
    const std::vector<Step> orders[] = {
        {Subclass, Attach, LetGo, Detach},
        {Attach, Subclass, LetGo, Detach},
        {Subclass, Attach, Detach, LetGo},
        {Attach, Subclass, Detach, LetGo},
        {Subclass, Attach},
        {Attach, Subclass},
    };
    for (const std::vector<Step>& order : orders)
    {
        std::string trace;
        for (const Step step : order)
        {
            trace += std::string(kStepNames[step]) + "; ";
        }
        SCOPED_TRACE(trace);
        UniqueWindow edit = MakeEdit();
        ASSERT_TRUE(edit);
        auto listener = std::make_unique<Listener>();
        std::wstring typed;
        for (const Step step : order)
        {
            switch (step)
            {
            case Subclass:
                ASSERT_TRUE(SetWindowSubclass(edit.Get(), HandOn, kHandOnId, 0));
                break;
            case Attach:
                listener->Attach(edit.Get());
                break;
            case LetGo:
                ASSERT_TRUE(RemoveWindowSubclass(edit.Get(), HandOn, kHandOnId));
                break;
            case Detach:
                listener.reset();
                break;
            }
            if (listener && listener->Handle())
            {
                const int heard = listener->heard;
                SendMessageW(edit.Get(), WM_APP, 0, 0);
                EXPECT_EQ(listener->heard, heard + 1) << "the object went deaf";
            }
            SendMessageW(edit.Get(), WM_CHAR, L'x', 0);
            typed += L'x';
            EXPECT_EQ(GetWindowString(edit.Get()), typed) << "the control went deaf";
        }

        const HWND handle = edit.Get();
        edit.Reset();
        EXPECT_FALSE(listener && listener->Handle()) << "the binding ends with the window";
        EXPECT_FALSE(CWnd::IsListed(handle)) << "the next window that gets this handle would be taken for this one";
    }
}

TEST(Wnd, TheRestOfAMessageWhoseHandlerLetGoOfItsWindowReachesTheControl)
{
    // It lets go by taking another window.
    struct Leaver : CWnd
    {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_CHAR)
            {
                Attach(other);
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
        HWND other = nullptr;
    };

    for (const bool isSubclassedFirst : {false, true})
    {
        SCOPED_TRACE(isSubclassedFirst ? "subclassed by the common controls first" : "not subclassed");
        const UniqueWindow edit = MakeEdit();
        const UniqueWindow other = MakeEdit();
        ASSERT_TRUE(edit && other);
        ASSERT_TRUE(!isSubclassedFirst || SetWindowSubclass(edit.Get(), HandOn, kHandOnId, 0));
        Leaver leaver;
        leaver.other = other.Get();
        leaver.Attach(edit.Get());
        SendMessageW(edit.Get(), WM_CHAR, L'x', 0);
        EXPECT_EQ(leaver.Handle(), other.Get());
        EXPECT_EQ(GetWindowString(edit.Get()), L"x");
        SendMessageW(edit.Get(), WM_CHAR, L'y', 0);
        EXPECT_EQ(GetWindowString(edit.Get()), L"xy") << "the control kept its procedure";
    }
}

TEST(Wnd, AWindowThatASecondObjectTookOverStaysWithItWhenTheFirstGoes)
{
    const UniqueWindow edit = MakeEdit();
    ASSERT_TRUE(edit);
    auto first = std::make_unique<Listener>();
    first->Attach(edit.Get());
    Listener second;
    second.Attach(edit.Get());
    first.reset();

    SendMessageW(edit.Get(), WM_APP, 0, 0);
    EXPECT_EQ(second.heard, 1);
    EXPECT_EQ(CWnd::FromHandle(edit.Get()), &second);
}

TEST(Wnd, AWindowWhoseEndNeverReachedItsObjectLeavesNoEntry)
{
    // Each binds the object and ends its window so that our procedure never hears of it.
    const std::pair<const char*, std::function<HWND(CWnd&)>> ways[] = {
        {"foreign code put back the procedure that it once saw, over ours",
         [](CWnd& object) {
             UniqueWindow edit = MakeEdit();
             object.Attach(edit.Get());
             const auto classProcedure = static_cast<LONG_PTR>(GetClassLongPtrW(edit.Get(), GCLP_WNDPROC));
             SetWindowLongPtrW(edit.Get(), GWLP_WNDPROC, classProcedure);
             return edit.Get();
         }},
        {"the thread that made the window ended",
         [](CWnd& object) {
             HWND window = nullptr;
             std::thread([&] {
                 window = MakeEdit().Detach();
                 object.Attach(window);
             }).join();
             return window;
         }},
    };
    for (const auto& [way, end] : ways)
    {
        SCOPED_TRACE(way);
        auto listener = std::make_unique<Listener>();
        const HWND handle = end(*listener);
        ASSERT_TRUE(handle);
        ASSERT_FALSE(IsWindow(handle));

        listener.reset();
        EXPECT_FALSE(CWnd::IsListed(handle)) << "the next window that gets this handle would be taken for this one";
    }
}
