#include "standins/common/X509.h"

#include "standins/common/Store.h"
#include "standins/common/Verifier.h"
#include "toolkit/Errors.h"
#include "toolkit/Text.h"

#include <array>
#include <bit>

namespace
{
constexpr long long kTicksPerHour = 60LL * 60 * 10'000'000;
constexpr long long kTicksPerDay = 24 * kTicksPerHour;
constexpr size_t kRandomIdSize = 16;
constexpr size_t kThumbprintSize = 20;
constexpr int kKeyLengthShift = 16;

using Bytes = std::vector<BYTE>;

// The result of a function that is first asked for its size.
template <typename Fill>
Bytes Filled(Fill fill)
{
    DWORD size = 0;
    ThrowLastErrorIf(!fill(nullptr, &size));
    Bytes bytes(size);
    ThrowLastErrorIf(!fill(bytes.data(), &size));
    bytes.resize(size);
    return bytes;
}

Bytes Encode(const char* type, const void* value)
{
    return Filled([&](BYTE* out, DWORD* size) { return CryptEncodeObject(X509_ASN_ENCODING, type, value, out, size); });
}

CRYPT_DATA_BLOB BlobOf(Bytes& bytes)
{
    return {static_cast<DWORD>(bytes.size()), bytes.data()};
}

// CryptoAPI's structures point at texts that it only reads.
char* Oid(const char* oid)
{
    return const_cast<char*>(oid);
}

Bytes EncodeName(std::wstring name, std::wstring address)
{
    const auto attribute = [](const char* oid, DWORD type, std::wstring& text) {
        return CERT_RDN_ATTR{
            Oid(oid), type, {static_cast<DWORD>(text.size() * sizeof(wchar_t)), reinterpret_cast<BYTE*>(text.data())}};
    };
    CERT_RDN_ATTR commonName = attribute(szOID_COMMON_NAME, CERT_RDN_BMP_STRING, name);
    CERT_RDN_ATTR email = attribute(szOID_RSA_emailAddr, CERT_RDN_IA5_STRING, address);
    CERT_RDN parts[] = {{1, &commonName}, {1, &email}};
    const CERT_NAME_INFO info{address.empty() ? 1UL : 2UL, parts};
    return Encode(X509_UNICODE_NAME, &info);
}

Bytes EncodeKeyUsage(bool signs)
{
    BYTE bits = CERT_KEY_ENCIPHERMENT_KEY_USAGE | (signs ? CERT_DIGITAL_SIGNATURE_KEY_USAGE : 0);
    const CRYPT_BIT_BLOB usage{sizeof bits, &bits, 0};
    return Encode(X509_KEY_USAGE, &usage);
}

Bytes EncodePurposes(const std::vector<std::wstring>& purposes)
{
    std::vector<std::string> oids;
    std::vector<char*> pointers;
    oids.reserve(purposes.size());
    pointers.reserve(purposes.size());
    for (const std::wstring& purpose : purposes)
    {
        pointers.push_back(oids.emplace_back(Narrow(purpose)).data());
    }
    const CERT_ENHKEY_USAGE usage{static_cast<DWORD>(pointers.size()), pointers.data()};
    return Encode(X509_ENHANCED_KEY_USAGE, &usage);
}

long long Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return std::bit_cast<long long>(now);
}
} // namespace

RsaKey::RsaKey(std::wstring container, DWORD bits) : m_container(std::move(container))
{
    const auto acquire = [this](DWORD flags) {
        return CryptAcquireContextW(m_provider.Put(), m_container.c_str(), nullptr, PROV_RSA_AES, flags);
    };
    ThrowLastErrorIf(!acquire(0) && !acquire(CRYPT_NEWKEYSET));

    Unique<HCRYPTKEY, CryptDestroyKey> key;
    ThrowLastErrorIf(!CryptGetUserKey(Provider(), AT_KEYEXCHANGE, key.Put()) &&
                     !CryptGenKey(Provider(), AT_KEYEXCHANGE, bits << kKeyLengthShift, key.Put()));
}

RsaKey RsaKey::MakeNew(DWORD bits)
{
    return {ToHex(RandomBytes(kRandomIdSize)), bits};
}

std::vector<BYTE> IssueCertificate(const CertificateRequest& request, const RsaKey& key)
{
    Bytes serial = RandomBytes(kRandomIdSize);
    serial.back() = 1; // the highest byte, which keeps the number positive
    Bytes subject = EncodeName(request.subject, request.address);
    Bytes issuer = request.issuer.empty() ? subject : EncodeName(request.issuer, {});
    Bytes keyUsage = EncodeKeyUsage(request.signs);
    Bytes purposes = EncodePurposes(request.purposes);
    CERT_EXTENSION extensions[] = {{Oid(szOID_KEY_USAGE), FALSE, BlobOf(keyUsage)},
                                   {Oid(szOID_ENHANCED_KEY_USAGE), FALSE, BlobOf(purposes)}};
    const Bytes publicKey = Filled([&](BYTE* out, DWORD* size) {
        return CryptExportPublicKeyInfo(key.Provider(), AT_KEYEXCHANGE, X509_ASN_ENCODING,
                                        reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(out), size);
    });

    CERT_INFO info{};
    info.dwVersion = CERT_V3;
    info.SerialNumber = BlobOf(serial);
    info.SignatureAlgorithm.pszObjId = Oid(szOID_RSA_SHA256RSA);
    info.Issuer = BlobOf(issuer);
    info.NotBefore = std::bit_cast<FILETIME>(Now() + request.firstDay * kTicksPerDay - kTicksPerHour);
    info.NotAfter = std::bit_cast<FILETIME>(Now() + request.lastDay * kTicksPerDay + kTicksPerHour);
    info.Subject = BlobOf(subject);
    info.SubjectPublicKeyInfo = *reinterpret_cast<const CERT_PUBLIC_KEY_INFO*>(publicKey.data());
    info.cExtension = request.purposes.empty() ? 1 : 2;
    info.rgExtension = extensions;
    return Filled([&](BYTE* out, DWORD* size) {
        return CryptSignAndEncodeCertificate(key.Provider(), AT_KEYEXCHANGE, X509_ASN_ENCODING, X509_CERT_TO_BE_SIGNED,
                                             &info, &info.SignatureAlgorithm, nullptr, out, size);
    });
}

UniqueCertificate DecodeCertificate(std::span<const BYTE> encoded)
{
    UniqueCertificate certificate(
        CertCreateCertificateContext(X509_ASN_ENCODING, encoded.data(), static_cast<DWORD>(encoded.size())));
    ThrowLastErrorIf(!certificate);
    return certificate;
}

std::wstring ThumbprintOf(const CERT_CONTEXT& certificate)
{
    std::array<BYTE, kThumbprintSize> digest{};
    DWORD size = digest.size();
    ThrowLastErrorIf(!CertGetCertificateContextProperty(&certificate, CERT_SHA1_HASH_PROP_ID, digest.data(), &size));
    return ToHex(digest);
}

std::wstring NameOf(const CERT_CONTEXT& certificate, DWORD type, DWORD flags)
{
    std::vector<wchar_t> name(CertGetNameStringW(&certificate, type, flags, nullptr, nullptr, 0) + 1);
    CertGetNameStringW(&certificate, type, flags, nullptr, name.data(), static_cast<DWORD>(name.size()));
    return name.data();
}

std::vector<std::wstring> PurposesOf(const CERT_CONTEXT& certificate)
{
    const CERT_INFO& info = *certificate.pCertInfo;
    const CERT_EXTENSION* extension = CertFindExtension(szOID_ENHANCED_KEY_USAGE, info.cExtension, info.rgExtension);
    if (!extension)
    {
        return {};
    }
    const Bytes decoded = Filled([&](BYTE* out, DWORD* size) {
        return CryptDecodeObject(X509_ASN_ENCODING, X509_ENHANCED_KEY_USAGE, extension->Value.pbData,
                                 extension->Value.cbData, 0, out, size);
    });
    const auto& usage = *reinterpret_cast<const CERT_ENHKEY_USAGE*>(decoded.data());
    std::vector<std::wstring> oids;
    for (const char* oid : std::span(usage.rgpszUsageIdentifier, usage.cUsageIdentifier))
    {
        oids.push_back(Widen(oid));
    }
    return oids;
}

double DaysUntil(const FILETIME& time)
{
    return static_cast<double>(std::bit_cast<long long>(time) - Now()) / kTicksPerDay;
}
