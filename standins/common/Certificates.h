// The user's certificates. They are part of the provider's state, so they take part in its transactions.
#pragma once

#include "com/CertificateValues.h"
#include "standins/common/ProviderStore.h"
#include "standins/common/X509.h"

#include <functional>
#include <memory>

// Who keeps a certificate's private key.
enum class KeyKeeper
{
    Tpm = CertPurpose::Tpm,
    Token = CertPurpose::TokenPublic,
    OtherProvider = CertPurpose::OtherProviders,
};

namespace ProviderKey
{
// The thumbprint of the certificate that is assigned to a CertUsage.
[[nodiscard]] inline std::wstring CertificateFor(LONG usage)
{
    return L"key.efs-certificate." + std::to_wstring(usage);
}
} // namespace ProviderKey

struct StoredCertificate
{
    // Raises the failure to decode it, for one that cannot be decoded.
    [[nodiscard]] const CERT_CONTEXT& Context() const;
    // What the journal calls it: its subject, or the thumbprint under which it is kept when it cannot be decoded.
    [[nodiscard]] std::wstring Label() const { return context ? Subject() : thumbprint; }
    [[nodiscard]] std::wstring Subject() const { return NameOf(Context(), CERT_NAME_SIMPLE_DISPLAY_TYPE); }
    [[nodiscard]] std::wstring Address() const { return NameOf(Context(), CERT_NAME_EMAIL_TYPE); }
    // None for one that cannot be decoded.
    [[nodiscard]] bool HasPurpose(const wchar_t* oid) const;
    [[nodiscard]] DWORD KeyLength() const;
    // A CertState, by the warning period of a CertFeature.
    [[nodiscard]] DWORD State(LONG feature) const;

    std::wstring thumbprint;
    KeyKeeper keeper;
    std::wstring container;                     // empty: the key is gone, as the TPM's are with the user key
    std::shared_ptr<UniqueCertificate> context; // null when it cannot be decoded
    HRESULT decoding = S_OK;                    // and why
    // The day, counted from today, as on which the provider judges its dates: as a provider does whose clock is wrong,
    // or that answers what it noted then.
    int judgedDay = 0;
};

// In the order of their subjects; those that cannot be decoded come last. Only those whose thumbprint is wanted are
// decoded.
[[nodiscard]] std::vector<StoredCertificate> ListCertificates(
    const Values& state, const std::function<bool(const std::wstring& thumbprint)>& wanted = {});
[[nodiscard]] std::optional<StoredCertificate> FindCertificate(const Values& state, const std::wstring& thumbprint);
// The first with that subject. Raises CRYPT_E_NOT_FOUND.
[[nodiscard]] StoredCertificate CertificateNamed(const Values& state, const std::wstring& subject);
// The one that is assigned to a CertUsage.
[[nodiscard]] std::optional<StoredCertificate> CertificateFor(const Values& state, LONG usage);

StoredCertificate AddCertificate(Values& state, const CertificateRequest& request, const RsaKey& key,
                                 KeyKeeper keeper = KeyKeeper::Tpm);
void StoreCertificate(Values& state, const StoredCertificate& certificate);
void RemoveCertificate(Values& state, const std::wstring& thumbprint);
// Keeps bytes in its place that cannot be decoded, as a damaged store would hold.
void DamageCertificate(Values& state, const std::wstring& thumbprint);
// Whether any value of the state names it.
[[nodiscard]] bool IsCertificateUsed(const Values& state, const std::wstring& thumbprint);
