// The numbers by which the management provider is asked about certificates, and answers.
#pragma once

#include <windows.h>

// The lists of IMgtPrvCertStore::GetCertificates.
namespace CertCategory
{
constexpr LONG CurrentEfs = 1; // exactly one certificate, when the user has one
constexpr LONG All = 0x10000;
} // namespace CertCategory

// How the provider refuses such a list to a user who has never had a certificate.
constexpr HRESULT kNoCertificatesYet = __HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);

// What IMgtPrvCertStore::SetCertificateUsage assigns a certificate to.
namespace CertUsage
{
constexpr LONG Current = 1;        // it is the user's EFS certificate, which the secure drives use too
constexpr LONG FileEncryption = 2; // Windows encrypts files with it
} // namespace CertUsage

// The parameter of a certificate's creation. Without it the key has 1024 bits.
namespace CertKeyFlags
{
constexpr LONG Long = 1; // 2048 bits
} // namespace CertKeyFlags

// The lists of IMgtPrvCertOps::GetCertificatesFor, by where the private key is kept.
namespace CertPurpose
{
constexpr LONG Tpm = 1;
constexpr LONG TokenPublic = 2; // what the TPM's token interface shows to anyone
constexpr LONG TokenAll = 3;    // and what it shows after a log-in
constexpr LONG OtherProviders = 4;
} // namespace CertPurpose

// Of IMgtPrvCertOps::GetCertificateProperty. All but the state are truth values.
namespace CertProperty
{
constexpr LONG CanBeProtected = 1; // its key can be moved into the TPM's care
constexpr LONG TpmProtected = 2;
constexpr LONG Unused = 3; // nothing that the provider knows of depends on it
constexpr LONG Migratable = 4;
constexpr LONG KeyAvailable = 5;
constexpr LONG State = 6; // a CertState, as VT_I4
} // namespace CertProperty

// The index of a property read: whose rules the certificate is judged by.
namespace CertFeature
{
constexpr LONG Any = 0;
constexpr LONG Efs = 1;
constexpr LONG SecureEmail = 2;
} // namespace CertFeature

namespace CertState
{
constexpr DWORD Unusable = 1;
constexpr DWORD Valid = 2;
constexpr DWORD Expiring = 3;
constexpr DWORD Expired = 4; // or not valid yet
} // namespace CertState

// Of IMgtPrvCertOps::ProtectPrivateKey and DeleteCertificate.
namespace CertOperationFlags
{
constexpr LONG EvenIfUsed = 2;
} // namespace CertOperationFlags

// The names that a certificate object's GetInfo answers with.
enum class CertName : LONG
{
    Subject = 0,
    Issuer = 1,
    SubjectEmail = 2,
};

// Extended key usages.
namespace KeyPurposeOid
{
constexpr const wchar_t* Efs = L"1.3.6.1.4.1.311.10.3.4";
constexpr const wchar_t* SecureEmail = L"1.3.6.1.5.5.7.3.4";
constexpr const wchar_t* ClientAuthentication = L"1.3.6.1.5.5.7.3.2";
} // namespace KeyPurposeOid

// Where the keys are that the TPM protects.
namespace KeyProviderName
{
constexpr const wchar_t* Tpm = L"Morvanta TPM Cryptographic Provider";
constexpr const wchar_t* Token = L"Morvanta TPM Cryptoki Provider";
} // namespace KeyProviderName
