#include "platform/provider/Certificate.h"

#include "toolkit/Dispatch.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr long long kSecondsPerDay = 24LL * 60 * 60;

using Object = ComPtr<IDispatch>;

Variant Read(const Object& object, VARTYPE type, const wchar_t* name, std::optional<LONG> argument = {})
{
    Variant value = CallMember(object, name, argument);
    ThrowIfFailed(value.Type() == type ? S_OK : DISP_E_TYPEMISMATCH);
    return value;
}

std::wstring ReadText(const Object& object, const wchar_t* name, std::optional<LONG> argument = {})
{
    return Read(object, VT_BSTR, name, argument).AsText().value_or(L"");
}

Object ReadObject(const Object& object, const wchar_t* name, std::optional<LONG> argument = {})
{
    return Read(object, VT_DISPATCH, name, argument).AsObject();
}

bool ReadFlag(const Object& object, const wchar_t* name)
{
    return Read(object, VT_BOOL, name).IsTrue();
}

// In whichever integer type the object gives it.
LONG ReadNumber(const Object& object, const wchar_t* name)
{
    const std::optional<DWORD> number = CallMember(object, name).AsInteger();
    ThrowIfFailed(number ? S_OK : DISP_E_TYPEMISMATCH);
    return static_cast<LONG>(*number);
}

DATE ReadDate(const Object& object, const wchar_t* name)
{
    return Read(object, VT_DATE, name).Get().date;
}
} // namespace

std::wstring Certificate::Thumbprint() const
{
    return ReadText(m_object, L"Thumbprint");
}

std::wstring Certificate::ThumbprintOrEmpty() const
{
    std::wstring thumbprint;
    std::ignore = ResultOf([&] { thumbprint = Thumbprint(); }); // the empty text tells of the failure
    return thumbprint;
}

std::wstring Certificate::Name(CertName which) const
{
    return ReadText(m_object, L"GetInfo", static_cast<LONG>(which));
}

DATE Certificate::ValidFrom() const
{
    return ReadDate(m_object, L"ValidFromDate");
}

DATE Certificate::ValidTo() const
{
    return ReadDate(m_object, L"ValidToDate");
}

std::vector<std::wstring> Certificate::Purposes() const
{
    std::vector<std::wstring> oids;
    if (const Object extension = ReadObject(m_object, L"ExtendedKeyUsage"); ReadFlag(extension, L"IsPresent"))
    {
        const Object usages = ReadObject(extension, L"EKUs");
        for (LONG number = 1, count = ReadNumber(usages, L"Count"); number <= count; ++number)
        {
            oids.push_back(ReadText(ReadObject(usages, L"Item", number), L"OID"));
        }
    }
    return oids;
}

bool Certificate::HasPurpose(std::wstring_view oid) const
{
    return std::ranges::count(Purposes(), oid) != 0;
}

bool Certificate::CanSignAndEncrypt() const
{
    const Object usage = ReadObject(m_object, L"KeyUsage");
    return ReadFlag(usage, L"IsDigitalSignatureEnabled") && ReadFlag(usage, L"IsKeyEnciphermentEnabled");
}

LONG Certificate::KeyLength() const
{
    return ReadNumber(ReadObject(m_object, L"PublicKey"), L"Length");
}

bool Certificate::HasPrivateKey() const
{
    return ReadFlag(m_object, L"HasPrivateKey");
}

std::wstring Certificate::KeyProvider() const
{
    return ReadText(ReadObject(m_object, L"PrivateKey"), L"ProviderName");
}

std::wstring Certificate::KeyContainer() const
{
    return ReadText(ReadObject(m_object, L"PrivateKey"), L"ContainerName");
}

void Certificate::Display() const
{
    std::ignore = CallMember(m_object, L"Display"); // it answers with nothing
}

bool IsSameCertificate(const Certificate& left, const Certificate& right)
{
    const std::wstring thumbprint = left.ThumbprintOrEmpty();
    return !thumbprint.empty() && thumbprint == right.ThumbprintOrEmpty();
}

LONG CertificateCollection::Count() const
{
    return ReadNumber(m_object, L"Count");
}

Certificate CertificateCollection::Item(LONG number) const
{
    return Certificate(ReadObject(m_object, L"Item", number));
}

std::vector<Certificate> CertificateCollection::All() const
{
    std::vector<Certificate> certificates;
    ForEach([&](Certificate certificate) { certificates.push_back(std::move(certificate)); });
    return certificates;
}

void CertificateCollection::ForEach(const std::function<void(Certificate)>& visit) const
{
    ForEachElement(EnumerateMembers(m_object), [&](const Variant& element) {
        if (Object object = element.AsObject())
        {
            visit(Certificate(std::move(object)));
        }
    });
}

DATE LocalNow()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    DATE date = 0;
    SystemTimeToVariantTime(&now, &date);
    return date;
}

long long SecondsBetween(DATE from, DATE to)
{
    return std::llround((to - from) * kSecondsPerDay);
}

LONG DaysBetween(DATE from, DATE to)
{
    return static_cast<LONG>(SecondsBetween(from, to) / kSecondsPerDay);
}
