#pragma once

#include "toolkit/Win32.h"

#include <string>

// Puts a file back as it was, or removes it if there was none, unless its new contents are committed. A provider
// transaction does not do that for the files that are written in it.
//
// The old contents wait in a copy beside the file, where they outlast a crash and a failure to put them back.
class CFileRollback
{
public:
    // What an undo could not put back as it was.
    enum class Left
    {
        Nothing,
        NewFile,   // there was no file, and the new one could not be removed
        OldInCopy, // the old contents could not be put back, and are only in the copy
        Copy,      // the old contents are back, and their copy could not be removed
    };

    CFileRollback() = default;
    CFileRollback(const CFileRollback&) = delete;
    CFileRollback& operator=(const CFileRollback&) = delete;
    // Undoes what was neither committed nor undone, where nobody can be told what stays.
    ~CFileRollback();

    [[nodiscard]] HRESULT Begin(const std::wstring& path);
    // The old contents belong to what the commit has replaced, so a copy of them that cannot be removed is only untidy.
    void Commit();
    [[nodiscard]] Left Undo();
    // Where the old contents wait; empty when there was no file.
    [[nodiscard]] const std::wstring& GetCopy() const { return m_copy; }

private:
    [[nodiscard]] bool RemoveCopy() const;

    std::wstring m_path; // empty: there is nothing to take back
    std::wstring m_copy; // empty: there was no file
};
