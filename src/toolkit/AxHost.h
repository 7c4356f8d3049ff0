// The ActiveX host.
#pragma once

#include "toolkit/Com.h"
#include "toolkit/Wnd.h"

// A child window that one ActiveX control fills. The control takes part in its dialog's tab order, and is offered the
// keys that are typed in it before the dialog is, provided that the message loop calls CWnd::PreTranslate.
class CAxHost : public CWnd
{
public:
    CAxHost();
    ~CAxHost() override;

    // Makes the empty window, over the parent's whole client area.
    [[nodiscard]] bool Create(const CWnd& parent, int id = 0);

    // Each takes the place of the control before it. After a failure the window is empty.
    [[nodiscard]] HRESULT CreateControl(REFCLSID classId);
    // For a control that its maker has initialized.
    [[nodiscard]] HRESULT AttachControl(const ComPtr<IUnknown>& control);
    // Closes the control and lets go of it. The end of the window or of this object does the same.
    void ReleaseControl() noexcept;

    // Empty when there is none.
    [[nodiscard]] ComPtr<IUnknown> GetControl() const { return m_control; }

    // The DOCHOSTUIFLAG_ values that a web browser gets when it asks, which it does for each document.
    void SetHostFlags(DWORD flags) { m_hostFlags = flags; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG& message) override;

private:
    class Site;

    [[nodiscard]] HRESULT Embed(const ComPtr<IUnknown>& control, bool initialize);
    HRESULT DoVerb(LONG verb) const;
    [[nodiscard]] HWND ControlWindow() const { return GetWindow(Handle(), GW_CHILD); }
    void JoinTabOrder() const;
    void FitControl() const;
    void FocusControl() const;

    ComPtr<Site> m_site;
    ComPtr<IOleObject> m_control;
    DWORD m_hostFlags = 0;
};
