#include "pages/StartPage.h"

#include "resource/UserKey.h"

CStartPage::CStartPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::Start, {.dialog = IDD_START, .helpTopic = IDH_START, .exterior = true})
{
}

void CStartPage::InitPage(bool first)
{
    if (first)
    {
        SetControlFont(IDC_START_TITLE, kTitlePoints, kTitleFace);
        SetControlText(IDC_START_TITLE, IDS_WELCOME);
        SetControlText(IDC_START_TEXT, Data().IsInitializingUser() ? IDS_WELCOME_NEW_USER : IDS_WELCOME_FEATURES,
                       COLOR_WINDOW);
    }
}

NextResult CStartPage::OnNext()
{
    return !Data().IsForceInit() || Confirm(IDS_REINITIALIZE_QUESTION) ? NextResult::GoOn : NextResult::Stay;
}
