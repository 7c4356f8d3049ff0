#include "pages/DecisionAuthPassphrasePage.h"

#include "pages/DeviceChoices.h"
#include "platform/components/EAProvider.h"
#include "resource/DeviceChoice.h"

CDecisionAuthPassphrasePage::CDecisionAuthPassphrasePage(const PageContext& context, WizardPageId id)
    : CCustPropPage(context, id, {IDD_DECISION, IDS_DECISION_TITLE, IDS_DECISION_SUBTITLE, IDH_DECISION})
{
}

void CDecisionAuthPassphrasePage::InitPage(bool first)
{
    if (first)
    {
        SetControlText(IDC_DECISION_INTRO, IDS_DECISION_INTRO);
        const bool usable = CanUseDevice();
        SetChecked(usable ? IDC_PROVE_BY_DEVICE : IDC_PROVE_BY_PASSPHRASE, true);
        EnableDlgItem(IDC_PROVE_BY_DEVICE, usable);
        ShowItem(IDC_DEVICE_UNUSABLE_ICON, !usable);
        ShowItem(IDC_DEVICE_UNUSABLE, !usable);
    }
    Data().ResetDeviceChoice();
}

bool CDecisionAuthPassphrasePage::CanUseDevice() const
{
    return SUCCEEDED(ResultOf([this] {
        const CEAProvider module(Data().GetConfiguredDeviceId(), Data().GetDeviceProperty5(),
                                 Data().GetDeviceProperty4());
    }));
}

NextResult CDecisionAuthPassphrasePage::OnNext()
{
    const bool byPassphrase = IsChecked(IDC_PROVE_BY_PASSPHRASE);
    SwitchPages(Sheet(), PagesForProof(GetPageId(), Data().GetConfiguredDeviceType(), byPassphrase));
    Data().SetUseDevice(!byPassphrase);
    return NextResult::GoOn;
}
