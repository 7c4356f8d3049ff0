#pragma once

#include "certificates/CertPage.h"

// Settles the certificate of the encrypted folder and the secure drives: the current one, another one, or a new one.
class CEFSCertificatePage : public CCertPage
{
public:
    explicit CEFSCertificatePage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    DetailsTemplate FillTemplate() const override;
    void FillPlaceholders(Placeholders& placeholders) override;
    void OnClickedSelectCertificate() override;

private:
    // These three answer false after a failure.
    [[nodiscard]] bool WorkOutChoice();
    [[nodiscard]] bool ReadCurrentCertificate();
    [[nodiscard]] bool Propose();

    void StoreChoice();
    // False keeps the page, and has told the user why.
    [[nodiscard]] bool ValidateChoice();

    bool m_isSetUp = false; // the encrypted folder or a secure drive was, when the run began
    CertificatePlan m_plan = CertificatePlan::Keep;
    Certificate m_current;
    Certificate m_new; // the existing one to use
};
