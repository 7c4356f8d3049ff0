// Policies, components and the provider's own values.
#include "standins/provider/Interfaces.h"

#include "base/Settings.h"

namespace
{
// Looks in the policies if they have a row for the id, and otherwise in the settings, so one call
// serves both.
Variant ReadPolicyOrSetting(SettingId id)
{
    const CCMNSetting store = CHVPolicy().FindRow(id) >= 0 ? CCMNSetting(CHVPolicy()) : CCMNSetting(CHVSetting());
    // The type of an id is found by trying: what cannot be read as a number is read as text, and
    // only if that fails too does the call throw.
    if (DWORD number = 0; SUCCEEDED(store.GetDWORD(id, number)))
    {
        return Variant::FromDword(number);
    }
    std::wstring text;
    bool isDefault = false;
    ThrowIfFailed(store.GetString(id, text, isDefault));
    return Variant::FromText(text);
}

} // namespace

// Without a NumberType in the state the usual type applies, so each caller names the type that its
// own answer has by default.
VARTYPE AnswerType(VARTYPE usual, const Values& state)
{
    return static_cast<VARTYPE>(state.Number(ProviderKey::NumberType, usual));
}

Variant AnswerNumber(DWORD number, VARTYPE usual, const Values& state)
{
    return InType(number, AnswerType(usual, state));
}

// Converts by value, unlike the records of the mail settings, which keep the bits. A number that
// does not fit makes it throw: 70000 cannot become a VT_I2.
Variant InType(DWORD number, VARTYPE type)
{
    Variant answer = Variant::FromDword(number);
    Variant typed;
    ThrowIfFailed(VariantChangeType(typed.Put(), const_cast<VARIANT*>(&answer.Get()), 0, type));
    return typed;
}

namespace
{
class CSystem : public ProviderObject<IMgtPrvSystem>
{
public:
    using ProviderObject::ProviderObject;

    STDMETHODIMP GetPlatformInfo(LONG category, LONG item, LONG, BSTR* text) noexcept override
    {
        return Journaled(Format(L"System.GetPlatformInfo 0x%X", item), [&] {
            // Only two items of the TPM category are answered. The maker can be set in the
            // provider's state, while the version is fixed.
            Require(category == PlatformInfo::TpmCategory &&
                    (item == PlatformInfo::Maker || item == PlatformInfo::Version));
            *text =
                Bstr(item == PlatformInfo::Maker ? m_session->Read().Text(ProviderKey::TpmMaker, L"Morvanta") : L"1.2")
                    .Detach();
        });
    }

    STDMETHODIMP GetPolicy(DWORD id, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"System.GetPolicy %d", id), [&] {
            Variant answer = ReadPolicyOrSetting(SettingId(id));
            // Only numbers are put into the provider's type, by default VT_UI4. A text answer is
            // passed on as it is.
            if (const std::optional<DWORD> number = answer.AsDword())
            {
                answer = AnswerNumber(*number, VT_UI4, m_session->Read());
            }
            *value = answer.Detach();
        });
    }

    STDMETHODIMP GetComponents(IDispatch** collection) noexcept override
    {
        return Journaled(L"System.GetComponents", [&] {
            const Values known{
                {L"efs", Component::Efs}, {L"drive", Component::SecureDrive}, {L"email", Component::SecureEmail}};
            std::vector<std::wstring> ids;
            for (const std::wstring& name : m_session->Read().List(ProviderKey::Components))
            {
                // The name is also its own fallback: "efs" is listed as Component::Efs, while a
                // component that is not in the table appears under the name it has in the state.
                ids.push_back(known.Text(name, name));
            }
            *collection = MakeStringCollection(ids).Detach();
        });
    }

    STDMETHODIMP SetValue(ProviderValue id, DWORD value, DWORD) noexcept override
    {
        // Kept as decimal text under a key made from the id, where GetValue reads it back as a
        // number. Set goes through Session::Change, so this needs an open transaction.
        return Journaled(Format(L"System.SetValue %d %d", static_cast<DWORD>(id), value),
                         [&] { m_session->Set(ProviderKey::Value(id), std::to_wstring(value)); });
    }

    STDMETHODIMP GetValue(ProviderValue id, LONG, DWORD* value) noexcept override
    {
        return Journaled(Format(L"System.GetValue %d", static_cast<DWORD>(id)),
                         [&] { *value = m_session->Read().Number(ProviderKey::Value(id)); });
    }

    STDMETHODIMP Notify(LONG, BSTR event, LONG failed, LONG, LONG) noexcept override
    {
        // The event leaves no trace but its journal entry; the state is not touched.
        return Journaled(Format(L"System.Notify %s %d", ViewOf(event), failed), [] {});
    }

    STDMETHODIMP VerifySecret(BSTR, LONG id, LONG kind, BSTR secret, BSTR, BSTR, LONG,
                              VARIANT* answer) noexcept override
    {
        return Journaled(L"System.VerifySecret", [&] {
            // Of all the checks a caller could ask for, only this pair of id and kind is answered.
            // The result is the record's id as text, so a secret that belongs to no record shows
            // as an empty text and not as an error.
            Require(id == SecretCheck::EnrollmentRecord && kind == SecretCheck::ByDeviceSecret);
            *answer = Variant::FromText(FindTypedRecord(*m_session, ViewOf(secret))).Detach();
        });
    }

    STDMETHODIMP GetStringList(LONG, IDispatch**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot8(Opaque, Opaque, Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot11(Opaque, Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot15(Opaque, Opaque, Opaque, Opaque, Opaque, Opaque) noexcept override { return E_NOTIMPL; }
};
} // namespace

ComPtr<IMgtPrvSystem> MakeSystem(SharedSession session)
{
    return MakeCom<CSystem>(std::move(session));
}
