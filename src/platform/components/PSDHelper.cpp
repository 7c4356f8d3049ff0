#include "platform/components/PSDHelper.h"

#include "base/CustString.h"
#include "com/SecureDrive.h"
#include "resource/SecureDrive.h"
#include "toolkit/Wnd.h"

#include <algorithm>
#include <tuple>

std::vector<std::wstring> CPSDHelper::GetItemList()
{
    std::vector<std::wstring> items;
    return m_provider.GetPSDListIfInstalled(items) ? items : std::vector<std::wstring>();
}

std::optional<bool> CPSDHelper::ReadFlag(const std::wstring& item, LONG property)
{
    Variant value;
    if (!m_provider.GetPSDItemProperty(Bstr(item).Get(), property, value, nullptr, false))
    {
        return std::nullopt;
    }
    const std::optional<DWORD> number = value.AsInteger();
    return number ? std::optional(*number == static_cast<DWORD>(DriveProperty::Yes)) : std::nullopt;
}

std::optional<std::wstring> CPSDHelper::ReadText(const std::wstring& item, LONG property)
{
    Variant value;
    return m_provider.GetPSDItemProperty(Bstr(item).Get(), property, value, nullptr, false) ? value.AsText()
                                                                                            : std::nullopt;
}

bool CPSDHelper::CheckExistingItems(HWND parent, const std::optional<std::vector<std::wstring>>& among)
{
    for (const std::wstring& item : GetItemList())
    {
        const bool passedOver = among && std::ranges::find(*among, item) == among->end();
        if (!parent || passedOver || !ReadFlag(item, DriveProperty::Loaded).value_or(false))
        {
            continue;
        }
        // Files that are open on a drive would be lost with it, so one that does not say is taken to have some.
        if (ReadFlag(item, DriveProperty::InUse).value_or(true))
        {
            std::wstring name = ReadText(item, DriveProperty::Letter).value_or(L"");
            name += L' ' + ReadText(item, DriveProperty::Label).value_or(L"");
            ShowMessageBox(GetAncestor(parent, GA_ROOT), FormatText(IDS_DRIVE_IN_USE, name), GetWindowString(parent),
                           MB_ICONERROR);
            return false;
        }
        // Nothing is open on it, so the work can go on even if it stays loaded.
        std::ignore = m_provider.RunPSDItemOperation(Bstr(item).Get(), DriveOperation::Unload, nullptr, false);
    }
    return true;
}

std::vector<std::wstring> CPSDHelper::GetItemDrives(bool withBackslash)
{
    std::vector<std::wstring> drives;
    for (const std::wstring& item : GetItemList())
    {
        const std::optional<std::wstring> drive = ReadText(item, DriveProperty::Letter);
        if (!drive)
        {
            break;
        }
        drives.push_back(withBackslash && !drive->ends_with(L'\\') ? *drive + L'\\' : *drive);
    }
    return drives;
}
