// Owners for COM references, strings and variants.
#pragma once

#include "toolkit/Errors.h"
#include "toolkit/Secret.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// One reference to a COM object. A call through an empty pointer raises ComError(E_POINTER) instead of crashing, so an
// outside component that answers with no object is a failure like any other.
template <typename Interface>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a reference of its own.
    explicit ComPtr(Interface* object) noexcept : m_object(object)
    {
        if (m_object)
        {
            m_object->AddRef();
        }
    }
    ComPtr(const ComPtr& other) noexcept : ComPtr(other.m_object) {}
    ComPtr(ComPtr&& other) noexcept : m_object(other.Detach()) {}
    template <typename Derived>
    requires std::is_convertible_v<Derived*, Interface*> ComPtr(const ComPtr<Derived>& other)
    noexcept : ComPtr(other.Get()) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComPtr() { Reset(); }

    explicit operator bool() const noexcept { return m_object != nullptr; }
    Interface* operator->() const
    {
        if (!m_object)
        {
            throw ComError(E_POINTER);
        }
        return m_object;
    }

    [[nodiscard]] Interface* Get() const noexcept { return m_object; }
    [[nodiscard]] Interface* Detach() noexcept { return std::exchange(m_object, nullptr); }
    [[nodiscard]] void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }
    [[nodiscard]] Interface** Put() noexcept
    {
        Reset();
        return &m_object;
    }

    void Reset() noexcept
    {
        if (Interface* object = Detach())
        {
            object->Release();
        }
    }

    // Another interface of the same object; raises the object's refusal.
    template <typename Other>
    [[nodiscard]] ComPtr<Other> As() const
    {
        ComPtr<Other> other;
        ThrowIfFailed((*this)->QueryInterface(__uuidof(Other), other.PutVoid()));
        return other;
    }

    // The same, but empty when there is no object or it lacks the interface.
    template <typename Other>
    [[nodiscard]] ComPtr<Other> TryAs() const noexcept
    {
        ComPtr<Other> other;
        if (m_object)
        {
            m_object->QueryInterface(__uuidof(Other), other.PutVoid());
        }
        return other;
    }

private:
    Interface* m_object = nullptr;
};

// Raises ComError when the object cannot be made.
template <typename Interface>
[[nodiscard]] ComPtr<Interface> CreateInstance(REFCLSID classId, DWORD context = CLSCTX_ALL)
{
    ComPtr<Interface> object;
    ThrowIfFailed<ComError>(CoCreateInstance(classId, nullptr, context, __uuidof(Interface), object.PutVoid()));
    ThrowIfFailed<ComError>(object ? S_OK : E_POINTER);
    return object;
}

// A BSTR. Secrets cross to other components in these, so each is zeroed before it is freed.
class Bstr
{
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text);
    explicit Bstr(const SecretString& secret) : Bstr(secret.View()) {}
    Bstr(Bstr&& other) noexcept : m_text(other.Detach()) {}
    Bstr& operator=(Bstr&& other) noexcept
    {
        std::swap(m_text, other.m_text);
        return *this;
    }
    ~Bstr() { Reset(); }

    [[nodiscard]] BSTR Get() const noexcept { return m_text; }
    [[nodiscard]] BSTR Detach() noexcept { return std::exchange(m_text, nullptr); }
    [[nodiscard]] BSTR* Put() noexcept
    {
        Reset();
        return &m_text;
    }
    [[nodiscard]] std::wstring_view View() const noexcept;
    [[nodiscard]] std::wstring Text() const { return std::wstring(View()); }
    void Reset() noexcept;

private:
    BSTR m_text = nullptr;
};

// All characters of a BSTR; none for a null one.
[[nodiscard]] std::wstring_view ViewOf(BSTR text) noexcept;

// A VARIANT. Each reader checks the type and answers with nothing when it is another one.
class Variant
{
public:
    Variant() = default;
    Variant(Variant&& other) noexcept : m_value(other.Detach()) {}
    Variant& operator=(Variant&& other) noexcept
    {
        std::swap(m_value, other.m_value);
        return *this;
    }
    ~Variant() { Reset(); }

    [[nodiscard]] static Variant FromBool(bool value);
    [[nodiscard]] static Variant FromDword(DWORD value);
    [[nodiscard]] static Variant FromLong(LONG value);
    // The integer that AsInteger reads as these bits, in an integer type of up to 32 bits: one of 32 bits takes the
    // bits as they are, so that an unsigned number stays unsigned and a signed one keeps its sign. Nothing when the
    // number does not fit the type, or the type is none of them.
    [[nodiscard]] static std::optional<Variant> FromInteger(DWORD bits, VARTYPE type);
    [[nodiscard]] static Variant FromText(std::wstring_view text);
    [[nodiscard]] static Variant FromObject(const ComPtr<IDispatch>& object);
    [[nodiscard]] static Variant FromUnknown(ComPtr<IUnknown> object);

    [[nodiscard]] VARTYPE Type() const noexcept { return m_value.vt; }
    [[nodiscard]] bool IsTrue() const noexcept { return Type() == VT_BOOL && m_value.boolVal == VARIANT_TRUE; }
    [[nodiscard]] bool IsFalse() const noexcept { return Type() == VT_BOOL && m_value.boolVal == VARIANT_FALSE; }
    // VT_UI4 only.
    [[nodiscard]] std::optional<DWORD> AsDword() const noexcept;
    // Any integer of up to 32 bits; a signed one keeps its sign in the 32 bits.
    [[nodiscard]] std::optional<DWORD> AsInteger() const noexcept;
    // Any integer, and a truth value as 0 or 1.
    [[nodiscard]] std::optional<DWORD> AsNumber() const noexcept;
    [[nodiscard]] std::optional<std::wstring> AsText() const;
    [[nodiscard]] ComPtr<IDispatch> AsObject() const noexcept;

    [[nodiscard]] const VARIANT& Get() const noexcept { return m_value; }
    [[nodiscard]] VARIANT Detach() noexcept { return std::exchange(m_value, VARIANT{}); }
    [[nodiscard]] VARIANT* Put() noexcept
    {
        Reset();
        return &m_value;
    }
    void Reset() noexcept;

private:
    explicit Variant(VARTYPE type) noexcept { m_value.vt = type; }

    VARIANT m_value{};
};

// Visits each element of an enumerator. One that fails is raised, not taken for the end of the list.
template <typename Visit>
void ForEachElement(const ComPtr<IEnumVARIANT>& elements, Visit&& visit)
{
    Variant element;
    while (ThrowIfFailed(elements->Next(1, element.Put(), nullptr)) == S_OK)
    {
        visit(std::as_const(element));
    }
}

// A class or interface id in braces, upper case.
[[nodiscard]] std::wstring GuidToText(REFGUID id);

// COM on the current thread, for as long as this object lives.
class Apartment
{
public:
    // In place of a COINIT value: a single-threaded apartment with the clipboard and control services of OLE.
    static constexpr DWORD kOle = 0xFFFFFFFF;

    explicit Apartment(DWORD model = kOle) noexcept;
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    ~Apartment();

    [[nodiscard]] HRESULT Result() const noexcept { return m_result; }

private:
    bool m_ole;
    HRESULT m_result;
};
