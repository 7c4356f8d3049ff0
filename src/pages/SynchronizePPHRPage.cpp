#include "pages/SynchronizePPHRPage.h"

#include "resource/DeviceChoice.h"

CSynchronizePPHRPage::CSynchronizePPHRPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::Synchronize,
                    {IDD_SYNCHRONIZE, IDS_SYNCHRONIZE_TITLE, IDS_SYNCHRONIZE_SUBTITLE, IDH_SYNCHRONIZE})
{
}

void CSynchronizePPHRPage::InitPage(bool first)
{
    if (first)
    {
        DWORD change = PendingChange::None;
        const bool isNewSecret =
            Data().GetCachedValue(ProviderValue::PendingChange, change) && change == PendingChange::NewSecret;
        SetControlText(IDC_SYNCHRONIZE_INTRO, IDS_SYNCHRONIZE_INTRO);
        ShowChange(IDC_PENDING_NEW_DEVICE, IDS_PENDING_NEW_DEVICE, !isNewSecret);
        ShowChange(IDC_PENDING_NEW_SECRET, IDS_PENDING_NEW_SECRET, isNewSecret);
    }
}

void CSynchronizePPHRPage::ShowChange(int buttonId, UINT textId, bool pending) const
{
    SetControlText(buttonId, textId);
    SetChecked(buttonId, pending);
    EnableDlgItem(buttonId, pending);
}

NextResult CSynchronizePPHRPage::OnNext()
{
    return Data().HasErrors() ? GoToLastPage() : NextResult::GoOn;
}
