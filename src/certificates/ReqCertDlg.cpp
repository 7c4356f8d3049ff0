#include "certificates/ReqCertDlg.h"

#include "resource/Certificates.h"
#include "resource/Pictures.h"

#include <exdisp.h>
#include <mshtmhst.h>

CReqCertDlg::CReqCertDlg(std::wstring address, HWND parent)
    : CDialog(IDD_REQUEST_BROWSER, parent), m_address(std::move(address))
{
}

bool CReqCertDlg::OnInitDialog()
{
    SetBigIcon(IDI_CERTIFICATE);
    m_browser.SetHostFlags(DOCHOSTUIFLAG_NO3DBORDER);
    ThrowLastErrorIf(!m_browser.Create(*this));
    ThrowIfFailed(m_browser.CreateControl(CLSID_WebBrowser));

    // The browser itself tells the user of an address that it cannot show.
    VARIANT none{};
    std::ignore =
        m_browser.GetControl().As<IWebBrowser2>()->Navigate(Bstr(m_address).Get(), &none, &none, &none, &none);
    return true;
}

LRESULT CReqCertDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE && m_browser.Handle())
    {
        MoveWindow(m_browser.Handle(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
