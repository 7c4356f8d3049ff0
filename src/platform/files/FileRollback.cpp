#include "platform/files/FileRollback.h"

#include "base/Files.h"
#include "platform/files/Helper.h"
#include "toolkit/Errors.h"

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
    if (m_copy.empty())
    {
        if (!m_path.empty())
        {
            DeleteFileW(m_path.c_str());
        }
    }
    else if (m_path.empty() || CopyFileW(m_copy.c_str(), m_path.c_str(), FALSE))
    {
        DeleteFileW(m_copy.c_str());
    }
}
