#include "platform/files/FileRollback.h"

#include "base/Files.h"
#include "platform/files/Helper.h"
#include "toolkit/Errors.h"

#include <tuple>
#include <utility>

HRESULT CFileRollback::Begin(const std::wstring& path)
{
    if (CHelper::FileExists(path))
    {
        std::wstring copy;
        if (const HRESULT result = MakeNumberedFileName(path, copy); FAILED(result))
        {
            return result;
        }
        if (!CopyFileW(path.c_str(), copy.c_str(), TRUE))
        {
            return LastErrorResult();
        }
        m_copy = copy;
    }
    m_path = path;
    return S_OK;
}

CFileRollback::~CFileRollback()
{
    std::ignore = Undo();
}

void CFileRollback::Commit()
{
    m_path.clear();
    std::ignore = RemoveCopy(); // see the declaration
}

CFileRollback::Left CFileRollback::Undo()
{
    const std::wstring path = std::exchange(m_path, {});
    if (path.empty())
    {
        return Left::Nothing;
    }
    if (m_copy.empty())
    {
        // The work may have failed before it wrote the file.
        return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ? Left::Nothing : Left::NewFile;
    }
    if (!CopyFileW(m_copy.c_str(), path.c_str(), FALSE))
    {
        return Left::OldInCopy;
    }
    return RemoveCopy() ? Left::Nothing : Left::Copy;
}

bool CFileRollback::RemoveCopy() const
{
    return m_copy.empty() || DeleteFileW(m_copy.c_str());
}
