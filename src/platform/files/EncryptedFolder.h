#pragma once

#include "toolkit/Win32.h"

#include <string>

// What the encrypted-folder page found and what the user chose there. As they start, they change nothing that exists.
struct FolderChoices
{
    bool folderPresent = true;
    bool encryptFolder = true;
    bool shortcutPresent = true;
    bool shortcutWanted = true;
};

// What SetUp changed, so that Undo can put it back.
struct FolderWork
{
    bool madeFolder = false;
    bool encrypted = false;
    bool madeShortcut = false;
    bool deletedShortcut = false;

    [[nodiscard]] bool IsNone() const { return !madeFolder && !encrypted && !madeShortcut && !deletedShortcut; }
};

enum class Encryption
{
    Impossible,
    Possible,
    Done,
};

// The folder among the user's documents whose files Windows encrypts, and its shortcut on the desktop.
class CEncryptedFolder
{
public:
    // Raises the failure to find the user's documents.
    CEncryptedFolder();

    [[nodiscard]] const std::wstring& GetPath() const { return m_path; }
    [[nodiscard]] std::wstring GetParentName() const;
    [[nodiscard]] bool Exists() const;
    [[nodiscard]] bool HasShortcut() const;
    // Of the folder or, while that is missing, of the one that it will be made in.
    [[nodiscard]] Encryption GetEncryption() const;

    // Raises the failure to make or to encrypt the folder. What was done before a failure is in `done` all the same,
    // for Undo: a folder that was made and could not be encrypted must not stay, as its name would promise what it
    // does not do.
    void SetUp(const FolderChoices& choices, FolderWork& done) const;
    // Puts back what SetUp did: false when some of it stays.
    [[nodiscard]] bool Undo(const FolderWork& done) const;

    // A volume's root counts as a system file, and can hold encrypted folders all the same unless it forbids them.
    [[nodiscard]] static bool IsRootEncryptable(const std::wstring& path);

private:
    void Encrypt(bool create, FolderWork& done) const;
    [[nodiscard]] std::wstring ShortcutTip() const;

    std::wstring m_name;
    std::wstring m_parent;
    std::wstring m_path;
};
