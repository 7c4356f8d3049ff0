#include "pages/BUKVerifyPwdPage.h"

#include "resource/Secrets.h"
#include "resource/UserKey.h"

CBUKVerifyPwdPage::CBUKVerifyPwdPage(const PageContext& context)
    : CVerifySecretPage(
          context, WizardPageId::VerifyPassword,
          {IDD_VERIFY_PASSWORD, IDS_VERIFY_PASSWORD_TITLE, IDS_VERIFY_PASSWORD_SUBTITLE, IDH_VERIFY_SECRET},
          SecretKind::Password, {IDC_VERIFY_PASSWORD, IDC_VERIFY_PASSWORD_WARNING, IDC_VERIFY_PASSWORD_WARNING_ICON},
          IDC_HIDE_TYPING)
{
}

void CBUKVerifyPwdPage::InitPage(bool first)
{
    CVerifySecretPage::InitPage(first);
    if (first)
    {
        SetControlText(IDC_VERIFY_PASSWORD_INTRO, IDS_VERIFY_PASSWORD_INTRO);
    }
    else
    {
        Proof().RefreshWarning();
    }
}
