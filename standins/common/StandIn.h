// The bases of the stand-ins' COM objects.
#pragma once

#include "standins/common/Journal.h"
#include "toolkit/ComObject.h"
#include "toolkit/Text.h"

// Counts this module's objects, so that the journal can tell of those that were never released.
class LiveObject
{
public:
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;

    [[nodiscard]] static int Count() { return s_count; }

protected:
    LiveObject() { ++s_count; }
    ~LiveObject() { --s_count; }

private:
    static inline std::atomic<int> s_count = 0;
};

template <typename... Interfaces>
class StandIn : public ComObject<Interfaces...>, LiveObject
{
};

// For dual interfaces that are called through their tables only.
template <typename... Interfaces>
class DualStandIn : public StandIn<Interfaces...>
{
public:
    STDMETHODIMP GetTypeInfoCount(UINT*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) noexcept override
    {
        return E_NOTIMPL;
    }
};

// Refuses a call, as the real component would.
inline void Require(bool condition, HRESULT otherwise = E_INVALIDARG)
{
    if (!condition)
    {
        throw HResultError(otherwise);
    }
}

// An enumerator over objects.
[[nodiscard]] ComPtr<IEnumVARIANT> MakeEnumerator(std::vector<ComPtr<IDispatch>> elements);
