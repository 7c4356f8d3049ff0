/*
 * Sets up a user with secure e-mail and turns what the provider's store then holds into lines that
 * a test can compare. The readers take no state from each other: each asks the store anew, so
 * KeptMail reads it three times and gives one consistent picture only while nothing writes in
 * between.
 */
#include "tests/support/MailState.h"

#include "standins/common/Certificates.h"
#include "standins/common/Mail.h"

namespace
{
std::wstring SubjectOf(const Values& state, const std::wstring& thumbprint)
{
    // A thumbprint without a certificate stands for itself, so a missing one still shows up in the
    // lines.
    const auto certificate = FindCertificate(state, thumbprint);
    return certificate ? certificate->Subject() : thumbprint;
}
} // namespace

Scenario MailUser()
{
    return LoadScenario(L"new-user")
        .Set(L"user", L"key", L"password")
        .Set(L"certificates", L"Office", L"email, address robin@example.com")
        .Set(L"certificates", L"Shared", L"email, address team@example.com")
        .Set(L"certificates", L"Club", L"email, address treasurer@club.example")
        .Set(L"certificates", L"Spare", L"email, address robin@example.com")
        .Set(L"mail", L"assigned", L"Office, Shared, Club, DEAD")
        .Set(L"mail", L"published", L"Office")
        .Set(L"mail-settings", L"Office", L"robin@example.com, Office, Office, default")
        .Set(L"mail-settings", L"Old", L", Office, Office")
        .Set(L"mail-settings", L"Sales", L"team@example.com, Shared, Shared")
        .Set(L"mail-settings", L"Support", L"team@example.com, Shared, Shared");
}

Texts SavedMailSettings()
{
    const Values state = ProviderStore().Read();
    Texts lines;
    for (const auto& [name, address, encrypt, sign, flags] : ReadMailSettings(state))
    {
        lines.push_back(
            Format(L"%s, %s, %s, %s, %d", name, address, SubjectOf(state, encrypt), SubjectOf(state, sign), flags));
    }
    return lines;
}

Texts MailSubjects(LONG usage)
{
    const Values state = ProviderStore().Read();
    Texts subjects;
    for (const std::wstring& thumbprint : MailCertificates(state, usage))
    {
        subjects.push_back(SubjectOf(state, thumbprint));
    }
    // Sorted, so that a comparison does not depend on the order in which the store lists them.
    std::ranges::sort(subjects);
    return subjects;
}

Texts KeptMail()
{
    Texts state = SavedMailSettings();
    for (const LONG usage : {MailUsage::SignAndEncrypt, MailUsage::Publish})
    {
        // The mark comes even before an empty group, so the two groups can be told apart.
        state.push_back(L"-");
        std::ranges::copy(MailSubjects(usage), std::back_inserter(state));
    }
    return state;
}
