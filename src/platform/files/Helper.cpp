// Checking a path that the user has typed or picked.
#include "platform/files/Helper.h"

#include "base/CustString.h"
#include "base/HvError.h"
#include "base/SystemCalls.h"
#include "platform/files/PathParts.h"
#include "resource/Common.h"
#include "resource/Files.h"
#include "toolkit/Errors.h"
#include "toolkit/Handles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace
{
bool HasForbiddenCharacter(const PathParts& parts)
{
    // A colon behind the drive's would name a stream inside another file.
    return parts.Path().find_first_of(L"/*?|<>") != std::wstring::npos ||
           Contains(parts.folder + parts.FileName(), L":");
}

bool IsEncrypted(const std::wstring& folder)
{
    DWORD status = 0;
    return PathFileExistsW(folder.c_str()) && System().fileEncryptionStatus(folder.c_str(), &status) &&
           status == FILE_IS_ENCRYPTED;
}

bool IsAmong(const std::wstring& extension, std::span<const std::wstring> accepted)
{
    return accepted.empty() || std::ranges::any_of(accepted, [&](const std::wstring& entry) {
               return entry == kAnyExtension || EqualsIgnoringCase(entry, extension);
           });
}

// What can be said against a path before anything is made. Takes the stray blanks out of one that is to be saved.
DWORD CheckName(std::wstring& path, const PathRules& rules, std::span<const std::wstring> extensions)
{
    PathParts parts(rules.open ? path : std::wstring(Trim(path)));
    if (!rules.open)
    {
        parts.name.erase(parts.name.begin(), std::ranges::find_if_not(parts.name, iswspace));
    }
    path = parts.Path();

    if (parts.IsTooLong() || HasForbiddenCharacter(parts))
    {
        return ERROR_BAD_PATHNAME;
    }
    if (rules.refuseEncryptedFolder && IsEncrypted(parts.Location()))
    {
        return FileError::FolderEncrypted;
    }
    if (parts.name.empty())
    {
        return rules.open ? FileError::NoNameToOpen : FileError::NoNameToSave;
    }
    if (!IsAmong(parts.extension, extensions))
    {
        return FileError::WrongExtension;
    }
    return rules.refuseRemovable && CHelper::IsRemovableDrive(path) ? FileError::OnRemovableDrive : ERROR_SUCCESS;
}

DWORD MakeFolder(const std::wstring& folder)
{
    const int error =
        PathIsDirectoryW(folder.c_str()) ? ERROR_SUCCESS : SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    const bool speaksForItself = error == ERROR_SUCCESS || error == ERROR_WRITE_PROTECT || error == ERROR_BAD_PATHNAME;
    return speaksForItself ? error : ERROR_CANNOT_MAKE;
}

DWORD TryToWrite(const std::wstring& path, DWORD disposition)
{
    const UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file)
    {
        return ERROR_SUCCESS;
    }
    return GetLastError() == ERROR_WRITE_PROTECT ? ERROR_WRITE_PROTECT : ERROR_CANNOT_MAKE;
}

std::wstring FullPathOf(const std::wstring& path)
{
    wchar_t full[MAX_PATH]{};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    ThrowLastErrorIf(length == 0 || length >= MAX_PATH);
    return full;
}
} // namespace

bool CHelper::ValidateFilePath(std::wstring& path, const CWnd* parent, const PathRules& rules,
                               const std::wstring& extension)
{
    return ValidateFilePathEx(path, parent, rules, {&extension, 1});
}

bool CHelper::ValidateFilePathEx(std::wstring& path, const CWnd* parent, const PathRules& rules,
                                 std::span<const std::wstring> extensions)
{
    m_showMessages = rules.showMessages;
    m_lastFileError = ERROR_SUCCESS;
    try
    {
        return Validate(path, parent, rules, extensions);
    }
    catch (const HResultError& error)
    {
        Show({CHvError(error.Code(), ErrorSourceSystem).GetErrorText(), MB_ICONEXCLAMATION}, parent);
        return false;
    }
}

bool CHelper::Validate(std::wstring& path, const CWnd* parent, const PathRules& rules,
                       std::span<const std::wstring> extensions)
{
    const bool writes = !rules.open || rules.strict;
    const TargetChecks checks{
        .refuseReadOnly = writes, .refuseExisting = writes, .mustExist = rules.open || rules.strict};

    DWORD error = CheckName(path, rules, extensions);
    if (error == ERROR_SUCCESS)
    {
        error = PrepareTargetFile(path, checks, rules.mayOverwrite);
    }
    if (error == ERROR_FILE_EXISTS)
    {
        if (const int answer = ShowFileError(error, parent, path); answer == IDNO || answer == IDCANCEL)
        {
            return false;
        }
        error = PrepareTargetFile(path, checks, true);
    }
    if (error != ERROR_SUCCESS)
    {
        ShowFileError(error, parent, path);
        return false;
    }
    if (rules.resolve)
    {
        path = FullPathOf(path);
    }
    return true;
}

DWORD CHelper::PrepareTargetFile(const std::wstring& path, TargetChecks checks, bool mayOverwrite)
{
    if (const DWORD error = CheckPathSyntax(path))
    {
        return error;
    }
    if (DWORD readOnly = ERROR_SUCCESS; CheckAccess(path, readOnly))
    {
        if (PathIsDirectoryW(path.c_str()))
        {
            return checks.mustExist ? ERROR_FILE_NOT_FOUND : ERROR_CANNOT_MAKE;
        }
        if (checks.refuseReadOnly && readOnly != ERROR_SUCCESS)
        {
            return readOnly;
        }
        return checks.refuseExisting && !mayOverwrite ? ERROR_FILE_EXISTS : ERROR_SUCCESS;
    }
    if (checks.mustExist)
    {
        return ERROR_FILE_NOT_FOUND;
    }

    const DWORD folderError = MakeFolder(PathParts(path).Location());
    // Only as a new file: one that has appeared meanwhile, or that we were not allowed to see, is not ours to delete.
    if (const DWORD error = TryToWrite(path, CREATE_NEW))
    {
        return error;
    }
    ThrowLastErrorIf(!DeleteFileW(path.c_str()));
    return folderError;
}

DWORD CHelper::CheckPathSyntax(const std::wstring& path)
{
    constexpr std::wstring_view kTwoBackslashes = L"\\\\";
    const PathParts parts(path);
    const std::wstring& folder = parts.folder;
    const bool isRooted = parts.drive.empty()
                              ? folder.rfind(kTwoBackslashes) == 0 && folder != kTwoBackslashes
                              : folder.starts_with(L'\\') && !Contains(path, kTwoBackslashes) && !Contains(path, L"//");
    return isRooted && !Contains(path, L" \\") && !parts.IsTooLong() ? ERROR_SUCCESS : ERROR_BAD_PATHNAME;
}

DWORD CHelper::TestCreateFile(const std::wstring& path)
{
    return TryToWrite(path, OPEN_ALWAYS);
}

bool CHelper::IsValidPath(const std::wstring& path)
{
    return !HasForbiddenCharacter(PathParts(path)) && CheckPathSyntax(path) == ERROR_SUCCESS;
}

bool CHelper::CheckAccess(const std::wstring& path, DWORD& error)
{
    // On a folder the read-only attribute means something else.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool readOnly =
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_READONLY;
    error = readOnly ? ERROR_FILE_READ_ONLY : ERROR_SUCCESS;
    return attributes != INVALID_FILE_ATTRIBUTES;
}

bool CHelper::FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CHelper::CheckFolderPath(std::wstring& path)
{
    if (CheckPathSyntax(path) != ERROR_SUCCESS)
    {
        return false;
    }
    if (const PathParts parts(path); !parts.extension.empty())
    {
        path = parts.Location();
    }
    return FileExists(path);
}

bool CHelper::GetBaseName(std::wstring& path)
{
    const bool given = !path.empty();
    path = PathParts(path).name;
    return given;
}

bool CHelper::RemoveFile(const std::wstring& path, int& error, bool force)
{
    const auto remove = [&] { return _wremove(path.c_str()) == 0 ? 0 : errno; };
    error = remove();
    if (error == EACCES && force && SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL))
    {
        error = remove();
    }
    return error == 0 || error == ENOENT;
}

// --- Messages

int CHelper::ShowFileError(DWORD code, const CWnd* parent, const std::wstring& path)
{
    if (!m_showMessages)
    {
        m_lastFileError = code;
        return 0;
    }
    return Show(DescribeFileError(code, path), parent);
}

CHelper::FileMessage CHelper::DescribeFileError(DWORD code, const std::wstring& path)
{
    switch (code)
    {
    case ERROR_FILE_NOT_FOUND:
        return {FormatText(IDS_FILE_NOT_FOUND, path), MB_ICONEXCLAMATION};
    case ERROR_WRITE_PROTECT:
        return {FormatText(IDS_DRIVE_WRITE_PROTECTED, path.front()), MB_ICONEXCLAMATION};
    case ERROR_FILE_EXISTS:
        return {FormatText(IDS_OVERWRITE_QUESTION, path), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2};
    case ERROR_CANNOT_MAKE:
        return {FormatText(IDS_CANNOT_MAKE_FILE, path), MB_ICONEXCLAMATION};
    case ERROR_BAD_PATHNAME:
        return {FormatText(IDS_BAD_PATH, PathParts(path).Location()), MB_ICONEXCLAMATION};
    case ERROR_FILE_READ_ONLY:
        return {FormatText(IDS_FILE_READ_ONLY, path), MB_ICONEXCLAMATION};
    case FileError::WrongExtension:
        return {LoadText(IDS_WRONG_EXTENSION), MB_ICONINFORMATION};
    case FileError::NoNameToSave:
    case FileError::NoNameToOpen:
        return {FormatText(IDS_BAD_PATH, path), MB_ICONINFORMATION};
    case FileError::OnRemovableDrive:
        return {FormatText(IDS_CANNOT_MAKE_FILE, path), MB_ICONINFORMATION};
    default:
        return {LoadText(IDS_UNKNOWN_ERROR), MB_OK};
    }
}

int CHelper::Show(const FileMessage& message, const CWnd* parent)
{
    return ShowMessageBox(parent ? parent->Handle() : nullptr, message.text, parent ? parent->GetText() : L"",
                          message.style);
}
