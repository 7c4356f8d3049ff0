#include "platform/files/LastWritten.h"

#include <array>

bool AccessLastWrittenLocation(LastWritten file, std::wstring& path, REGSAM access)
{
    constexpr std::array kValueNames{L"BackupLocation", L"BackupPSDLocation", L"UserSecretLocation",
                                     L"PlatformPWDResetToken", L"EmRecTokenLocation"};
    const auto index = static_cast<size_t>(file);
    if (index >= kValueNames.size())
    {
        return false;
    }

    CRegistryKey key;
    const bool isOpen = OpenLastWrittenFileKey(
        key, file < LastWritten::PasswordResetToken ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, access);
    if (access == KEY_WRITE)
    {
        return isOpen && key.SetStringValue(kValueNames[index], path);
    }
    path.clear();
    return isOpen && key.QueryStringValue(kValueNames[index], path);
}

bool OpenLastWrittenFileKey(CRegistryKey& key, HKEY root, REGSAM access)
{
    const std::wstring path = std::wstring(kGuiKey) + L"\\LastWrittenFile";
    return key.Open(root, path.c_str(), access) ||
           (access != KEY_READ && CRegistryKey(root, L"Software", access).IsOpen() && key.Create(root, path.c_str()));
}
