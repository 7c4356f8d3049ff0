#include "toolkit/AxHost.h"
#include "standins/common/Control.h"
#include "tests/support/Installation.h"

#include <exdisp.h>
#include <mshtmhst.h>

namespace
{
constexpr int kFirstField = 101;
constexpr int kSecondField = 102;
constexpr int kButton = 103;

// Two fields, and a key of its own.
class Form : public StandInControl
{
public:
    Form() : StandInControl(L"Form") {}
    using StandInControl::Window;

    STDMETHODIMP TranslateAccelerator(MSG* message) noexcept override
    {
        return message->wParam == VK_F5 ? S_OK : S_FALSE;
    }

private:
    void OnCreate() override
    {
        AddItem(WC_EDITW, L"", kFirstField, {0, 0, 50, 14}, WS_TABSTOP);
        AddItem(WC_EDITW, L"", kSecondField, {0, 20, 50, 14}, WS_TABSTOP);
    }
};

class TopWindow : public CWnd
{
public:
    TopWindow() { EXPECT_TRUE(CreateOwned(0, PlainWindowClass(), WS_POPUP | WS_VISIBLE, {0, 0, 300, 200}, nullptr)); }
    using CWnd::Destroy;
};

class ActiveXHost : public InstalledTest
{
protected:
    ActiveXHost() { EXPECT_TRUE(host.Create(window)); }

    // As a dialog's message loop would. Answers the id of the control that then has the focus.
    int Press(WPARAM key)
    {
        MSG message{GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
        if (!CWnd::PreTranslate(message))
        {
            IsDialogMessageW(window.Handle(), &message);
        }
        return GetDlgCtrlID(GetFocus());
    }

    Apartment apartment;
    TopWindow window;
    CAxHost host;
};
} // namespace

TEST_F(ActiveXHost, PutsAControlsFieldsIntoTheTabOrderAndOffersItTheKeysFirst)
{
    CreateWindowW(WC_BUTTONW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 1, 1, window.Handle(),
                  reinterpret_cast<HMENU>(kButton), nullptr, nullptr);
    ASSERT_EQ(host.AttachControl(MakeCom<Form>().As<IUnknown>()), S_OK);

    SetFocus(host.Handle());
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kFirstField);
    EXPECT_EQ(Press(VK_TAB), kSecondField);
    EXPECT_EQ(Press(VK_TAB), kButton);
    EXPECT_EQ(Press(VK_TAB), kFirstField);

    MSG ownKey{GetFocus(), WM_KEYDOWN, VK_F5, 1, 0, {}};
    EXPECT_TRUE(CWnd::PreTranslate(ownKey));
}

TEST_F(ActiveXHost, SizesItsControlAndLetsGoOfItWhenReplacedOrDestroyed)
{
    const auto first = MakeCom<Form>();
    ASSERT_EQ(host.AttachControl(first.As<IUnknown>()), S_OK);
    MoveWindow(host.Handle(), 0, 0, 120, 80, FALSE);
    EXPECT_EQ(GetWindowRectIn(first->Window(), host.Handle()).right, 120);

    const int objects = LiveObject::Count();
    ASSERT_EQ(host.AttachControl(MakeCom<Form>().As<IUnknown>()), S_OK);
    EXPECT_FALSE(first->Window());
    window.Destroy();
    EXPECT_FALSE(host.GetControl());
    EXPECT_EQ(LiveObject::Count(), objects);
}

TEST_F(ActiveXHost, StaysEmptyAfterAFailure)
{
    Fault{.call = L"Form.Activate", .result = E_OUTOFMEMORY}.Arm();
    EXPECT_EQ(host.AttachControl(MakeCom<Form>().As<IUnknown>()), E_OUTOFMEMORY);
    EXPECT_EQ(host.AttachControl(nullptr), E_POINTER);
    EXPECT_EQ(host.CreateControl(CLSID_ShellLink), E_NOINTERFACE);
    EXPECT_FALSE(host.GetControl());
    EXPECT_EQ(LiveObject::Count(), 0);
}

TEST_F(ActiveXHost, HostsTheWebBrowser)
{
    host.SetHostFlags(DOCHOSTUIFLAG_NO3DBORDER);
    ASSERT_EQ(host.CreateControl(CLSID_WebBrowser), S_OK);
    EXPECT_TRUE(IsWindowVisible(GetWindow(host.Handle(), GW_CHILD)));

    ComPtr<IOleClientSite> site;
    DOCHOSTUIINFO info{};
    ASSERT_EQ(host.GetControl().As<IOleObject>()->GetClientSite(site.Put()), S_OK);
    EXPECT_EQ(site.As<IDocHostUIHandler>()->GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, DOCHOSTUIFLAG_NO3DBORDER);
}
