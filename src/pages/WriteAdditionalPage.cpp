#include "pages/WriteAdditionalPage.h"

#include "resource/Devices.h"
#include "resource/UserKey.h"

CWriteAdditionalPage::CWriteAdditionalPage(const PageContext& context)
    : CWorkPage(context, WizardPageId::WriteAdditional,
                {IDD_WRITE_ADDITIONAL, IDS_WRITE_ADDITIONAL_TITLE, IDS_WRITE_ADDITIONAL_SUBTITLE, IDH_CONFIRM})
{
}

void CWriteAdditionalPage::InitPage(bool first)
{
    if (first)
    {
        SetControlText(IDC_WRITE_ADDITIONAL_TEXT, IDS_WRITE_ADDITIONAL_TEXT);
        SetControlText(IDC_WRITE_ADDITIONAL_BUSY, IDS_WRITE_ADDITIONAL_BUSY);
    }
}

NextResult CWriteAdditionalPage::OnNext()
{
    const auto busy = SetBusy(IDC_WRITE_ADDITIONAL_BUSY);
    const bool written = RunGuarded([this] { return ConfirmRoomOnDevice() && CopyRecordToDevice(); });
    return written || Data().HasErrors() ? NextResult::GoOn : NextResult::Stay;
}
