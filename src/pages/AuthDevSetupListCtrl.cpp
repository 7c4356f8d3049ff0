#include "pages/AuthDevSetupListCtrl.h"

#include "base/CustString.h"
#include "platform/data/Data.h"
#include "resource/Common.h"
#include "resource/DeviceChoice.h"
#include "resource/PlatformTexts.h"

namespace
{
// The list's own window class has the WM_USER range.
constexpr UINT WM_SELECTION_SETTLED = WM_APP;

std::wstring TypeText(DeviceType type, HMODULE textModule)
{
    switch (type)
    {
    case DeviceType::Password:
        return LoadText(IDS_NOT_APPLICABLE);
    case DeviceType::SmartCard:
        return LoadText(IDS_TYPE_SMART_CARD, textModule);
    case DeviceType::Biometric:
        return LoadText(IDS_TYPE_BIOMETRIC, textModule);
    default:
        return LoadText(IDS_TYPE_OTHER_DEVICE, textModule);
    }
}
} // namespace

void CAuthDevSetupListCtrl::InsertRows(const std::vector<sEADetails>& devices, HMODULE textModule)
{
    DeleteAllItems();
    int preselected = 0;
    for (const sEADetails& device : devices)
    {
        const int row =
            AddRow({device.displayName, TypeText(device.type, textModule)}, reinterpret_cast<LPARAM>(&device));
        if (device.type == DeviceType::Password)
        {
            SetSortRange(row + 1);
        }
        preselected = device.current ? row : preselected;
    }
    AutoSizeColumns(GetColumnCount());
    SelectRow(preselected);
}

const sEADetails* CAuthDevSetupListCtrl::DeviceOf(int row) const
{
    return reinterpret_cast<const sEADetails*>(GetItemData(row));
}

const sEADetails* CAuthDevSetupListCtrl::GetSelectedDevice() const
{
    const std::optional<int> row = GetSelectedRow();
    return row && !IsRowGrey(*row) ? DeviceOf(*row) : nullptr;
}

bool CAuthDevSetupListCtrl::IsRowBold(int row) const
{
    const sEADetails* device = DeviceOf(row);
    return device && device->current;
}

bool CAuthDevSetupListCtrl::IsRowGrey(int row) const
{
    const sEADetails* device = DeviceOf(row);
    return device && device->notSelectable;
}

// Goes on in the direction in which the selection was moving, and round the end of the list.
void CAuthDevSetupListCtrl::PassSelectionOn()
{
    const std::optional<int> selected = GetSelectedRow();
    if (!selected)
    {
        return;
    }
    const int count = GetItemCount();
    const int step = *selected > 0 && *selected < m_lastSelectedRow ? -1 : 1;
    for (int distance = 0; distance < count; ++distance)
    {
        if (const int row = (*selected + count + step * distance) % count; !IsRowGrey(row))
        {
            m_lastSelectedRow = row;
            SelectRow(row);
            return;
        }
    }
    SetItemState(*selected, 0, LVIS_SELECTED);
}

Handled CAuthDevSetupListCtrl::OnReflectedNotify(NMHDR& notification)
{
    if (notification.code == LVN_ITEMCHANGED)
    {
        // Not at once: the list is in the middle of its own change, and would go on with it.
        const auto& change = reinterpret_cast<NMLISTVIEW&>(notification);
        if (change.uNewState & ~change.uOldState & LVIS_SELECTED)
        {
            Post(WM_SELECTION_SETTLED);
        }
    }
    return CWizListCtrl::OnReflectedNotify(notification);
}

LRESULT CAuthDevSetupListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SELECTION_SETTLED)
    {
        PassSelectionOn();
        return 0;
    }
    return CWizListCtrl::WindowProc(message, wParam, lParam);
}
