// The base of the COM objects that we implement ourselves.
#pragma once

#include "toolkit/Com.h"

#include <atomic>
#include <tuple>

// IUnknown for the listed interfaces. Make objects with MakeCom; wrap each method that can throw in ResultOf.
template <typename... Interfaces>
class ComObject : public Interfaces...
{
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID id, void** object) noexcept override
    {
        if (!object)
        {
            return E_POINTER;
        }
        *object = FindInterface(id);
        if (!*object)
        {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() noexcept override { return ++m_references; }

    STDMETHODIMP_(ULONG) Release() noexcept override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;

    // Override to answer also for the interfaces from which the listed ones derive.
    virtual void* FindInterface(REFIID id) noexcept
    {
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        if (id == IID_IUnknown || (std::is_base_of_v<IDispatch, First> && id == IID_IDispatch))
        {
            return static_cast<First*>(this);
        }
        void* found = nullptr;
        ((found = id == __uuidof(Interfaces) ? static_cast<Interfaces*>(this) : found), ...);
        return found;
    }

private:
    std::atomic<ULONG> m_references = 0;
};

template <typename Object, typename... Arguments>
[[nodiscard]] ComPtr<Object> MakeCom(Arguments&&... arguments)
{
    return ComPtr<Object>(new Object(std::forward<Arguments>(arguments)...));
}
