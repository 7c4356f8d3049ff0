// The numbers of the provider's secure e-mail interface and of its S/MIME settings records.
#pragma once

#include <windows.h>

// What IMgtPrvSecureMail::GetProperty lists.
namespace MailProperty
{
// The certificates in use for e-mail. S_FALSE: there are more, which only MissingThumbprints can name.
constexpr LONG AssignedCertificates = 1;
constexpr LONG PublishedCertificates = 2;
// Every certificate of the user that could be used for e-mail.
constexpr LONG AvailableCertificates = 0x10000;
// Strings: the thumbprints of certificates that are in use but cannot be found.
constexpr LONG MissingThumbprints = static_cast<LONG>(0x80000001);
} // namespace MailProperty

// What IMgtPrvSecureMail::GetValue reads.
namespace MailValue
{
constexpr LONG Settings = 0;
constexpr LONG UserAddress = 1;
} // namespace MailValue

namespace MailUsage
{
constexpr LONG SignAndEncrypt = 1;
constexpr LONG Publish = 2; // in the global address list
} // namespace MailUsage

// A flag of IMgtPrvSecureMail::CreateCertificate, beside the CertKeyFlags.
namespace MailKeyFlag
{
constexpr LONG ForSettings = 0x100;
} // namespace MailKeyFlag

// The flags of IMgtPrvSecureMail::ReleaseCertificate.
namespace MailReleaseFlag
{
constexpr LONG Unassign = 1;
}

// The values of a settings record, by their index.
enum class SMIMEField : LONG
{
    EmailAddress = 0,
    SettingsName = 1,
    Flags = 2,
    EncryptThumbprint = 3,
    SignThumbprint = 4,
    Options = 5,
};

constexpr LONG kSMIMEFieldCount = 6;

namespace SMIMEFlag
{
constexpr LONG Default = 1;
constexpr LONG Active = 4;
} // namespace SMIMEFlag

// In the options of a record, the provider tells what it thinks of the settings.
namespace SMIMEState
{
constexpr LONG Ready = 0;
constexpr LONG NotChecked = 1;
constexpr LONG CheckCertificate = 2;
constexpr LONG NoCertificate = 3;
constexpr LONG CertificateMissing = 4;
constexpr LONG CertificatesDiffer = 5;
} // namespace SMIMEState
