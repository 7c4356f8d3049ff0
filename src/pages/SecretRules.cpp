#include "pages/SecretRules.h"

#include "base/CustString.h"
#include "base/TextChecks.h"
#include "com/ErrorCodes.h"
#include "platform/data/Data.h"
#include "resource/UserKey.h"

#include <tuple>

namespace
{
struct Wording
{
    UINT rules;
    UINT tooShort;
    UINT tooLong;
    HRESULT tooSimple;
    UINT refused;
    UINT mismatch;
};

constexpr Wording kPassword{IDS_PASSWORD_RULES,          IDS_PASSWORD_TOO_SHORT, IDS_PASSWORD_TOO_LONG,
                            TssError::PasswordTooSimple, IDS_PASSWORD_REFUSED,   IDS_PASSWORDS_DIFFER};
constexpr Wording kPassphrase{IDS_PASSPHRASE_RULES,          IDS_PASSPHRASE_TOO_SHORT, IDS_PASSPHRASE_TOO_LONG,
                              TssError::PassphraseTooSimple, IDS_PASSPHRASE_REFUSED,   IDS_PASSPHRASES_DIFFER};

const Wording& WordingOf(SecretKind kind)
{
    return kind == SecretKind::Password ? kPassword : kPassphrase;
}

template <typename CodeOrText>
CHvError Advice(const CodeOrText& what)
{
    return {what, ErrorSourceProvider, SeverityInformation};
}
} // namespace

SecretRules SecretRules::Read(CData& data, SecretKind kind)
{
    SecretRules rules{.kind = kind};
    if (kind == SecretKind::Password)
    {
        // A failure is queued, and leads to the finish page on Next.
        std::ignore = data.GetPolicyDword(Limit::ShortestPassword, rules.shortest);
        std::ignore = data.GetPolicyDword(Limit::LongestPassword, rules.longest);
        rules.mustBeComplex = data.GetPolicyNumber(Policy::UserPwdComplexityReqs).value_or(0) != 0;
    }
    else
    {
        rules.shortest = data.GetPolicyNumber(Policy::UserPassphraseMin).value_or(rules.shortest);
        rules.longest = data.GetPolicyNumber(Policy::UserPassphraseMax).value_or(rules.longest);
        rules.mustBeComplex = data.GetPolicyNumber(Policy::UserPassphraseComplexityReqs).value_or(0) != 0;
    }
    return rules;
}

std::wstring SecretRules::Describe() const
{
    return FormatText(WordingOf(kind).rules, shortest, longest) + (mustBeComplex ? LoadText(IDS_COMPLEXITY_RULE) : L"");
}

std::optional<CHvError> SecretRules::Check(const SecretString& secret) const
{
    const Wording& wording = WordingOf(kind);
    if (secret.Length() < shortest)
    {
        return Advice(FormatText(wording.tooShort, shortest));
    }
    if (secret.Length() > longest)
    {
        return Advice(FormatText(wording.tooLong, longest + 1)); // "fewer than"
    }
    if (mustBeComplex && IsStringentPassword(secret.View()) != S_OK)
    {
        return Advice(wording.tooSimple);
    }
    if (!IsAnsiRepresentable(secret.View()))
    {
        return Advice(LoadText(wording.refused));
    }
    return std::nullopt;
}

CHvError SecretRules::Mismatch() const
{
    return Advice(LoadText(WordingOf(kind).mismatch));
}
