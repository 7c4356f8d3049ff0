/*
 * Wraps Win32 calls on volumes, folders and files, and keeps no state between calls. Failures come
 * back as a plain answer: false, an empty text, an HRESULT or a Win32 code. The path tests work on
 * the text alone, except IsOnLocalDrive, which also asks for the drive's type. DecryptTree walks a
 * folder depth first and hands each entry to DecryptAndMark, which runs DecryptIfEncrypted and
 * then MarkAsSystem.
 */
#include "base/Files.h"

#include "base/SystemCalls.h"
#include "toolkit/Errors.h"
#include "toolkit/Handles.h"
#include "toolkit/Text.h"

namespace
{
wchar_t ToUpperAscii(wchar_t character)
{
    return character >= L'a' && character <= L'z' ? static_cast<wchar_t>(character - L'a' + L'A') : character;
}

DWORD ToMebibytes(ULARGE_INTEGER bytes)
{
    // Shifting right by 20 bits divides by 1,048,576 and rounds down, so 1,572,864 bytes count as
    // 1.
    constexpr int kShift = 20;
    return static_cast<DWORD>(bytes.QuadPart >> kShift);
}

// The mark is set even after a failed decryption, and only the decryption's code is answered.
DWORD DecryptAndMark(const std::wstring& path)
{
    const DWORD error = DecryptIfEncrypted(path);
    MarkAsSystem(path);
    return error;
}
} // namespace

bool AnyFileMatches(const std::wstring& pattern)
{
    WIN32_FIND_DATAW found;
    return static_cast<bool>(UniqueFind(FindFirstFileW(pattern.c_str(), &found)));
}

std::wstring FolderOf(const std::wstring& path)
{
    // Without a separator, find_last_of gives npos, and adding 1 wraps it to 0, so "b.txt" yields
    // an empty text. For "C:\a\b.txt" the last separator is at 4, and the first 5 characters,
    // "C:\a\", remain.
    return path.substr(0, path.find_last_of(L"\\/:") + 1);
}

bool FileLocationExists(const std::wstring& path, bool checkFile)
{
    // Called without a buffer, GetFullPathNameW answers the size it needs, with the terminating
    // null.
    const DWORD size = path.empty() ? 0 : GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    wchar_t* filePart = nullptr;
    // On success the second call answers the length without the null, hence less than `size`. A
    // path that ends in a separator leaves `filePart` null, because it names a folder and no file.
    if (size == 0 || GetFullPathNameW(path.c_str(), size, full.data(), &filePart) >= size || !filePart)
    {
        return false;
    }
    // `filePart` points into `full`, so the difference is the length of the folder part: 5 for
    // "C:\a\b.txt".
    return (!checkFile || PathFileExistsW(full.c_str())) &&
           PathFileExistsW(full.substr(0, filePart - full.data()).c_str());
}

bool GetFileSystemName(const std::wstring& volumeRoot, std::wstring& name)
{
    wchar_t text[MAX_PATH]{};
    const bool known = GetVolumeInformationW(volumeRoot.c_str(), nullptr, 0, nullptr, nullptr, nullptr, text, MAX_PATH);
    name = known ? text : L"";
    return known;
}

void GetFreeDiskSpace(const std::wstring& path, DWORD& freeSpace, DWORD* totalSize)
{
    ULARGE_INTEGER available{};
    ULARGE_INTEGER total{};
    // `available` is what the calling user may still use, which a disk quota can make smaller than
    // the free space of the volume.
    const bool known = GetDiskFreeSpaceExW(path.c_str(), &available, &total, nullptr);
    freeSpace = known ? ToMebibytes(available) : 0;
    if (known && totalSize)
    {
        *totalSize = ToMebibytes(total);
    }
}

HRESULT MakeNumberedFileName(const std::wstring& path, std::wstring& numbered)
{
    constexpr int kHighestNumber = 999;
    if (path.empty())
    {
        return E_INVALIDARG;
    }

    // PathFindExtensionW points at the last extension, or at the terminating null when there is
    // none. "C:\a\log.txt" thus becomes the stem "C:\a\log", and the first candidate is
    // "C:\a\log.000".
    const std::wstring stem(path.c_str(), PathFindExtensionW(path.c_str()) - path.c_str());
    std::wstring candidate;
    for (int number = 0; number <= kHighestNumber; ++number)
    {
        candidate = Format(L"%s.%.3i", stem, number);
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES)
        {
            // Only a missing file means that the name is free. Another error, such as a missing
            // folder, would come back for each number, so it ends the search.
            if (GetLastError() != ERROR_FILE_NOT_FOUND)
            {
                return LastErrorResult();
            }
            numbered = candidate;
            return S_OK;
        }
    }
    numbered = candidate;
    return S_FALSE;
}

bool StartsWithDriveLetter(std::wstring_view text)
{
    return !text.empty() && ToUpperAscii(text[0]) >= L'A' && ToUpperAscii(text[0]) <= L'Z';
}

bool IsFullPath(std::wstring_view path)
{
    // The letter test comes first because it refuses an empty text, on which substr(1, 2) would
    // throw. "C:file" fails, as it depends on the current folder of that drive.
    return (StartsWithDriveLetter(path) && path.substr(1, 2) == L":\\") || path.starts_with(L"\\\\");
}

bool IsOnLocalDrive(const std::wstring& path)
{
    // GetDriveTypeW wants the root, so only the first three characters, such as "C:\", are passed.
    // A letter mapped to a share answers DRIVE_REMOTE.
    return StartsWithDriveLetter(path) && path.substr(1, 2) == L":\\" &&
           GetDriveTypeW(path.substr(0, 3).c_str()) != DRIVE_REMOTE;
}

std::wstring FindFreeDriveLetter(std::wstring_view start)
{
    // An empty start means A, while a start that is no letter finds nothing. With "y", Y: in use
    // and Z: free, the answer is "Z:\".
    if (!start.empty() && !StartsWithDriveLetter(start))
    {
        return {};
    }
    for (wchar_t letter = start.empty() ? L'A' : ToUpperAscii(start[0]); letter <= L'Z'; ++letter)
    {
        std::wstring root = Format(L"%c:\\", letter);
        if (const UINT type = GetDriveTypeW(root.c_str()); type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
        {
            return root;
        }
    }
    return {};
}

HRESULT DeleteTreeQuietly(const std::wstring& path)
{
    // A path that is already gone counts as deleted.
    if (!PathFileExistsW(path.c_str()))
    {
        return S_OK;
    }
    // The shell reads a list of names that ends with two nulls: one is appended here, the other is
    // the string's own terminator. Without the second, it would read on into whatever follows.
    const std::wstring list = path + L'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    // Leaving out FOF_ALLOWUNDO is what keeps the files out of the recycle bin.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    operation.lpszProgressTitle = L"";
    return SHFileOperationW(&operation) == 0 ? S_OK : E_FAIL;
}

HRESULT CreateTempFileName(const std::wstring& prefix, std::wstring& path)
{
    // GetTempFileNameW refuses a folder longer than MAX_PATH less 14 characters, so the buffer for
    // the folder is no larger than that.
    constexpr DWORD kRoomForFileName = 14;
    wchar_t folder[MAX_PATH - kRoomForFileName]{};
    wchar_t file[MAX_PATH]{};
    const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(folder)), folder);
    // A length above the buffer's size is the size GetTempPathW would have needed. The 0 passed to
    // GetTempFileNameW makes it choose a unique number and create the file; it uses at most three
    // characters of the prefix.
    if (length == 0 || length > std::size(folder) ||
        !GetTempFileNameW(folder, prefix.empty() ? L"mrv" : prefix.c_str(), 0, file))
    {
        return LastErrorResult();
    }
    path = file;
    return S_OK;
}

DWORD DecryptIfEncrypted(const std::wstring& path)
{
    DWORD status = 0;
    // Decryption is tried only for the status FILE_IS_ENCRYPTED; another status that was read
    // counts as success. A failed status query is answered like a failed decryption.
    const bool done = System().fileEncryptionStatus(path.c_str(), &status) &&
                      (status != FILE_IS_ENCRYPTED || System().decryptFile(path.c_str()));
    return done ? ERROR_SUCCESS : LastError();
}

bool MarkAsSystem(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_SYSTEM))
    {
        // SetFileAttributesW replaces the whole set, so the attributes just read are passed along
        // with the new one.
        SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_SYSTEM);
    }
    return attributes != INVALID_FILE_ATTRIBUTES;
}

DWORD DecryptTree(const std::wstring& folder)
{
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        // A path that exists but is a file is refused with ERROR_DIRECTORY.
        return attributes == INVALID_FILE_ATTRIBUTES ? LastError() : ERROR_DIRECTORY;
    }

    const std::wstring base = folder.ends_with(L'\\') ? folder : folder + L'\\';
    // The folder itself comes before its contents, and its code is the first that can be kept.
    DWORD firstError = DecryptAndMark(base);
    WIN32_FIND_DATAW entry;
    const UniqueFind search(FindFirstFileW((base + L"*.*").c_str(), &entry));
    for (bool found = static_cast<bool>(search); found; found = FindNextFileW(search.Get(), &entry))
    {
        const std::wstring name = entry.cFileName;
        // Following these two entries would lead the recursion back into this folder and up into
        // its parent.
        if (name != L"." && name != L"..")
        {
            const bool isFolder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            const DWORD error = isFolder ? DecryptTree(base + name) : DecryptAndMark(base + name);
            // With the codes 0, 5 and 32 in turn, 5 is kept.
            firstError = firstError != ERROR_SUCCESS ? firstError : error;
        }
    }
    return firstError;
}
