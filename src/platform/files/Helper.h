#pragma once

#include "toolkit/Wnd.h"

#include <commdlg.h>

#include <span>

// Why a path is no good, besides the Win32 errors.
namespace FileError
{
constexpr DWORD NoNameToSave = 0xE0298033;
constexpr DWORD NoNameToOpen = 0xE0298034;
constexpr DWORD WrongExtension = 0xE0298035;
constexpr DWORD OnRemovableDrive = 0xE0298036;
constexpr DWORD FolderEncrypted = 0xE0298038;
} // namespace FileError

constexpr const wchar_t* kAnyExtension = L"*.*";

// What a path is wanted for.
struct PathRules
{
    bool open = false;    // a file to read, whose path is taken as it was typed
    bool resolve = false; // the path comes back as a full one
    bool mayOverwrite = false;
    bool refuseRemovable = false;
    bool refuseEncryptedFolder = false;
    bool strict = false; // the file must exist and be writable, and is overwritten only by consent
    bool showMessages = true;
};

struct TargetChecks
{
    bool refuseReadOnly = false;
    bool refuseExisting = false;
    bool mustExist = false;
};

// Pairs of terminated texts, and one more terminator.
using DialogFilter = std::vector<wchar_t>;

// Texts ready to be shown: a default name may hold the user's own, which is offered as it is.
struct FileDialogOptions
{
    bool open = false;
    std::wstring title{};
    std::wstring defaultName{};
    std::optional<DialogFilter> filter{};
    std::wstring defaultExtension{}; // without its dot
    std::wstring initialFolder{};    // empty: that of the path
    bool insistOnExtension = true;
    bool mustExist = true; // when opening
    bool promptToOverwrite = true;
    DWORD style = 0; // OFN_ flags in place of the usual ones
    LPOFNHOOKPROC hook = nullptr;
};

// Chooses and checks the files and folders that the user places. No check changes a file that exists.
class CHelper
{
public:
    virtual ~CHelper() = default;

    // --- Checking a path (Helper.cpp)

    // Tidies the path, makes its folder and proves that the file can be made. Tells of the first fault, and asks before
    // it accepts a file that would be overwritten. An extension has its dot.
    [[nodiscard]] bool ValidateFilePath(std::wstring& path, const CWnd* parent, const PathRules& rules,
                                        const std::wstring& extension);
    // No extensions accept any.
    [[nodiscard]] bool ValidateFilePathEx(std::wstring& path, const CWnd* parent, const PathRules& rules,
                                          std::span<const std::wstring> extensions);
    // The fault that was not shown because messages were off.
    [[nodiscard]] DWORD GetLastFileError() const { return m_lastFileError; }

    // These answer a Win32 error, or 0. The first raises the failure to remove its trial file.
    [[nodiscard]] static DWORD PrepareTargetFile(const std::wstring& path, TargetChecks checks, bool mayOverwrite);
    [[nodiscard]] static DWORD CheckPathSyntax(const std::wstring& path);
    // Leaves an empty file where there was none.
    [[nodiscard]] static DWORD TestCreateFile(const std::wstring& path);

    [[nodiscard]] static bool IsValidPath(const std::wstring& path);
    // Whether the path exists; the error says whether it is read-only.
    [[nodiscard]] static bool CheckAccess(const std::wstring& path, DWORD& error);
    [[nodiscard]] static bool FileExists(const std::wstring& path);
    // Reduces a well-formed path to its folder, and answers whether that exists. A name without extension is a folder.
    [[nodiscard]] static bool CheckFolderPath(std::wstring& path);
    [[nodiscard]] static bool GetBaseName(std::wstring& path);
    // A file that is missing counts as removed. The error is an errno value.
    [[nodiscard]] static bool RemoveFile(const std::wstring& path, int& error, bool force);

    // --- Folders and drives (HelperPlaces.cpp)

    // Keeps the folder of the given path if it exists. Otherwise: the product's folder among the user's documents,
    // which is made when it is missing and never encrypted, or the documents folder itself when it cannot be made.
    [[nodiscard]] static bool GetDefaultFolder(std::wstring& folder);
    // The same in the user's profile.
    [[nodiscard]] static bool EnsureFolder(std::wstring& folder);
    // True with the root of a removable drive, false with the default folder. Both end in a backslash.
    [[nodiscard]] static bool GetRemovableDriveDefault(std::wstring& location);
    [[nodiscard]] static bool GetSpecialFolder(std::wstring& folder, int csidl);
    [[nodiscard]] static bool TestFolderWrite(const std::wstring& folder);

    [[nodiscard]] static bool IsRemovableDrive(const std::wstring& path);
    [[nodiscard]] static bool IsOnSystemDrive(const std::wstring& path);
    // With its backslash.
    [[nodiscard]] static bool GetPathRoot(const std::wstring& path, std::wstring& root);
    [[nodiscard]] static bool GetFileSystemName(wchar_t driveLetter, std::wstring& name);
    [[nodiscard]] static bool GetDiskFreeBytes(const std::wstring& path, ULONGLONG& bytes);
    [[nodiscard]] static bool GetDiskFreeMegabytes(const std::wstring& folder, ULONGLONG& megabytes);

    // --- Dialogs (HelperDialogs.cpp). Each answers whether the user chose something, and else leaves the path alone.

    [[nodiscard]] static bool ShowFileDialog(std::wstring& path, const CWnd* parent, const FileDialogOptions& options);
    [[nodiscard]] static DialogFilter BuildFilterString(const std::wstring& description, const std::wstring& extension);
    // These two take their texts from strings. Without a name's id, no name is suggested.
    [[nodiscard]] static bool BrowseFile(std::wstring& path, const CWnd* parent, UINT titleId, UINT defaultNameId,
                                         FileDialogOptions options);
    [[nodiscard]] static bool BrowseXmlFile(std::wstring& path, const CWnd* parent, UINT titleId, UINT defaultNameId,
                                            UINT descriptionId, FileDialogOptions options);
    [[nodiscard]] static bool BrowseForFolder(std::wstring& folder, const CWnd* parent, const std::wstring& title,
                                              const std::wstring& initialFolder, bool writableOnly);
    [[nodiscard]] static bool RunFileDialog(bool open, OPENFILENAMEW& dialog);

protected:
    struct FileMessage
    {
        std::wstring text;
        UINT style;
    };

    // Answers the button that was pressed, or 0 when messages are off.
    virtual int ShowFileError(DWORD code, const CWnd* parent, const std::wstring& path);
    [[nodiscard]] static FileMessage DescribeFileError(DWORD code, const std::wstring& path);
    static int Show(const FileMessage& message, const CWnd* parent);

private:
    [[nodiscard]] bool Validate(std::wstring& path, const CWnd* parent, const PathRules& rules,
                                std::span<const std::wstring> extensions);

    bool m_showMessages = true;
    DWORD m_lastFileError = 0;
};
