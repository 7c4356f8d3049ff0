#include "toolkit/Errors.h"

#include <new>

HRESULT CurrentExceptionCode(HRESULT otherwise) noexcept
{
    try
    {
        throw;
    }
    catch (const CodedError& error)
    {
        return error.Code();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        return otherwise;
    }
}
