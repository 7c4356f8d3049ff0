// The user's S/MIME settings, and the certificates that are in use for e-mail. They are part of the provider's state.
#pragma once

#include "com/SecureMailValues.h"
#include "standins/common/ProviderStore.h"

#include <set>

namespace ProviderKey
{
constexpr const wchar_t* MailAddress = L"mail.address"; // the user's own; empty when the provider does not know it
}

struct MailSettings
{
    bool operator==(const MailSettings&) const = default;

    std::wstring name{};
    std::wstring address{};
    std::wstring encrypt{}; // thumbprints
    std::wstring sign{};
    LONG flags = 0;
};

[[nodiscard]] std::vector<MailSettings> ReadMailSettings(const Values& state);
void WriteMailSettings(Values& state, const std::vector<MailSettings>& settings);

// The thumbprints of the certificates that are assigned to a MailUsage.
[[nodiscard]] std::set<std::wstring> MailCertificates(const Values& state, LONG usage);
void SetMailCertificate(Values& state, LONG usage, const std::wstring& thumbprint, bool assigned);
