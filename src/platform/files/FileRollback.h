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
    CFileRollback() = default;
    CFileRollback(const CFileRollback&) = delete;
    CFileRollback& operator=(const CFileRollback&) = delete;
    ~CFileRollback();

    [[nodiscard]] HRESULT Begin(const std::wstring& path);
    void Commit() { m_path.clear(); }

private:
    std::wstring m_path; // empty: there is nothing to take back
    std::wstring m_copy; // empty: there was no file
};
