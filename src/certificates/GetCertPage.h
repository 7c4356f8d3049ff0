#pragma once

#include "shell/CustPropPage.h"

// Offers the web page on which certificates are requested. The later pages find what was issued there by themselves.
class CGetCertPage : public CCustPropPage
{
public:
    explicit CGetCertPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    bool OnCommand(int id, UINT code) override;

private:
    void OnClickedRequestCertificate();
};
