#include "standins/provider/Interfaces.h"

namespace
{
class CCollection : public DualStandIn<IMgtPrvCollection>
{
public:
    explicit CCollection(std::vector<ComPtr<IDispatch>> elements) : m_elements(std::move(elements)) {}

    STDMETHODIMP GetEnumerator(IUnknown** enumerator) noexcept override
    {
        return Journaled(L"Collection.GetEnumerator", [&] { *enumerator = MakeEnumerator(m_elements).Detach(); });
    }

    STDMETHODIMP Slot8() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP AddRecord(LONG, IMgtPrvRecord**) noexcept override { return E_ACCESSDENIED; }

private:
    std::vector<ComPtr<IDispatch>> m_elements;
};

class CValueList : public DualStandIn<IMgtPrvValueList>
{
public:
    explicit CValueList(std::vector<std::wstring> strings) : m_strings(std::move(strings)) {}

    STDMETHODIMP GetCount(LONG* count) noexcept override
    {
        return Journaled(L"ValueList.GetCount", [&] { *count = static_cast<LONG>(m_strings.size()); });
    }

    STDMETHODIMP GetString(LONG index, BSTR* text) noexcept override
    {
        return Journaled(L"ValueList.GetString", [&] { *text = Bstr(m_strings.at(index)).Detach(); });
    }

    STDMETHODIMP GetValue(LONG index, VARIANT* value) noexcept override
    {
        return Journaled(L"ValueList.GetValue", [&] { *value = Variant::FromText(m_strings.at(index)).Detach(); });
    }

private:
    std::vector<std::wstring> m_strings;
};

class CNumberRecord : public DualStandIn<IMgtPrvRecord>
{
public:
    CNumberRecord(std::vector<DWORD> numbers, VARTYPE type) : m_numbers(std::move(numbers)), m_type(type) {}

    STDMETHODIMP GetCount(LONG* count) noexcept override
    {
        return Journaled(L"Record.GetCount", [&] { *count = static_cast<LONG>(m_numbers.size()); });
    }

    STDMETHODIMP GetValue(LONG index, LONG, VARIANT* value) noexcept override
    {
        return Journaled(L"Record.GetValue", [&] { *value = InType(m_numbers.at(index), m_type).Detach(); });
    }

    STDMETHODIMP Slot8() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetValue(LONG, VARIANT, LONG) noexcept override { return E_ACCESSDENIED; }

private:
    std::vector<DWORD> m_numbers;
    VARTYPE m_type;
};
} // namespace

ComPtr<IDispatch> MakeCollection(std::vector<ComPtr<IDispatch>> elements)
{
    return MakeCom<CCollection>(std::move(elements));
}

ComPtr<IDispatch> MakeStringCollection(std::vector<std::wstring> strings)
{
    return MakeCollection({MakeCom<CValueList>(std::move(strings))});
}

ComPtr<IDispatch> MakeNumberRecord(std::vector<DWORD> numbers, VARTYPE type)
{
    return MakeCom<CNumberRecord>(std::move(numbers), type);
}
