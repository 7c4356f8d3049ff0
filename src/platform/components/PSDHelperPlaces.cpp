// Which letter a new secure drive could get, and which volume could hold its image.
#include "platform/components/PSDHelper.h"

#include "base/Files.h"
#include "base/Platform.h"
#include "base/RegistryKey.h"
#include "toolkit/Text.h"

#include <winnetwk.h>

#include <algorithm>
#include <tuple>

namespace
{
constexpr std::wstring_view kLetters = L"CDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const wchar_t* kSecureVolumeMark = L"PSDVol";
constexpr size_t kDriveLength = 2; // "C:"

std::wstring DriveOf(wchar_t letter)
{
    return {letter, L':'};
}

std::wstring DeviceNameOf(const std::wstring& root)
{
    wchar_t name[MAX_PATH]{};
    QueryDosDeviceW(root.substr(0, kDriveLength).c_str(), name, MAX_PATH);
    return name;
}

bool IsLocalDisk(const std::wstring& root)
{
    const UINT type = GetDriveTypeW(root.c_str());
    return type == DRIVE_FIXED || type == DRIVE_REMOVABLE;
}

bool IsSystemDrive(const std::wstring& root)
{
    return EqualsIgnoringCase(root.substr(0, kDriveLength), CPSDHelper::GetSystemDriveRoot().substr(0, kDriveLength));
}

DWORD ReadPolicy(Policy id)
{
    DWORD value = 0;
    std::ignore = CHVPolicy().GetDWORD(id, value); // a known row always has its default
    return value;
}

// What the policy keeps free on the system drive.
DWORD ReservedSpace(const std::wstring& root)
{
    constexpr DWORD kMargin = 10;
    const bool reserves = IsSystemDrive(root) && ReadPolicy(Policy::LimitationOfPSDDriveImageSizePol) != 0;
    return reserves ? std::min(ReadPolicy(Policy::LimitationOfPSDDriveImageSize), MAXDWORD - kMargin) + kMargin : 0;
}

std::wstring FileSystemOf(const std::wstring& root)
{
    std::wstring name;
    return GetFileSystemName(root, name) ? name : L"";
}

DWORD LargestFileOn(const std::wstring& fileSystem)
{
    constexpr DWORD kOnFat16 = 2047;
    constexpr DWORD kOnFat32 = 4095;
    if (fileSystem == L"FAT" || fileSystem == L"FAT16")
    {
        return kOnFat16;
    }
    return fileSystem == L"FAT32" ? kOnFat32 : MAXDWORD;
}

DWORD RoomOn(const std::wstring& root)
{
    DWORD free = 0;
    GetFreeDiskSpace(root, free);
    return std::min(free - std::min(free, ReservedSpace(root)), LargestFileOn(FileSystemOf(root)));
}

bool IsRememberedConnection(const std::wstring& drive)
{
    wchar_t remote[MAX_PATH]{};
    DWORD size = MAX_PATH;
    const DWORD answer = WNetGetConnectionW(drive.c_str(), remote, &size);
    return answer == ERROR_CONNECTION_UNAVAIL || answer == ERROR_NO_NET_OR_BAD_PATH || answer == ERROR_EXTENDED_ERROR;
}

bool IsRegisteredVolume(const std::wstring& drive, const std::wstring& filter)
{
    CRegistryKey key(HKEY_LOCAL_MACHINE, L"SYSTEM\\MountedDevices");
    const std::wstring name = L"\\DosDevices\\" + drive;
    DWORD size = 0;
    if (DeviceNameOf(drive).empty() || !key.QueryBinaryValueSize(name.c_str(), size))
    {
        return false;
    }
    std::wstring registration(size / sizeof(wchar_t) + 1, L'\0');
    return key.QueryBinaryValue(name.c_str(), registration.data(), size) &&
           (filter.empty() || !Contains(registration, filter));
}

size_t CountReservedLetters()
{
    constexpr DWORD kMost = 9;
    DWORD count = 0;
    CRegistryKey(HKEY_LOCAL_MACHINE, Format(L"%s\\PSD", kProductKey).c_str()).QueryDWORDValue(L"DLSkip", count, kMost);
    return std::min(count, kMost);
}

std::wstring LabelOf(const std::wstring& root)
{
    wchar_t label[MAX_PATH + 1]{};
    GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    return label;
}
} // namespace

DWORD CPSDHelper::GetMinimumSize()
{
    constexpr DWORD kSinceVista = 20;
    constexpr DWORD kBefore = 10;
    return IsWindowsVersionAtLeast(WindowsRelease::Vista) ? kSinceVista : kBefore;
}

DWORD CPSDHelper::GetMaximumSize(const std::wstring& root, bool* limited)
{
    const DWORD room = root.empty() ? 0 : RoomOn(root);
    if (limited)
    {
        *limited = room == 0 && ReservedSpace(root) != 0;
    }
    return std::max(room, GetMinimumSize());
}

std::vector<CPSDHelper::FreeLetter> CPSDHelper::GetFreeDriveLetters(const std::wstring& volumeFilter)
{
    const size_t reserved = CountReservedLetters();
    const DWORD existing = GetLogicalDrives();
    std::vector<FreeLetter> letters;
    for (const wchar_t letter : kLetters)
    {
        const std::wstring drive = DriveOf(letter);
        if (!(existing & (1U << (letter - L'A'))) && !IsRememberedConnection(drive) &&
            !IsRegisteredVolume(drive, volumeFilter))
        {
            letters.push_back({letter, letters.size() < reserved ? LetterMark::Reserved : LetterMark::None});
        }
    }

    if (const auto usual = std::ranges::find(letters, L'P', &FreeLetter::letter); usual != letters.end())
    {
        usual->mark = LetterMark::Proposed;
    }
    else if (reserved < letters.size())
    {
        letters[reserved].mark = LetterMark::Proposed;
    }
    return letters;
}

std::vector<CPSDHelper::Volume> CPSDHelper::GetCandidateVolumes()
{
    std::vector<Volume> volumes;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter)
    {
        const std::wstring root = DriveOf(letter) + L'\\';
        if (IsLocalDisk(root) && !Contains(DeviceNameOf(root), kSecureVolumeMark))
        {
            const VolumeKind fixed = IsSystemDrive(root) ? VolumeKind::System : VolumeKind::Fixed;
            volumes.push_back(
                {root, GetDriveTypeW(root.c_str()) == DRIVE_FIXED ? fixed : VolumeKind::Removable, LabelOf(root)});
        }
    }
    return volumes;
}

std::vector<CPSDHelper::Volume> CPSDHelper::GetDriveList()
{
    std::vector<Volume> volumes = GetCandidateVolumes();
    for (Volume& volume : volumes)
    {
        SHFILEINFOW info{};
        SHGetFileInfoW(volume.root.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON);
        volume.icon.Reset(info.hIcon);
        volume.fileSystem = FileSystemOf(volume.root);
        volume.maximumSize = GetMaximumSize(volume.root);
    }
    return volumes;
}

bool CPSDHelper::HoldsItem(const std::wstring& root)
{
    return std::ranges::any_of(GetItemDrives(true),
                               [&](const std::wstring& drive) { return EqualsIgnoringCase(drive, root); });
}

std::wstring CPSDHelper::GetPolicyString(Policy id)
{
    std::wstring text;
    bool isDefault = false;
    return SUCCEEDED(CHVPolicy().GetString(id, text, isDefault)) ? text : L"";
}

bool CPSDHelper::IsSingleChar(std::wstring_view text, wchar_t character)
{
    return text.size() == 1 && text.front() == character;
}

CPSDHelper::PolicyDrive CPSDHelper::GetPolicyDrive(std::wstring& root)
{
    const std::wstring text = GetPolicyString(Policy::PSDValueName);
    if (text.empty())
    {
        return PolicyDrive::NotSet;
    }

    const std::wstring drive = DriveOf(text.front());
    const bool namesDrive = IsSingleChar(text, drive.front()) || text == drive || text.starts_with(drive + L'\\') ||
                            text.starts_with(drive + L'/');
    const std::wstring named = drive + L'\\';
    const std::wstring device = DeviceNameOf(named);
    if (!namesDrive || !IsLocalDisk(named) || HoldsItem(named) || Contains(device, kSecureVolumeMark) ||
        Contains(device, L"\\??\\"))
    {
        return PolicyDrive::Unusable;
    }
    root = named;
    return PolicyDrive::Usable;
}

std::wstring CPSDHelper::FindBestDrive()
{
    std::wstring best;
    DWORD mostRoom = 0;
    for (const Volume& volume : GetCandidateVolumes())
    {
        const DWORD room = volume.kind != VolumeKind::Removable && !HoldsItem(volume.root) ? RoomOn(volume.root) : 0;
        if (room > mostRoom)
        {
            best = volume.root;
            mostRoom = room;
        }
    }
    return best;
}

std::wstring CPSDHelper::GetSystemDriveRoot()
{
    wchar_t folder[MAX_PATH]{};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder).substr(0, kDriveLength + 1);
}
