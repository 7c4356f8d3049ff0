// A password filter that refuses the character ~ and any password with "password" in it, and a class beside it that
// makes none.
#include "standins/common/Filter.h"

#include "com/PasswordFilter.h"
#include "standins/common/StandIn.h"
#include "standins/server/ComServer.h"

namespace
{
// The values leave through the refusal parameter and come back to GetRefusalText, so their order
// is part of what callers see: 0 is no refusal, 1 the tilde, 2 the common word.
enum Refusal : LONG
{
    None,
    Tilde,
    CommonWord,
};

Refusal Judge(std::wstring_view text)
{
    // The tilde is looked for first, so a password with both faults, such as "~password", is
    // refused for the tilde.
    if (Contains(text, L"~"))
    {
        return Tilde;
    }
    return Contains(text, L"password") ? CommonWord : None;
}

class CFilter : public DualStandIn<IPwdFilter>
{
public:
    STDMETHODIMP CheckChar(WCHAR character, DWORD, LONG* refusal, DWORD* detail, LONG, DWORD*) noexcept override
    {
        // The parameter is viewed as a text of one character, which can hold the tilde but never
        // the whole word.
        return Check(L"Filter.CheckChar", {&character, 1}, refusal, detail);
    }

    STDMETHODIMP CheckPassword(BSTR password, LONG* refusal, DWORD* detail, LONG, DWORD*) noexcept override
    {
        return Check(L"Filter.CheckPassword", ViewOf(password), refusal, detail);
    }

    STDMETHODIMP GetRefusalText(LONG refusal, LANGID, BSTR* text, DWORD*, LONG, DWORD*) noexcept override
    {
        return Journaled(L"Filter.GetRefusalText", [&] {
            // None has no text, so asking for it fails like an unknown number.
            Require(text && (refusal == Tilde || refusal == CommonWord));
            *text = Bstr(refusal == Tilde ? FilterText::Tilde : FilterText::CommonWord).Detach();
        });
    }

private:
    static HRESULT Check(const wchar_t* call, std::wstring_view text, LONG* refusal, DWORD* detail)
    {
        // A refused password is still a call that succeeds: the verdict is in the refusal, and the
        // HRESULT only tells whether the check ran.
        return Journaled(call, [&] {
            Require(refusal && detail, E_POINTER);
            *refusal = Judge(text);
            *detail = 0;
        });
    }
};
} // namespace

std::vector<ServerClass> ServerClasses()
{
    // The class is registered in the filter category but raises an error when an object is asked
    // for. The return type is written out because a lambda that only throws would be deduced as
    // void.
    const auto noFilter = []() -> ComPtr<IUnknown> { throw HResultError(CLASS_E_CLASSNOTAVAILABLE); };
    return {{.id = kFilterSiblingClass, .create = noFilter, .category = &CATID_PwdFilter},
            {.id = kFilterClass, .create = [] { return MakeCom<CFilter>(); }, .category = &CATID_PwdFilter}};
}
