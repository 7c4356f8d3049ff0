#include "toolkit/AxHost.h"

#include "toolkit/ComObject.h"
#include "toolkit/Gdi.h"

#include <mshtmhst.h>
#include <olectl.h>

#include <tuple>

namespace
{
SIZEL ToHiMetric(const RECT& rect)
{
    constexpr int kHiMetricPerInch = 2540;
    const WindowDC screen;
    return {MulDiv(Width(rect), kHiMetricPerInch, GetDeviceCaps(screen.Get(), LOGPIXELSX)),
            MulDiv(Height(rect), kHiMetricPerInch, GetDeviceCaps(screen.Get(), LOGPIXELSY))};
}

// What a control may ask about its surroundings. For all else it uses its own defaults.
std::optional<Variant> AmbientProperty(DISPID id)
{
    // The top bit of a colour that names a system colour by its index.
    constexpr LONG kSystemColor = static_cast<LONG>(0x80000000);
    switch (id)
    {
    case DISPID_AMBIENT_USERMODE:
        return Variant::FromBool(true);
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_SHOWHATCHING:
        return Variant::FromBool(false);
    case DISPID_AMBIENT_BACKCOLOR:
        return Variant::FromLong(kSystemColor | COLOR_BTNFACE);
    case DISPID_AMBIENT_FORECOLOR:
        return Variant::FromLong(kSystemColor | COLOR_BTNTEXT);
    default:
        return std::nullopt;
    }
}

template <typename Interface>
HRESULT AnswerWithNothing(Interface** object, HRESULT result)
{
    *object = nullptr;
    return result;
}

bool HasTabStops(HWND window)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (GetWindowStyleBits(child) & WS_TABSTOP)
        {
            return true;
        }
    }
    return false;
}

void AddWindowBits(HWND window, int index, LONG bits)
{
    SetWindowLongW(window, index, GetWindowLongW(window, index) | bits);
}

// The top-level window as a control sees it: one that has no room for menus, tool bars or a status line.
class Frame : public ComObject<IOleInPlaceFrame>
{
public:
    explicit Frame(HWND window) : m_window(window) {}

    STDMETHODIMP GetWindow(HWND* window) noexcept override
    {
        *window = m_window;
        return S_OK;
    }

    STDMETHODIMP ContextSensitiveHelp(BOOL) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetBorder(RECT*) noexcept override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) noexcept override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) noexcept override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) noexcept override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) noexcept override { return S_OK; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) noexcept override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) noexcept override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) noexcept override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(MSG*, WORD) noexcept override { return S_FALSE; }

private:
    void* FindInterface(REFIID id) noexcept override
    {
        return ComObject::FindInterface(id == IID_IOleWindow || id == IID_IOleInPlaceUIWindow ? IID_IUnknown : id);
    }

    HWND m_window;
};
} // namespace

// The host as its control sees it. A control may hold on to it for longer than the host lives.
class CAxHost::Site : public ComObject<IOleClientSite, IOleInPlaceSite, IOleControlSite, IDispatch, IDocHostUIHandler>
{
public:
    explicit Site(const CAxHost& host) : m_host(&host) {}
    void Disconnect() noexcept { m_host = nullptr; }

    // --- IOleClientSite

    STDMETHODIMP SaveObject() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** name) noexcept override
    {
        return AnswerWithNothing(name, E_NOTIMPL);
    }
    STDMETHODIMP GetContainer(IOleContainer** container) noexcept override
    {
        return AnswerWithNothing(container, E_NOINTERFACE);
    }
    STDMETHODIMP ShowObject() noexcept override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() noexcept override { return E_NOTIMPL; }

    // --- IOleInPlaceSite

    STDMETHODIMP GetWindow(HWND* window) noexcept override
    {
        *window = m_host ? m_host->Handle() : nullptr;
        return *window ? S_OK : E_FAIL;
    }

    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                                  OLEINPLACEFRAMEINFO* frameInfo) noexcept override
    {
        *frame = nullptr;
        *document = nullptr;
        return ResultOf([&] {
            ThrowIfFailed(m_host ? S_OK : E_UNEXPECTED);
            *position = *clip = m_host->GetClientRect();
            *frameInfo = {frameInfo->cb, FALSE, GetAncestor(m_host->Handle(), GA_ROOT), nullptr, 0};
            *frame = MakeCom<Frame>(frameInfo->hwndFrame).Detach();
        });
    }

    STDMETHODIMP ContextSensitiveHelp(BOOL) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() noexcept override { return m_host ? S_OK : S_FALSE; }
    STDMETHODIMP OnInPlaceActivate() noexcept override { return S_OK; }
    STDMETHODIMP OnUIActivate() noexcept override { return S_OK; }
    STDMETHODIMP Scroll(SIZE) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() noexcept override { return S_OK; }
    STDMETHODIMP DiscardUndoState() noexcept override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() noexcept override { return E_NOTIMPL; }
    // The host sets the size, whatever the control would like.
    STDMETHODIMP OnPosRectChange(const RECT*) noexcept override { return S_OK; }

    // --- IOleControlSite. A key that the control passes on reaches the dialog through the message loop.

    STDMETHODIMP OnControlInfoChanged() noexcept override { return S_OK; }
    STDMETHODIMP LockInPlaceActive(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP GetExtendedControl(IDispatch** control) noexcept override
    {
        return AnswerWithNothing(control, E_NOTIMPL);
    }
    STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*, DWORD) noexcept override { return S_FALSE; }
    STDMETHODIMP OnFocus(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP ShowPropertyFrame() noexcept override { return E_NOTIMPL; }

    // --- IDispatch: the ambient properties

    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* value, EXCEPINFO*, UINT*) noexcept override
    {
        std::optional<Variant> property = AmbientProperty(id);
        if (!property || !value)
        {
            return DISP_E_MEMBERNOTFOUND;
        }
        *value = property->Detach();
        return S_OK;
    }

    STDMETHODIMP GetTypeInfoCount(UINT*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override { return E_NOTIMPL; }

    // --- IDocHostUIHandler: but for the flags, a web browser behaves as it likes

    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) noexcept override
    {
        info->dwFlags = m_host ? m_host->m_hostFlags : 0;
        info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
        return S_OK;
    }

    STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) noexcept override { return S_FALSE; }
    STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                        IOleInPlaceUIWindow*) noexcept override
    {
        return S_FALSE;
    }
    STDMETHODIMP HideUI() noexcept override { return S_OK; }
    STDMETHODIMP UpdateUI() noexcept override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP ResizeBorder(const RECT*, IOleInPlaceUIWindow*, BOOL) noexcept override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(MSG*, const GUID*, DWORD) noexcept override { return S_FALSE; }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) noexcept override { return AnswerWithNothing(key, S_FALSE); }
    STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** target) noexcept override
    {
        return AnswerWithNothing(target, E_NOTIMPL);
    }
    STDMETHODIMP GetExternal(IDispatch** external) noexcept override { return AnswerWithNothing(external, S_FALSE); }
    STDMETHODIMP TranslateUrl(DWORD, OLECHAR*, OLECHAR** url) noexcept override
    {
        return AnswerWithNothing(url, S_FALSE);
    }
    STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** data) noexcept override
    {
        return AnswerWithNothing(data, S_FALSE);
    }

private:
    void* FindInterface(REFIID id) noexcept override
    {
        return ComObject::FindInterface(id == IID_IOleWindow ? IID_IOleInPlaceSite : id);
    }

    const CAxHost* m_host;
};

CAxHost::CAxHost() = default;

CAxHost::~CAxHost()
{
    ReleaseControl();
}

bool CAxHost::Create(const CWnd& parent, int id)
{
    return CreateOwned(WS_EX_CONTROLPARENT, PlainWindowClass(),
                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, parent.GetClientRect(),
                       parent.Handle(), id);
}

HRESULT CAxHost::CreateControl(REFCLSID classId)
{
    ReleaseControl();
    return ResultOf([&] { return Embed(CreateInstance<IUnknown>(classId), true); });
}

HRESULT CAxHost::AttachControl(const ComPtr<IUnknown>& control)
{
    ReleaseControl();
    return Embed(control, false);
}

HRESULT CAxHost::Embed(const ComPtr<IUnknown>& control, bool initialize)
{
    const HRESULT result = ResultOf([&] {
        ThrowIfFailed(Handle() ? S_OK : E_HANDLE);
        m_control = control.As<IOleObject>();
        m_site = MakeCom<Site>(*this);
        ThrowIfFailed(m_control->SetClientSite(m_site.Get()));
        if (const auto state = control.TryAs<IPersistStreamInit>(); state && initialize)
        {
            std::ignore = state->InitNew(); // a control that keeps no state may refuse
        }
        FitControl();
        ThrowIfFailed(DoVerb(OLEIVERB_INPLACEACTIVATE));
        JoinTabOrder();
    });
    if (FAILED(result))
    {
        ReleaseControl();
    }
    return result;
}

void CAxHost::ReleaseControl() noexcept
{
    const ComPtr<IOleObject> control = std::exchange(m_control, nullptr);
    const ComPtr<Site> site = std::exchange(m_site, nullptr);
    if (const auto inPlace = control.TryAs<IOleInPlaceObject>())
    {
        inPlace.Get()->InPlaceDeactivate();
    }
    if (control)
    {
        control.Get()->Close(OLECLOSE_NOSAVE);
        control.Get()->SetClientSite(nullptr);
    }
    if (site)
    {
        site.Get()->Disconnect();
    }
}

HRESULT CAxHost::DoVerb(LONG verb) const
{
    const RECT client = GetClientRect();
    return m_control->DoVerb(verb, nullptr, m_site.Get(), 0, Handle(), &client);
}

// The dialog manager then visits a control's own fields one by one, or else the control as a whole.
void CAxHost::JoinTabOrder() const
{
    const HWND window = ControlWindow();
    if (!window)
    {
        return;
    }
    if (HasTabStops(window))
    {
        AddWindowBits(window, GWL_EXSTYLE, WS_EX_CONTROLPARENT);
    }
    else if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
    {
        AddWindowBits(window, GWL_STYLE, WS_TABSTOP);
    }
}

// A control of a fixed size refuses, and stays as it is.
void CAxHost::FitControl() const
{
    const RECT client = GetClientRect();
    SIZEL extent = ToHiMetric(client);
    m_control->SetExtent(DVASPECT_CONTENT, &extent);
    if (const auto inPlace = m_control.TryAs<IOleInPlaceObject>(); inPlace && ControlWindow())
    {
        inPlace->SetObjectRects(&client, &client);
    }
}

void CAxHost::FocusControl() const
{
    DoVerb(OLEIVERB_UIACTIVATE);
    if (const HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE); first && GetFocus() == Handle())
    {
        SetFocus(first);
    }
}

LRESULT CAxHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        ReleaseControl();
    }
    else if (message == WM_SIZE && m_control)
    {
        FitControl();
    }
    else if (message == WM_SETFOCUS && m_control)
    {
        FocusControl();
        return 0;
    }
    else if (message == WM_ERASEBKGND)
    {
        const RECT client = GetClientRect();
        return FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CAxHost::PreTranslateMessage(MSG& message)
{
    const bool isKey = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
    const auto control = isKey ? m_control.TryAs<IOleInPlaceActiveObject>() : nullptr;
    return control && control->TranslateAccelerator(&message) == S_OK;
}
