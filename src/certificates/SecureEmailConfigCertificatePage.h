#pragma once

#include "certificates/CertPage.h"
#include "platform/data/SecureEmailConfigInfo.h"

// Shows which certificate the secure e-mail settings use now and which they will use, and lets the user pick another.
class CSecureEmailConfigCertificatePage : public CCertPage
{
public:
    explicit CSecureEmailConfigCertificatePage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    [[nodiscard]] DetailsTemplate FillTemplate() const override;
    void FillPlaceholders(Placeholders& placeholders) override;
    void OnClickedSelectCertificate() override;

private:
    [[nodiscard]] CSecureEmailConfigInfo& Config() const;
    [[nodiscard]] bool GetEmailCertificates(CertificateCollection& certificates);
    [[nodiscard]] bool GetCategoryCertificates(CertificateCollection& certificates);

    [[nodiscard]] bool WorkOutPlan();
    [[nodiscard]] Certificate FindCertificateOfSettings();
    [[nodiscard]] Certificate FindCertificateByAddress();
    [[nodiscard]] bool IsFitToPropose(const Certificate& certificate);
    // Tells the user why not.
    [[nodiscard]] bool IsFitToTake(const Certificate& picked);
    void SetPlan(CertificatePlan plan, const Certificate& certificate = {}) const;

    void AddSettingsThumbprints(Placeholders& placeholders, const SMIMEThumbprints& thumbprints);

    CertificateCollection m_emailCertificates; // read each time the page is shown
};
