#include "toolkit/ComObject.h"
#include "toolkit/Text.h"
#include "toolkit/Wnd.h"

#include <gtest/gtest.h>

#include <cstring>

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
