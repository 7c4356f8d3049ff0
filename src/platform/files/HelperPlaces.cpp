// The folders and drives on which the user's files go.
#include "platform/files/Helper.h"

#include "base/CustString.h"
#include "base/Files.h"
#include "base/SystemCalls.h"
#include "platform/files/PathParts.h"
#include "resource/Files.h"
#include "toolkit/Handles.h"

#include <random>
#include <tuple>

namespace
{
bool RefuseAsBadPath()
{
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
}

// The product's name can be customized, and becomes a folder's: it must name one folder, and no other place.
bool IsOneFolderName(const std::wstring& name)
{
    return !name.empty() && name.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos &&
           name.find_first_not_of(L". ") != std::wstring::npos;
}

bool KeepOrUseProductFolder(std::wstring& folder, int parentCsidl)
{
    if (CHelper::CheckFolderPath(folder))
    {
        return true;
    }
    if (!CHelper::GetSpecialFolder(folder, parentCsidl))
    {
        folder = L"\\";
        return false;
    }

    const std::wstring name = CCustString(LoadResString(IDS_PRODUCT_FOLDER));
    if (!IsOneFolderName(name))
    {
        return true; // as when the folder cannot be made
    }
    const std::wstring productFolder = WithBackslash(folder) + name;
    if (!CHelper::FileExists(productFolder))
    {
        if (!CreateDirectoryW(productFolder.c_str(), nullptr))
        {
            return true;
        }
        // What is kept here recovers the keys, so it must not need them. A volume that cannot encrypt refuses the mark.
        System().encryptionDisable(productFolder.c_str(), TRUE);
    }
    folder = productFolder;
    return true;
}

bool AskForFreeBytes(const std::wstring& folder, ULONGLONG& bytes)
{
    ULARGE_INTEGER available{};
    const bool known = GetDiskFreeSpaceExW(WithBackslash(folder).c_str(), &available, nullptr, nullptr);
    bytes = available.QuadPart;
    return known;
}
} // namespace

bool CHelper::GetDefaultFolder(std::wstring& folder)
{
    return KeepOrUseProductFolder(folder, CSIDL_PERSONAL);
}

bool CHelper::EnsureFolder(std::wstring& folder)
{
    return KeepOrUseProductFolder(folder, CSIDL_PROFILE);
}

bool CHelper::GetRemovableDriveDefault(std::wstring& location)
{
    // The first drives of a computer are its built-in ones.
    constexpr size_t kDrivesPassedOver = 3;
    wchar_t list[MAX_PATH]{};
    const DWORD length = System().getLogicalDriveStrings(MAX_PATH, list);
    const std::vector<std::wstring> roots = Split({list, length < MAX_PATH ? length : 0}, L'\0');
    for (size_t index = kDrivesPassedOver; index < roots.size(); ++index)
    {
        const std::wstring& root = roots[index];
        if (!root.empty() && System().getDriveType(root.c_str()) == DRIVE_REMOVABLE)
        {
            location = root;
            return true;
        }
    }

    location.clear();
    std::ignore = GetDefaultFolder(location); // it names a place also when it fails
    location = WithBackslash(location);
    return false;
}

bool CHelper::GetSpecialFolder(std::wstring& folder, int csidl)
{
    wchar_t path[MAX_PATH]{};
    const bool known = SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE);
    folder = known ? path : L"";
    return known;
}

bool CHelper::TestFolderWrite(const std::wstring& folder)
{
    if (folder.empty())
    {
        return RefuseAsBadPath();
    }
    const std::wstring path = WithBackslash(folder) + Format(L"%08X.tmp", std::random_device()());
    return static_cast<bool>(UniqueHandle(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr)));
}

bool CHelper::IsRemovableDrive(const std::wstring& path)
{
    const std::wstring drive = PathParts(path).drive;
    return !drive.empty() && System().getDriveType(WithBackslash(drive).c_str()) == DRIVE_REMOVABLE;
}

bool CHelper::IsOnSystemDrive(const std::wstring& path)
{
    wchar_t system[MAX_PATH]{};
    return GetSystemDirectoryW(system, MAX_PATH) != 0 &&
           EqualsIgnoringCase(PathParts(path).drive, PathParts(system).drive);
}

bool CHelper::GetPathRoot(const std::wstring& path, std::wstring& root)
{
    std::wstring stripped = path;
    if (!PathStripToRootW(stripped.data()) || stripped[0] == L'\0')
    {
        return RefuseAsBadPath();
    }
    stripped.resize(wcslen(stripped.c_str()));
    root = WithBackslash(stripped);
    return true;
}

bool CHelper::GetFileSystemName(wchar_t driveLetter, std::wstring& name)
{
    name.clear();
    return driveLetter != L'\0' && ::GetFileSystemName(Format(L"%c:\\", driveLetter), name);
}

bool CHelper::GetDiskFreeBytes(const std::wstring& path, ULONGLONG& bytes)
{
    const PathParts parts(path);
    return path.empty() ? RefuseAsBadPath() : AskForFreeBytes(parts.drive.empty() ? parts.folder : parts.drive, bytes);
}

bool CHelper::GetDiskFreeMegabytes(const std::wstring& folder, ULONGLONG& megabytes)
{
    constexpr ULONGLONG kBytesPerMegabyte = 1 << 20;
    ULONGLONG bytes = 0;
    const bool known = folder.empty() ? RefuseAsBadPath() : AskForFreeBytes(folder, bytes);
    megabytes = bytes / kBytesPerMegabyte;
    return known;
}
