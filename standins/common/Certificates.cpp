#include "standins/common/Certificates.h"

#include "base/Settings.h"
#include "standins/common/StandIn.h"

#include <algorithm>

namespace
{
// Each is followed by a thumbprint.
constexpr const wchar_t* kEncoded = L"certificate.";
constexpr const wchar_t* kKeeper = L"certificate-keeper.";
constexpr const wchar_t* kTpmContainer = L"key.container.";
constexpr const wchar_t* kOtherContainer = L"other-container.";
constexpr const wchar_t* kJudgedDay = L"certificate-judged.";

std::wstring ContainerName(KeyKeeper keeper, const std::wstring& thumbprint)
{
    return (keeper == KeyKeeper::OtherProvider ? kOtherContainer : kTpmContainer) + thumbprint;
}

} // namespace

const CERT_CONTEXT& StoredCertificate::Context() const
{
    Require(context != nullptr, decoding);
    return *context->Get();
}

bool StoredCertificate::HasPurpose(const wchar_t* oid) const
{
    return context && std::ranges::count(PurposesOf(Context()), oid) != 0;
}

DWORD StoredCertificate::KeyLength() const
{
    return CertGetPublicKeyLength(X509_ASN_ENCODING, &Context().pCertInfo->SubjectPublicKeyInfo);
}

DWORD StoredCertificate::State(LONG feature) const
{
    DWORD warningDays = 0;
    ThrowIfFailed(CHVPolicy().GetDWORD(feature == CertFeature::Efs
                                           ? Policy::EFSCertificateExpirationWarningOccurrence
                                           : Policy::EmailCertificateExpirationWarningOccurrence,
                                       warningDays));
    const double daysLeft = DaysUntil(Context().pCertInfo->NotAfter) - judgedDay;
    if (container.empty())
    {
        return CertState::Unusable;
    }
    if (daysLeft < 0 || DaysUntil(Context().pCertInfo->NotBefore) - judgedDay > 0)
    {
        return CertState::Expired;
    }
    return warningDays != 0 && static_cast<DWORD>(daysLeft) <= warningDays ? CertState::Expiring : CertState::Valid;
}

std::optional<StoredCertificate> FindCertificate(const Values& state, const std::wstring& thumbprint)
{
    if (!state.contains(kEncoded + thumbprint))
    {
        return std::nullopt;
    }
    const auto keeper = static_cast<KeyKeeper>(state.Number(kKeeper + thumbprint));
    StoredCertificate certificate{thumbprint, keeper, state.Text(ContainerName(keeper, thumbprint)), nullptr};
    certificate.judgedDay = static_cast<int>(state.Number(kJudgedDay + thumbprint));
    // One that cannot be decoded is still handed out, as a store would: only what is read of it fails.
    certificate.decoding = ResultOf([&] {
        certificate.context =
            std::make_shared<UniqueCertificate>(DecodeCertificate(FromHex(state.Text(kEncoded + thumbprint))));
    });
    return certificate;
}

std::vector<StoredCertificate> ListCertificates(const Values& state,
                                                const std::function<bool(const std::wstring& thumbprint)>& wanted)
{
    std::multimap<std::wstring, StoredCertificate> bySubject;
    for (const auto& [name, value] : state)
    {
        const std::wstring thumbprint = name.starts_with(kEncoded) ? name.substr(wcslen(kEncoded)) : L"";
        if (!thumbprint.empty() && (!wanted || wanted(thumbprint)))
        {
            const StoredCertificate certificate = FindCertificate(state, thumbprint).value();
            constexpr wchar_t kAfterAllNames = 0xFFFF;
            bySubject.emplace(certificate.context ? certificate.Subject() : std::wstring(1, kAfterAllNames),
                              certificate);
        }
    }
    std::vector<StoredCertificate> certificates;
    certificates.reserve(bySubject.size());
    for (auto& [subject, certificate] : bySubject)
    {
        certificates.push_back(std::move(certificate));
    }
    return certificates;
}

StoredCertificate CertificateNamed(const Values& state, const std::wstring& subject)
{
    const std::vector<StoredCertificate> certificates = ListCertificates(state);
    const auto found = std::ranges::find(certificates, subject, &StoredCertificate::Subject);
    Require(found != certificates.end(), CRYPT_E_NOT_FOUND);
    return *found;
}

std::optional<StoredCertificate> CertificateFor(const Values& state, LONG usage)
{
    return FindCertificate(state, state.Text(ProviderKey::CertificateFor(usage)));
}

StoredCertificate AddCertificate(Values& state, const CertificateRequest& request, const RsaKey& key, KeyKeeper keeper)
{
    const auto context = std::make_shared<UniqueCertificate>(DecodeCertificate(IssueCertificate(request, key)));
    StoredCertificate certificate{ThumbprintOf(*context->Get()), keeper, key.Container(), context};
    StoreCertificate(state, certificate);
    return certificate;
}

void StoreCertificate(Values& state, const StoredCertificate& certificate)
{
    const CERT_CONTEXT& context = certificate.Context();
    RemoveCertificate(state, certificate.thumbprint);
    state[kEncoded + certificate.thumbprint] = ToHex({context.pbCertEncoded, context.cbCertEncoded});
    state.SetNumber(kKeeper + certificate.thumbprint, static_cast<DWORD>(certificate.keeper));
    state[ContainerName(certificate.keeper, certificate.thumbprint)] = certificate.container;
    if (certificate.judgedDay != 0)
    {
        state.SetNumber(kJudgedDay + certificate.thumbprint, static_cast<DWORD>(certificate.judgedDay));
    }
}

void RemoveCertificate(Values& state, const std::wstring& thumbprint)
{
    for (const wchar_t* prefix : {kEncoded, kKeeper, kTpmContainer, kOtherContainer, kJudgedDay})
    {
        state.erase(prefix + thumbprint);
    }
}

void DamageCertificate(Values& state, const std::wstring& thumbprint)
{
    state[kEncoded + thumbprint] = L"3082FFFF"; // a sequence that claims more bytes than follow
}

bool IsCertificateUsed(const Values& state, const std::wstring& thumbprint)
{
    return std::ranges::any_of(state, [&](const auto& entry) { return Contains(entry.second, thumbprint); });
}
