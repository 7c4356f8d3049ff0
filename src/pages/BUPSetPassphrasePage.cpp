#include "pages/BUPSetPassphrasePage.h"

#include "resource/Secrets.h"
#include "resource/UserKey.h"

CBUPSetPassphrasePage::CBUPSetPassphrasePage(const PageContext& context, WizardPageId id)
    : CNewSecretPage(context, id,
                     {IDD_SET_PASSPHRASE, IDS_SET_PASSPHRASE_TITLE, IDS_SET_PASSPHRASE_SUBTITLE, IDH_SET_SECRET},
                     SecretKind::Passphrase,
                     {IDC_NEW_PASSPHRASE, IDC_CONFIRM_PASSPHRASE, IDC_PASSPHRASE_RULES, IDC_HIDE_NEW_PASSPHRASE})
{
}

void CBUPSetPassphrasePage::InitPage(bool first)
{
    CNewSecretPage::InitPage(first);
    if (first)
    {
        const bool forCard = GetPageId() == WizardPageId::SmartCardPassphrase;
        SetControlText(IDC_PASSPHRASE_INTRO, forCard ? IDS_CARD_PASSPHRASE_INTRO : IDS_DEVICE_PASSPHRASE_INTRO);
    }
}

NextResult CBUPSetPassphrasePage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    if (!Validate())
    {
        return NextResult::Stay;
    }
    Data().SetPassphrase(GetNewSecret());
    return NextResult::GoOn;
}
