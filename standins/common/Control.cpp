#include "standins/common/Control.h"

#include "toolkit/Gdi.h"

#include <tuple>

namespace
{
// A dialog template without items, in the font of the wizard's pages.
struct alignas(DWORD) EmptyDialog
{
    DLGTEMPLATE header{WS_CHILD | DS_CONTROL | DS_SETFONT, WS_EX_CONTROLPARENT, 0, 0, 0, 0, 0};
    WORD noMenu = 0;
    WORD noClass = 0;
    WORD noTitle = 0;
    WORD points = 8;
    wchar_t face[std::size(L"MS Shell Dlg")] = L"MS Shell Dlg";
};
} // namespace

void* StandInControl::FindInterface(REFIID id) noexcept
{
    return StandIn::FindInterface(id == IID_IOleWindow ? IID_IOleInPlaceObject : id);
}

STDMETHODIMP StandInControl::SetClientSite(IOleClientSite* site) noexcept
{
    m_site = ComPtr(site);
    return S_OK;
}

STDMETHODIMP StandInControl::GetClientSite(IOleClientSite** site) noexcept
{
    *site = ComPtr(m_site).Detach();
    return S_OK;
}

STDMETHODIMP StandInControl::GetMiscStatus(DWORD, DWORD* status) noexcept
{
    *status = OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}

STDMETHODIMP StandInControl::DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) noexcept
{
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_UIACTIVATE && verb != OLEIVERB_SHOW)
    {
        return E_NOTIMPL;
    }
    return m_window ? S_OK : Journaled(m_name + L".Activate", [this] { Activate(); });
}

void StandInControl::Activate()
{
    const auto site = m_site.As<IOleInPlaceSite>();
    Require(site->CanInPlaceActivate() == S_OK, E_FAIL);
    ThrowIfFailed(site->OnInPlaceActivate());

    HWND parent = nullptr;
    ComPtr<IOleInPlaceFrame> frame;
    ComPtr<IOleInPlaceUIWindow> document;
    RECT position{};
    RECT clip{};
    OLEINPLACEFRAMEINFO frameInfo{};
    frameInfo.cb = sizeof frameInfo;
    ThrowIfFailed(site->GetWindow(&parent));
    ThrowIfFailed(site->GetWindowContext(frame.Put(), document.Put(), &position, &clip, &frameInfo));

    const EmptyDialog layout;
    m_window.Reset(CreateDialogIndirectW(GetModuleHandleW(nullptr), &layout.header, parent, Procedure));
    ThrowLastErrorIf(!m_window);
    OnCreate();
    SetWindowLongPtrW(Window(), DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    SetObjectRects(&position, &clip);
    ShowWindow(Window(), SW_SHOWNA);
}

STDMETHODIMP StandInControl::InPlaceDeactivate() noexcept
{
    const auto site = m_window ? m_site.TryAs<IOleInPlaceSite>() : nullptr;
    m_window.Reset();
    return site ? site.Get()->OnInPlaceDeactivate() : S_OK;
}

STDMETHODIMP StandInControl::GetWindow(HWND* window) noexcept
{
    *window = Window();
    return *window ? S_OK : E_FAIL;
}

STDMETHODIMP StandInControl::SetObjectRects(const RECT* position, const RECT*) noexcept
{
    MoveWindow(Window(), position->left, position->top, Width(*position), Height(*position), TRUE);
    return S_OK;
}

HWND StandInControl::AddItem(const wchar_t* className, const std::wstring& text, int id, Place place, DWORD style) const
{
    RECT rect{place.x, place.y, place.x + place.width, place.y + place.height};
    MapDialogRect(Window(), &rect);
    const HWND item = CreateWindowExW(EqualsIgnoringCase(className, WC_EDITW) ? WS_EX_CLIENTEDGE : 0, className,
                                      text.c_str(), WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, Width(rect),
                                      Height(rect), Window(), reinterpret_cast<HMENU>(INT_PTR{id}), nullptr, nullptr);
    ThrowLastErrorIf(!item);
    SendMessageW(item, WM_SETFONT, SendMessageW(Window(), WM_GETFONT, 0, 0), FALSE);
    return item;
}

HWND StandInControl::AddLabel(const std::wstring& text, Place place, int id) const
{
    return AddItem(WC_STATICW, text, id, place, WS_GROUP);
}

INT_PTR CALLBACK StandInControl::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) noexcept
{
    auto* self = reinterpret_cast<StandInControl*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return message == WM_COMMAND && self &&
           SUCCEEDED(ResultOf([&] { self->OnCommand(LOWORD(wParam), HIWORD(wParam)); }));
}
