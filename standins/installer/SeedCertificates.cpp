/*
 * Turns lines of traits into certificates in the provider's state. All of them are made with one
 * key and within one update. For each, the traits first shape a request, the certificate is added,
 * and the remaining traits then change what was stored. The numbered certificates for [user] take
 * the same path, with traits made up here.
 */
#include "standins/installer/SeedCertificates.h"

#include "standins/common/Certificates.h"
#include "toolkit/Text.h"

namespace
{
// Making a key takes long, so all these certificates share a short one, which outlasts the scenario.
RsaKey SharedKey()
{
    constexpr DWORD kBits = 1024;
    return {L"Scenario certificates", kBits};
}

// Each trait's first word, with what follows it.
Values ReadTraits(const std::vector<std::wstring>& list)
{
    Values traits;
    for (const std::wstring& trait : list)
    {
        // A trait without a space is a word as a whole, because substr takes everything when find
        // answers npos, and its text is then empty. "to 30" gives the word "to" with the text
        // "30".
        const std::wstring word = trait.substr(0, trait.find(L' '));
        traits[word] = Trim(trait.substr(word.size()));
    }
    return traits;
}

CertificateRequest RequestFor(const std::wstring& subject, const Values& traits)
{
    // What a line leaves out falls back here: the certificate signs unless "no-signing" is there,
    // and "to" is a year when it is not given.
    CertificateRequest request{.subject = subject,
                               .address = traits.Text(L"address"),
                               .issuer = traits.Text(L"issuer"),
                               .signs = !traits.contains(L"no-signing"),
                               .firstDay = static_cast<int>(traits.Number(L"from")),
                               .lastDay = static_cast<int>(traits.Number(L"to", CertificateRequest::kDaysPerYear))};
    for (const auto& [trait, oid] : {std::pair{L"efs", KeyPurposeOid::Efs},
                                     {L"email", KeyPurposeOid::SecureEmail},
                                     {L"client", KeyPurposeOid::ClientAuthentication}})
    {
        if (traits.contains(trait))
        {
            request.purposes.emplace_back(oid);
        }
    }
    return request;
}

void Seed(Values& state, const std::wstring& subject, const Values& traits, const RsaKey& key)
{
    // "token" is asked first, so it wins over "other-provider" when a line has both.
    const KeyKeeper keeper = traits.contains(L"token")            ? KeyKeeper::Token
                             : traits.contains(L"other-provider") ? KeyKeeper::OtherProvider
                                                                  : KeyKeeper::Tpm;
    StoredCertificate certificate = AddCertificate(state, RequestFor(subject, traits), key, keeper);
    if (traits.contains(L"no-key"))
    {
        // Only the link to the key is cleared. The certificate itself stays, and the change
        // reaches the state with the StoreCertificate call below.
        certificate.container.clear();
    }
    certificate.judgedDay = static_cast<int>(traits.Number(L"judged"));
    StoreCertificate(state, certificate);
    if (traits.contains(L"undecodable"))
    {
        // Comes after the last store, which could otherwise put the intact certificate back in
        // place of the damaged one.
        DamageCertificate(state, certificate.thumbprint);
    }
    for (const auto& [trait, usage] :
         {std::pair{L"current", CertUsage::Current}, {L"encrypts", CertUsage::FileEncryption}})
    {
        if (traits.contains(trait))
        {
            // There is one place for each usage, so when several lines have the trait the last one
            // seeded holds it.
            state[ProviderKey::CertificateFor(usage)] = certificate.thumbprint;
        }
    }
}
} // namespace

void SeedCertificates(const Scenario& scenario)
{
    const Values& lines = scenario.Section(L"certificates");
    const DWORD more = scenario.Section(L"user").Number(L"certificates");
    // Leaves before the key is made, which would take time for nothing.
    if (lines.empty() && more == 0)
    {
        return;
    }

    const RsaKey key = SharedKey();
    ProviderStore().Update([&](Values& state) {
        for (const auto& [subject, traits] : lines)
        {
            // A scenario that extends another can drop an inherited certificate this way, by
            // giving its subject an empty value.
            if (!traits.empty())
            {
                Seed(state, subject, ReadTraits(lines.List(subject)), key);
            }
        }
        for (DWORD number = 1; number <= more; ++number)
        {
            // Spreads the last days over a year: number 1 ends on day 2, and number kDaysPerYear
            // on day 1, where the cycle starts again. The 1 that is added keeps the day from being
            // 0.
            const DWORD lastDay = 1 + number % CertificateRequest::kDaysPerYear;
            Seed(state, Format(L"Certificate %d", number), {{L"efs", L""}, {L"to", std::to_wstring(lastDay)}}, key);
        }
    });
}
