#include "pages/BUKSetPwdPage.h"

#include "resource/UserKey.h"

CBUKSetPwdPage::CBUKSetPwdPage(const PageContext& context, WizardPageId id)
    : CNewSecretPage(context, id, {IDD_SET_PASSWORD, IDS_SET_PASSWORD_TITLE, IDS_SET_PASSWORD_SUBTITLE, IDH_SET_SECRET},
                     SecretKind::Password,
                     {IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD, IDC_PASSWORD_RULES, IDC_HIDE_TYPING})
{
}

void CBUKSetPwdPage::InitPage(bool first)
{
    CNewSecretPage::InitPage(first);
    if (first)
    {
        const bool isNewUser = GetPageId() == WizardPageId::NewUserPassword;
        SetControlText(IDC_PASSWORD_INTRO, isNewUser ? IDS_NEW_PASSWORD_INTRO : IDS_BACK_TO_PASSWORD_INTRO);
    }
}

NextResult CBUKSetPwdPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    if (!Validate())
    {
        return NextResult::Stay;
    }
    Data().SetPassword(GetNewSecret());
    return NextResult::GoOn;
}
