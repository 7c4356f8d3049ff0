#include "toolkit/Com.h"

#include <climits>
#include <new>

namespace
{
void Wipe(BSTR text) noexcept
{
    if (text)
    {
        SecureZeroMemory(text, SysStringByteLen(text));
    }
}
} // namespace

Bstr::Bstr(std::wstring_view text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
{
    if (!m_text)
    {
        throw std::bad_alloc();
    }
}

std::wstring_view Bstr::View() const noexcept
{
    return ViewOf(m_text);
}

void Bstr::Reset() noexcept
{
    Wipe(m_text);
    SysFreeString(Detach());
}

std::wstring_view ViewOf(BSTR text) noexcept
{
    return text ? std::wstring_view(text, SysStringLen(text)) : std::wstring_view();
}

Variant Variant::FromBool(bool value)
{
    Variant variant(VT_BOOL);
    variant.m_value.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return variant;
}

Variant Variant::FromDword(DWORD value)
{
    Variant variant(VT_UI4);
    variant.m_value.ulVal = value;
    return variant;
}

Variant Variant::FromLong(LONG value)
{
    Variant variant(VT_I4);
    variant.m_value.lVal = value;
    return variant;
}

std::optional<Variant> Variant::FromInteger(DWORD bits, VARTYPE type)
{
    const auto asSigned = static_cast<LONG>(bits);
    bool fits = true;
    Variant variant;
    switch (type)
    {
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        variant.m_value.ulVal = bits;
        break;
    case VT_I2:
        fits = asSigned >= SHRT_MIN && asSigned <= SHRT_MAX;
        variant.m_value.iVal = static_cast<SHORT>(asSigned);
        break;
    case VT_UI2:
        fits = bits <= USHRT_MAX;
        variant.m_value.uiVal = static_cast<USHORT>(bits);
        break;
    case VT_I1:
        fits = asSigned >= SCHAR_MIN && asSigned <= SCHAR_MAX;
        variant.m_value.cVal = static_cast<CHAR>(asSigned);
        break;
    case VT_UI1:
        fits = bits <= UCHAR_MAX;
        variant.m_value.bVal = static_cast<BYTE>(bits);
        break;
    default:
        fits = false;
    }
    if (!fits)
    {
        return std::nullopt;
    }
    variant.m_value.vt = type;
    return variant;
}

Variant Variant::FromText(std::wstring_view text)
{
    Variant variant(VT_BSTR);
    variant.m_value.bstrVal = Bstr(text).Detach();
    return variant;
}

Variant Variant::FromObject(const ComPtr<IDispatch>& object)
{
    Variant variant(VT_DISPATCH);
    variant.m_value.pdispVal = ComPtr(object).Detach();
    return variant;
}

Variant Variant::FromUnknown(ComPtr<IUnknown> object)
{
    Variant variant(VT_UNKNOWN);
    variant.m_value.punkVal = object.Detach();
    return variant;
}

std::optional<DWORD> Variant::AsDword() const noexcept
{
    return Type() == VT_UI4 ? std::optional(m_value.ulVal) : std::nullopt;
}

std::optional<DWORD> Variant::AsInteger() const noexcept
{
    switch (Type())
    {
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        return m_value.ulVal;
    case VT_I2:
        return static_cast<DWORD>(m_value.iVal);
    case VT_UI2:
        return m_value.uiVal;
    case VT_I1:
        return static_cast<DWORD>(m_value.cVal);
    case VT_UI1:
        return m_value.bVal;
    default:
        return std::nullopt;
    }
}

std::optional<DWORD> Variant::AsNumber() const noexcept
{
    return Type() == VT_BOOL ? std::optional<DWORD>(m_value.boolVal != VARIANT_FALSE) : AsInteger();
}

std::optional<std::wstring> Variant::AsText() const
{
    return Type() == VT_BSTR ? std::optional(std::wstring(ViewOf(m_value.bstrVal))) : std::nullopt;
}

ComPtr<IDispatch> Variant::AsObject() const noexcept
{
    return ComPtr(Type() == VT_DISPATCH ? m_value.pdispVal : nullptr);
}

void Variant::Reset() noexcept
{
    if (Type() == VT_BSTR)
    {
        Wipe(m_value.bstrVal);
    }
    VariantClear(&m_value);
    m_value = {};
}

std::wstring GuidToText(REFGUID id)
{
    wchar_t text[std::size(L"{00000000-0000-0000-0000-000000000000}")]{};
    StringFromGUID2(id, text, static_cast<int>(std::size(text)));
    return text;
}

Apartment::Apartment(DWORD model) noexcept
    : m_ole(model == kOle), m_result(m_ole ? OleInitialize(nullptr) : CoInitializeEx(nullptr, model))
{
}

Apartment::~Apartment()
{
    if (SUCCEEDED(m_result))
    {
        m_ole ? OleUninitialize() : CoUninitialize();
    }
}
