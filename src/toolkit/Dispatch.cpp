#include "toolkit/Dispatch.h"

#include "toolkit/Handles.h"

namespace
{
Variant Invoke(const ComPtr<IDispatch>& object, DISPID member, std::optional<LONG> argument)
{
    VARIANT number = Variant::FromLong(argument.value_or(0)).Detach();
    DISPPARAMS arguments{.rgvarg = argument ? &number : nullptr,
                         .rgdispidNamedArgs = nullptr,
                         .cArgs = argument ? 1U : 0U,
                         .cNamedArgs = 0};
    EXCEPINFO exception{};
    const ScopeExit freeTexts([&] {
        for (const BSTR text : {exception.bstrSource, exception.bstrDescription, exception.bstrHelpFile})
        {
            SysFreeString(text);
        }
    });

    Variant answer;
    const HRESULT result = object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                          &arguments, answer.Put(), &exception, nullptr);
    ThrowIfFailed(result == DISP_E_EXCEPTION && FAILED(exception.scode) ? exception.scode : result);
    return answer;
}
} // namespace

Variant CallMember(const ComPtr<IDispatch>& object, const wchar_t* name, std::optional<LONG> argument)
{
    auto* names = const_cast<wchar_t*>(name);
    DISPID member = DISPID_UNKNOWN;
    ThrowIfFailed(object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &member));
    return Invoke(object, member, argument);
}

ComPtr<IEnumVARIANT> EnumerateMembers(const ComPtr<IDispatch>& collection)
{
    const Variant enumerator = Invoke(collection, DISPID_NEWENUM, {});
    ThrowIfFailed(enumerator.Type() == VT_UNKNOWN || enumerator.Type() == VT_DISPATCH ? S_OK : DISP_E_TYPEMISMATCH);
    return ComPtr(enumerator.Get().punkVal).As<IEnumVARIANT>();
}
