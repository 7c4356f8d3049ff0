#include "pages/NumDevicesPage.h"

#include "resource/DeviceChoice.h"

namespace
{
constexpr int kFewest = 2;
constexpr int kMost = 100;
} // namespace

CNumDevicesPage::CNumDevicesPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::DeviceCount,
                    {IDD_DEVICE_COUNT, IDS_DEVICE_COUNT_TITLE, IDS_DEVICE_COUNT_SUBTITLE, IDH_DEVICE_COUNT})
{
}

void CNumDevicesPage::InitPage(bool first)
{
    if (first)
    {
        SetControlText(IDC_DEVICE_COUNT_INTRO, IDS_DEVICE_COUNT_INTRO);
        SetControlText(IDC_DEVICE_COUNT_LABEL, IDS_DEVICE_COUNT_LABEL);
        m_spin.AttachItem(*this, IDC_DEVICE_COUNT_SPIN);
        m_spin.Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(IDC_DEVICE_COUNT)));
        m_spin.Send(UDM_SETRANGE32, kFewest, kMost);
        m_spin.Send(UDM_SETPOS32, 0, kFewest);
    }
}

NextResult CNumDevicesPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    return ValidateCount() ? NextResult::GoOn : NextResult::Stay;
}

bool CNumDevicesPage::ValidateCount() const
{
    if (HIWORD(m_spin.Send(UDM_GETPOS)) == 0)
    {
        return true;
    }
    // By the text: not every spin control moves to the nearest end of its range.
    const bool isTooHigh = StrToIntW(GetItemText(IDC_DEVICE_COUNT).c_str()) >= kMost;
    ShowMessage(FormatText(IDS_DEVICE_COUNT_INVALID, kMost, kFewest, kMost));
    m_spin.Send(UDM_SETPOS32, 0, isTooHigh ? kMost : kFewest);
    FocusItem(IDC_DEVICE_COUNT);
    return false;
}
