/*
 * Looks after one encrypted folder and its desktop shortcut: where it lies, whether it can be
 * encrypted, how it is set up and how that is taken back. The constructor works out the path, and
 * the other methods build on it. SetUp records in a FolderWork what it has achieved, and Undo goes
 * by that record, so that what was there before is left alone. A failed encryption raises, while a
 * failed shortcut just stays out of the record.
 */
#include "platform/files/EncryptedFolder.h"

#include "base/CustString.h"
#include "base/Files.h"
#include "base/Shortcut.h"
#include "base/SystemCalls.h"
#include "platform/files/Helper.h"
#include "resource/Common.h"
#include "resource/Features.h"
#include "toolkit/Errors.h"

#include <tuple>

namespace
{
DWORD EncryptionStatusOf(const std::wstring& path)
{
    DWORD status = FILE_UNKNOWN;
    // A failed query counts as FILE_UNKNOWN, which GetEncryption takes for Impossible and Encrypt
    // for a reason to try.
    return System().fileEncryptionStatus(path.c_str(), &status) ? status : FILE_UNKNOWN;
}

bool VolumeSupportsEncryption(const std::wstring& path)
{
    std::wstring root;
    DWORD flags = 0;
    return CHelper::GetPathRoot(path, root) && System().getVolumeFlags(root.c_str(), &flags) &&
           (flags & FILE_SUPPORTS_ENCRYPTION);
}
} // namespace

CEncryptedFolder::CEncryptedFolder() : m_name(LoadResString(IDS_ENCRYPTED_FOLDER_NAME))
{
    // Beside the product's own folder, which must never be encrypted.
    std::wstring sibling;
    ThrowIfFailed(CHelper::GetDefaultFolder(sibling) ? S_OK : HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    // "D:\Data\Keys" gives the parent "D:\Data", and "D:\Keys" gives "D:" without a backslash,
    // which GetEncryption has to add again.
    m_parent = sibling.substr(0, sibling.rfind(L'\\'));
    m_path = m_parent + L'\\' + m_name;
}

std::wstring CEncryptedFolder::GetParentName() const
{
    // "D:\Data" gives "Data". For "D:" nothing is found, npos + 1 wraps to 0, and the whole text
    // is returned.
    return m_parent.substr(m_parent.rfind(L'\\') + 1);
}

bool CEncryptedFolder::Exists() const
{
    return CHelper::FileExists(m_path);
}

bool CEncryptedFolder::HasShortcut() const
{
    return CShortcut::Exists(m_name, CSIDL_DESKTOP) == S_OK;
}

Encryption CEncryptedFolder::GetEncryption() const
{
    // Without its backslash, a drive's name means its current folder.
    const std::wstring path = Exists() ? m_path : m_parent.ends_with(L':') ? m_parent + L'\\' : m_parent;
    const DWORD status = VolumeSupportsEncryption(path) ? EncryptionStatusOf(path) : FILE_SYSTEM_NOT_SUPPORT;
    if (status == FILE_IS_ENCRYPTED)
    {
        return Encryption::Done;
    }
    // A drive's root carries the system attribute, so FILE_SYSTEM_ATTR is not final for it and
    // IsRootEncryptable decides.
    return status == FILE_ENCRYPTABLE || (status == FILE_SYSTEM_ATTR && IsRootEncryptable(path))
               ? Encryption::Possible
               : Encryption::Impossible;
}

bool CEncryptedFolder::IsRootEncryptable(const std::wstring& path)
{
    constexpr UINT kDisabled = 1;
    std::wstring fileSystem;
    // A desktop.ini without the entry reads as 0 and leaves encryption allowed.
    return PathIsRootW(path.c_str()) && GetFileSystemName(path, fileSystem) &&
           EqualsIgnoringCase(fileSystem, L"NTFS") &&
           GetPrivateProfileIntW(L"Encryption", L"Disable", 0, (path + L"\\desktop.ini").c_str()) != kDisabled;
}

void CEncryptedFolder::SetUp(const FolderChoices& choices, FolderWork& done) const
{
    if (choices.encryptFolder)
    {
        // If this raises, the shortcut is not touched, and done already holds what Undo needs.
        Encrypt(!choices.folderPresent, done);
    }

    // The shortcut is a convenience, whose failure is no reason to give up the folder.
    if (choices.shortcutWanted && !choices.shortcutPresent)
    {
        done.madeShortcut = SUCCEEDED(CShortcut::Create(m_name, m_path, m_path, CSIDL_DESKTOP, ShortcutTip()));
    }
    else if (!choices.shortcutWanted && choices.shortcutPresent)
    {
        done.deletedShortcut = SUCCEEDED(CShortcut::Delete(m_name, CSIDL_DESKTOP));
    }
}

bool CEncryptedFolder::Undo(const FolderWork& done) const
{
    bool undone = true;
    if (done.madeShortcut)
    {
        undone = SUCCEEDED(CShortcut::Delete(m_name, CSIDL_DESKTOP));
    }
    if (done.deletedShortcut)
    {
        // The call stands before undone, so the shortcut is made again even if an earlier step
        // failed.
        undone = SUCCEEDED(CShortcut::Create(m_name, m_path, m_path, CSIDL_DESKTOP, ShortcutTip())) && undone;
    }
    // A folder that it made goes with its encryption, unless files have been put in it since. Those stay encrypted.
    const bool removed = done.madeFolder && RemoveDirectoryW(m_path.c_str());
    if (done.encrypted && !removed)
    {
        // Decrypting a directory affects files added later; those already inside keep their state.
        undone = System().decryptFile(m_path.c_str()) && undone;
    }
    // A folder that was made but could not be removed counts as not undone, even when its
    // decryption succeeded.
    return undone && removed == done.madeFolder;
}

std::wstring CEncryptedFolder::ShortcutTip() const
{
    return FormatText(IDS_FOLDER_SHORTCUT_TIP, LoadText(IDS_STEP_ENCRYPTED_FOLDER));
}

void CEncryptedFolder::Encrypt(bool create, FolderWork& done) const
{
    const bool created = create && CreateDirectoryW(m_path.c_str(), nullptr);
    // The error code must be read right after CreateDirectoryW. A folder that exists already is
    // accepted, but not recorded as made, so Undo will not remove it.
    ThrowLastErrorIf(create && !created && GetLastError() != ERROR_ALREADY_EXISTS);
    // Recorded before the encryption, so that Undo can remove the folder if that step raises.
    done.madeFolder = created;
    if (EncryptionStatusOf(m_path) != FILE_IS_ENCRYPTED)
    {
        ThrowLastErrorIf(!System().encryptFile(m_path.c_str()));
        done.encrypted = true;
    }
}
