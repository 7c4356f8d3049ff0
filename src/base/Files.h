// Drives, folders and files.
#pragma once

#include "toolkit/Win32.h"

#include <string>
#include <string_view>

// By a file search, so wildcards match.
[[nodiscard]] bool AnyFileMatches(const std::wstring& pattern);

// The drive and folders of a path, with the last separator.
[[nodiscard]] std::wstring FolderOf(const std::wstring& path);

// Whether the path names a file in a folder that exists and, with `checkFile`, whether that file exists too.
[[nodiscard]] bool FileLocationExists(const std::wstring& path, bool checkFile);

[[nodiscard]] bool GetFileSystemName(const std::wstring& volumeRoot, std::wstring& name);

// In MiB. When the volume cannot be asked, no space is free and the total is left alone.
void GetFreeDiskSpace(const std::wstring& path, DWORD& freeSpace, DWORD* totalSize = nullptr);

// The path with the first free extension from .000 on; S_FALSE and .999 when all are taken.
[[nodiscard]] HRESULT MakeNumberedFileName(const std::wstring& path, std::wstring& numbered);

// The root of the first free drive from the given letter on, or an empty text.
[[nodiscard]] std::wstring FindFreeDriveLetter(std::wstring_view start);
[[nodiscard]] bool StartsWithDriveLetter(std::wstring_view text);
// From the root of a drive or of a share: the same file whatever the current folder and the search path.
[[nodiscard]] bool IsFullPath(std::wstring_view path);
// A full path that begins with the letter of a drive of this machine, not one on a share, by name or by a letter that
// stands for one.
[[nodiscard]] bool IsOnLocalDrive(const std::wstring& path);

// For good, not into the recycle bin.
[[nodiscard]] HRESULT DeleteTreeQuietly(const std::wstring& path);

// Leaves an empty file, which is the caller's to delete.
[[nodiscard]] HRESULT CreateTempFileName(const std::wstring& prefix, std::wstring& path);

// Decrypts all that is below a folder and marks it as a system file, which keeps it from being encrypted again. Goes on
// after a failure and answers the first Win32 error.
[[nodiscard]] DWORD DecryptTree(const std::wstring& folder);
[[nodiscard]] DWORD DecryptIfEncrypted(const std::wstring& path);

// False when the attributes cannot be read.
bool MarkAsSystem(const std::wstring& path);
