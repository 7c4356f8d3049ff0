#include "standins/provider/CertificateObjects.h"

#include "standins/common/StandIn.h"
#include "standins/provider/Interfaces.h"

#include <algorithm>

#include <cryptuiapi.h>

namespace
{
struct Member
{
    const wchar_t* name;
    std::function<Variant(LONG argument)> answer;
};

// An object that is called by the names of its members, each of which takes at most one number.
class CAutomationObject : public DualStandIn<IDispatch>
{
public:
    CAutomationObject(const wchar_t* kind, std::wstring details, std::vector<Member> members)
        : m_kind(kind), m_details(std::move(details)), m_members(std::move(members))
    {
    }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept override
    {
        *ids = IdOf(*names);
        return count == 1 && *ids != DISPID_UNKNOWN ? S_OK : DISP_E_UNKNOWNNAME;
    }

    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* arguments, VARIANT* answer, EXCEPINFO* exception,
                        UINT*) noexcept override
    {
        const auto index = static_cast<size_t>(id == DISPID_NEWENUM ? IdOf(L"_NewEnum") : id);
        if (index >= m_members.size())
        {
            return DISP_E_MEMBERNOTFOUND;
        }
        const Member& member = m_members[index];
        const HRESULT result = Journaled(Format(L"%s.%s%s", m_kind, member.name, m_details), [&] {
            Require(arguments->cArgs == 0 || arguments->rgvarg->vt == VT_I4, DISP_E_TYPEMISMATCH);
            *answer = member.answer(arguments->cArgs != 0 ? arguments->rgvarg->lVal : 0).Detach();
        });
        if (FAILED(result) && exception)
        {
            *exception = {};
            exception->scode = result;
            return DISP_E_EXCEPTION;
        }
        return result;
    }

private:
    [[nodiscard]] DISPID IdOf(const wchar_t* name) const
    {
        const auto found = std::ranges::find_if(
            m_members, [&](const Member& member) { return EqualsIgnoringCase(member.name, name); });
        return found != m_members.end() ? static_cast<DISPID>(found - m_members.begin()) : DISPID_UNKNOWN;
    }

    const wchar_t* m_kind;
    std::wstring m_details;
    std::vector<Member> m_members;
};

using Object = ComPtr<IDispatch>;

Member Constant(const wchar_t* name, Variant value)
{
    return {name, [kept = std::make_shared<Variant>(std::move(value))](LONG) {
                Variant copy;
                ThrowIfFailed(VariantCopy(copy.Put(), const_cast<VARIANT*>(&kept->Get())));
                return copy;
            }};
}

Variant NumberOf(size_t number, VARTYPE type)
{
    return InType(static_cast<DWORD>(number), type);
}

Variant MakePart(const wchar_t* kind, std::vector<Member> members)
{
    return Variant::FromObject(MakeCom<CAutomationObject>(kind, L"", std::move(members)));
}

Object MakeList(const wchar_t* kind, const std::vector<Object>& items, VARTYPE numberType)
{
    const auto item = [items](LONG number) {
        Require(number >= 1 && static_cast<size_t>(number) <= items.size());
        return Variant::FromObject(items[number - 1]);
    };
    const auto enumerate = [items](LONG) {
        Variant enumerator;
        VARIANT* value = enumerator.Put();
        value->punkVal = MakeEnumerator(items).Detach();
        value->vt = VT_UNKNOWN;
        return enumerator;
    };
    return MakeCom<CAutomationObject>(kind, L"",
                                      std::vector{Constant(L"Count", NumberOf(items.size(), numberType)),
                                                  Member{L"Item", item}, Member{L"_NewEnum", enumerate}});
}

Variant LocalDate(const FILETIME& time)
{
    FILETIME local;
    SYSTEMTIME parts;
    Variant date;
    VARIANT* value = date.Put();
    Require(FileTimeToLocalFileTime(&time, &local) && FileTimeToSystemTime(&local, &parts) &&
            SystemTimeToVariantTime(&parts, &value->date));
    value->vt = VT_DATE;
    return date;
}

Variant Name(const StoredCertificate& certificate, LONG which)
{
    switch (static_cast<CertName>(which))
    {
    case CertName::Subject:
        return Variant::FromText(certificate.Subject());
    case CertName::Issuer:
        return Variant::FromText(NameOf(certificate.Context(), CERT_NAME_SIMPLE_DISPLAY_TYPE, CERT_NAME_ISSUER_FLAG));
    case CertName::SubjectEmail:
        return Variant::FromText(certificate.Address());
    }
    throw HResultError(E_INVALIDARG);
}

Variant KeyUsage(const StoredCertificate& certificate)
{
    BYTE bits = 0;
    CertGetIntendedKeyUsage(X509_ASN_ENCODING, certificate.Context().pCertInfo, &bits, sizeof bits);
    return MakePart(L"KeyUsage",
                    {Constant(L"IsDigitalSignatureEnabled", Variant::FromBool(bits & CERT_DIGITAL_SIGNATURE_KEY_USAGE)),
                     Constant(L"IsKeyEnciphermentEnabled", Variant::FromBool(bits & CERT_KEY_ENCIPHERMENT_KEY_USAGE))});
}

Variant ExtendedKeyUsage(const StoredCertificate& certificate, VARTYPE numberType)
{
    std::vector<Object> usages;
    for (const std::wstring& oid : PurposesOf(certificate.Context()))
    {
        usages.push_back(MakePart(L"EKU", {Constant(L"OID", Variant::FromText(oid))}).AsObject());
    }
    return MakePart(L"ExtendedKeyUsage",
                    {Constant(L"IsPresent", Variant::FromBool(!usages.empty())),
                     Constant(L"EKUs", Variant::FromObject(MakeList(L"EKUs", usages, numberType)))});
}

Variant PublicKey(const StoredCertificate& certificate, VARTYPE numberType)
{
    return MakePart(L"PublicKey", {Constant(L"Length", NumberOf(certificate.KeyLength(), numberType))});
}

// CryptoAPI does not see the keys of the token interface.
bool HasPrivateKey(const StoredCertificate& certificate)
{
    return !certificate.container.empty() && certificate.keeper != KeyKeeper::Token;
}

Variant PrivateKey(const StoredCertificate& certificate)
{
    Require(HasPrivateKey(certificate), NTE_NO_KEY);
    const wchar_t* provider = certificate.keeper == KeyKeeper::Tpm ? KeyProviderName::Tpm : MS_ENH_RSA_AES_PROV_W;
    return MakePart(L"PrivateKey", {Constant(L"ContainerName", Variant::FromText(certificate.container)),
                                    Constant(L"ProviderName", Variant::FromText(provider))});
}

Variant Display(const StoredCertificate& certificate)
{
    // The 32-bit compiler has no import library for the viewer.
    const UniqueModule viewer(LoadLibraryExW(L"cryptui.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    const auto view = FindFunction<decltype(CryptUIDlgViewContext)>(viewer.Get(), "CryptUIDlgViewContext");
    ThrowLastErrorIf(!view);
    // It answers with a failure also when it was merely closed.
    view(CERT_STORE_CERTIFICATE_CONTEXT, &certificate.Context(), GetActiveWindow(), nullptr, 0, nullptr);
    return {};
}

class CCertificate : public CAutomationObject
{
public:
    CCertificate(const StoredCertificate& certificate, VARTYPE numberType)
        : CAutomationObject(
              L"Certificate", L' ' + certificate.Label(),
              {
                  {L"Thumbprint", [this](LONG) { return Variant::FromText(m_stored.thumbprint); }},
                  {L"GetInfo", [this](LONG which) { return Name(m_stored, which); }},
                  {L"ValidFromDate", [this](LONG) { return LocalDate(m_stored.Context().pCertInfo->NotBefore); }},
                  {L"ValidToDate", [this](LONG) { return LocalDate(m_stored.Context().pCertInfo->NotAfter); }},
                  {L"KeyUsage", [this](LONG) { return KeyUsage(m_stored); }},
                  {L"ExtendedKeyUsage", [this](LONG) { return ExtendedKeyUsage(m_stored, m_numberType); }},
                  {L"PublicKey", [this](LONG) { return PublicKey(m_stored, m_numberType); }},
                  {L"HasPrivateKey", [this](LONG) { return Variant::FromBool(HasPrivateKey(m_stored)); }},
                  {L"PrivateKey", [this](LONG) { return PrivateKey(m_stored); }},
                  {L"Display", [this](LONG) { return Display(m_stored); }},
              }),
          m_stored(certificate), m_numberType(numberType)
    {
    }

    [[nodiscard]] const StoredCertificate& Stored() const { return m_stored; }

private:
    StoredCertificate m_stored;
    VARTYPE m_numberType;
};
} // namespace

ComPtr<IDispatch> MakeCertificate(const StoredCertificate& certificate, const Values& state)
{
    return MakeCom<CCertificate>(certificate, AnswerType(VT_I4, state));
}

ComPtr<IDispatch> MakeCertificateCollection(const std::vector<StoredCertificate>& certificates, const Values& state)
{
    const VARTYPE numberType = AnswerType(VT_I4, state);
    std::vector<Object> objects;
    std::ranges::transform(certificates, std::back_inserter(objects), [&](const StoredCertificate& certificate) {
        return MakeCom<CCertificate>(certificate, numberType);
    });
    return MakeList(L"Certificates", objects, numberType);
}

StoredCertificate CertificateOf(IDispatch* object)
{
    const auto* certificate = dynamic_cast<CCertificate*>(object);
    Require(certificate != nullptr);
    return certificate->Stored();
}

StoredCertificate CreateUserCertificate(Session& session, std::wstring_view password, LONG keyFlags,
                                        const CertificateRequest& request)
{
    constexpr DWORD kShortKey = 1024;
    constexpr DWORD kLongKey = 2048;

    // Without a password, and from a user with a device, the real provider asks for the proof in a dialog of its own.
    Require(session.HasKey(), NTE_NO_KEY);
    if (!password.empty() && session.Read().Text(ProviderKey::Device(DeviceProperty::UserDevice)).empty())
    {
        session.RequireSecretOrDevice(password);
    }

    StoredCertificate created;
    session.Change([&](Values& state) {
        created = AddCertificate(state, request, RsaKey::MakeNew(keyFlags & CertKeyFlags::Long ? kLongKey : kShortKey));
    });
    return created;
}
