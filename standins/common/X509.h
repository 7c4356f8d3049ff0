// Real X.509 certificates over real RSA keys, made with CryptoAPI.
#pragma once

#include "toolkit/Handles.h"

#include <span>
#include <string>
#include <vector>

#include <wincrypt.h>

using UniqueCertificate = Unique<const CERT_CONTEXT*, CertFreeCertificateContext>;

// An RSA key in a container of Windows' own provider.
class RsaKey
{
public:
    // Makes the key, unless the container has one already.
    RsaKey(std::wstring container, DWORD bits);
    // In a container of its own.
    [[nodiscard]] static RsaKey MakeNew(DWORD bits);

    [[nodiscard]] const std::wstring& Container() const { return m_container; }
    [[nodiscard]] HCRYPTPROV Provider() const { return m_provider.Get(); }

private:
    static void Release(HCRYPTPROV provider) { CryptReleaseContext(provider, 0); }

    std::wstring m_container;
    Unique<HCRYPTPROV, Release> m_provider;
};

struct CertificateRequest
{
    static constexpr int kDaysPerYear = 365;

    std::wstring subject{};
    std::wstring address{};               // for e-mail; may be empty
    std::wstring issuer{};                // empty: the subject
    std::vector<std::wstring> purposes{}; // KeyPurposeOid values; none leaves the extension out
    bool signs = true;                    // it always enciphers keys
    // Counted from today. It is valid from an hour before this time of its first day to an hour after it on its last.
    int firstDay = 0;
    int lastDay = kDaysPerYear;
};

// The encoded certificate, signed with its own key.
[[nodiscard]] std::vector<BYTE> IssueCertificate(const CertificateRequest& request, const RsaKey& key);

[[nodiscard]] UniqueCertificate DecodeCertificate(std::span<const BYTE> encoded);
// In upper case.
[[nodiscard]] std::wstring ThumbprintOf(const CERT_CONTEXT& certificate);
// By the type and flags of CertGetNameString.
[[nodiscard]] std::wstring NameOf(const CERT_CONTEXT& certificate, DWORD type, DWORD flags = 0);
[[nodiscard]] std::vector<std::wstring> PurposesOf(const CERT_CONTEXT& certificate);
// Negative for a time that has passed.
[[nodiscard]] double DaysUntil(const FILETIME& time);
