#include "certificates/GetCertPage.h"

#include "certificates/ReqCertDlg.h"
#include "resource/Certificates.h"

CGetCertPage::CGetCertPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::CertificateRequest,
                    {.dialog = IDD_REQUEST_PAGE,
                     .title = IDS_REQUEST_TITLE,
                     .subtitle = IDS_REQUEST_SUBTITLE,
                     .helpTopic = IDH_REQUEST})
{
}

void CGetCertPage::InitPage(bool first)
{
    if (first)
    {
        SetControlText(IDC_REQUEST_TEXT, IDS_REQUEST_TEXT);
    }
}

NextResult CGetCertPage::OnNext()
{
    return Data().HasErrors() ? GoToLastPage() : NextResult::GoOn;
}

bool CGetCertPage::OnCommand(int id, UINT code)
{
    if (id == IDC_REQUEST_CERTIFICATE && code == BN_CLICKED)
    {
        OnClickedRequestCertificate();
        return true;
    }
    return CCustPropPage::OnCommand(id, code);
}

void CGetCertPage::OnClickedRequestCertificate()
{
    std::wstring address;
    if (!Data().GetCertificateRequestUrl(address) || address.empty())
    {
        return;
    }
    ShowMessage(LoadText(IDS_REQUEST_NOTICE));
    // The run can go on without a browser.
    if (const HRESULT result = ResultOf([&] { CReqCertDlg(address, Handle()).DoModal(); }); FAILED(result))
    {
        ShowError({result, ErrorSourceSystem});
    }
}
