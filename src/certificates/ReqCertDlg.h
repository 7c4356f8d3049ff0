#pragma once

#include "toolkit/AxHost.h"
#include "toolkit/Dialog.h"

// Shows the web page on which the user's organization issues certificates.
class CReqCertDlg : public CDialog
{
public:
    explicit CReqCertDlg(std::wstring address, HWND parent = nullptr);

protected:
    bool OnInitDialog() override;
    // Enter belongs to the web page's forms.
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::wstring m_address;
    CAxHost m_browser;
};
