// The base of the stand-ins' ActiveX controls.
#pragma once

#include "standins/common/StandIn.h"
#include "toolkit/Handles.h"

// A control that is a small child dialog. A derived class fills it in OnCreate.
class StandInControl : public StandIn<IOleObject, IOleInPlaceObject, IOleInPlaceActiveObject>
{
public:
    // --- IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) noexcept override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) noexcept override;
    STDMETHODIMP DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) noexcept override;
    STDMETHODIMP Close(DWORD) noexcept override { return InPlaceDeactivate(); }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) noexcept override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) noexcept override { return S_OK; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) noexcept override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Update() noexcept override { return S_OK; }
    STDMETHODIMP IsUpToDate() noexcept override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP Unadvise(DWORD) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) noexcept override { return E_NOTIMPL; }

    // --- IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) noexcept override;
    STDMETHODIMP InPlaceDeactivate() noexcept override;
    STDMETHODIMP SetObjectRects(const RECT* position, const RECT*) noexcept override;
    STDMETHODIMP UIDeactivate() noexcept override { return S_OK; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP ReactivateAndUndo() noexcept override { return INPLACE_E_NOTUNDOABLE; }

    // --- IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(MSG*) noexcept override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) noexcept override { return S_OK; }
    STDMETHODIMP ResizeBorder(const RECT*, IOleInPlaceUIWindow*, BOOL) noexcept override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) noexcept override { return S_OK; }

protected:
    // A place in dialog units.
    struct Place
    {
        int x;
        int y;
        int width;
        int height;
    };

    // The journal tells of the control's activation as "<name>.Activate".
    explicit StandInControl(std::wstring name) : m_name(std::move(name)) {}

    virtual void OnCreate() = 0;
    virtual void OnCommand(int /*id*/, UINT /*code*/) {}

    // Null while the control is not active.
    [[nodiscard]] HWND Window() const { return m_window.Get(); }
    // In the order of the tab key. Each item is a visible child; an edit control gets its usual border.
    HWND AddItem(const wchar_t* className, const std::wstring& text, int id, Place place, DWORD style = 0) const;
    HWND AddLabel(const std::wstring& text, Place place, int id = -1) const;

    void* FindInterface(REFIID id) noexcept override;

private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Activate();

    std::wstring m_name;
    ComPtr<IOleClientSite> m_site;
    UniqueWindow m_window;
};
