// The two exceptions of the program, and the boundary at which they turn into results again.
#pragma once

#include "toolkit/Win32.h"

#include <exception>
#include <type_traits>

// What both exceptions have in common. Catch this one when only the code matters.
class CodedError : public std::exception
{
public:
    [[nodiscard]] HRESULT Code() const noexcept { return m_code; }

protected:
    explicit CodedError(HRESULT code) noexcept : m_code(code) {}

private:
    HRESULT m_code;
};

// A call answered with a failure.
class HResultError : public CodedError
{
public:
    explicit HResultError(HRESULT code) noexcept : CodedError(code) {}
};

// COM itself failed: an object could not be made, or a call went through an empty pointer.
class ComError : public CodedError
{
public:
    explicit ComError(HRESULT code) noexcept : CodedError(code) {}
};

// Hands a success code on, so that a caller can still tell S_OK from S_FALSE.
template <typename Error = HResultError>
HRESULT ThrowIfFailed(HRESULT result)
{
    if (FAILED(result))
    {
        throw Error(result);
    }
    return result;
}

// The thread's last error. Never 0, also after a function that fails without setting one.
[[nodiscard]] inline DWORD LastError() noexcept
{
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_INTERNAL_ERROR;
}

[[nodiscard]] inline HRESULT LastErrorResult() noexcept
{
    const DWORD error = LastError();
    return HRESULT_FROM_WIN32(error);
}

inline void ThrowLastErrorIf(bool failed)
{
    if (failed)
    {
        throw HResultError(LastErrorResult());
    }
}

// The code of the exception being handled; `otherwise` for one that carries none. Call it inside a catch block.
[[nodiscard]] HRESULT CurrentExceptionCode(HRESULT otherwise = E_UNEXPECTED) noexcept;

// The boundary: runs a function that returns an HRESULT or nothing, and answers with a code whatever happens.
template <typename Function>
[[nodiscard]] HRESULT ResultOf(Function&& function, HRESULT otherwise = E_UNEXPECTED) noexcept
{
    try
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Function>>)
        {
            function();
            return S_OK;
        }
        else
        {
            static_assert(!std::is_same_v<std::invoke_result_t<Function>, bool>, "false would read as S_OK");
            return function();
        }
    }
    catch (...)
    {
        return CurrentExceptionCode(otherwise);
    }
}

constexpr HRESULT kCancelled = __HRESULT_FROM_WIN32(ERROR_CANCELLED);
