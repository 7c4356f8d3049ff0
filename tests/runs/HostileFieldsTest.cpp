// Whatever a user types into a field is refused in plain words or kept exactly as typed.
#include "resource/Devices.h"
#include "resource/Files.h"
#include "resource/PlatformTexts.h"
#include "resource/ResetFile.h"
#include "resource/UserKey.h"
#include "tests/support/Autopilot.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/Installation.h"

#include <map>

using enum WizardPageId;

namespace
{
// Which kinds of text a field refuses, and the text of each refusal.
using Refusals = std::map<std::string, std::wstring>;

// What a message says before the first value that is inserted into it.
std::wstring Lead(const std::wstring& text)
{
    return text.substr(0, text.find(L'%'));
}

class HostileFields : public InstalledTest
{
protected:
    // Puts the text into each field and presses Next. A refusal is awaited and answered; true when the page took it.
    static bool Offer(WizardDriver& wizard, std::initializer_list<int> fields, const HostileText& offered,
                      const Refusals& refusals)
    {
        constexpr size_t kLongestTyped = 1000; // a user would paste a longer one
        for (const int field : fields)
        {
            wizard.Type(field, offered.text.size() > kLongestTyped ? L"" : offered.text);
            if (offered.text.size() > kLongestTyped)
            {
                wizard.Paste(field, offered.text);
            }
        }
        wizard.Next();
        const auto refusal = refusals.find(offered.kind);
        if (refusal != refusals.end())
        {
            wizard.ExpectMessage(refusal->second);
        }
        return refusal == refusals.end();
    }

    void GoOnToTheEnd(WizardDriver& wizard) const
    {
        GoOnUntil(wizard, Finish, GetScenario());
        wizard.Finish();
    }
};
} // namespace

TEST_F(HostileFields, APasswordIsRefusedInPlainWordsOrOpensTheKeyAsTyped)
{
    const Refusals refusals{{"empty", Lead(LoadText(IDS_PASSWORD_TOO_SHORT))},
                            {"very long", Lead(LoadText(IDS_PASSWORD_TOO_LONG))},
                            {"non-Latin", LoadText(IDS_PASSWORD_REFUSED)}};
    for (const HostileText& offered : kHostileTexts)
    {
        SCOPED_TRACE(offered.kind);
        Given(L"new-user-minimal");
        WizardDriver wizard;
        GoOnUntil(wizard, NewUserPassword, GetScenario());
        if (Offer(wizard, {IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD}, offered, refusals))
        {
            GoOnToTheEnd(wizard);
            EXPECT_TRUE(KeyOpensWith(offered.text));
        }
        else
        {
            wizard.ExpectPage(NewUserPassword);
            EXPECT_EQ(wizard.TextOf(IDC_NEW_PASSWORD), L"") << "a refused password is not kept";
        }
    }
}

TEST_F(HostileFields, APinGoesToTheCardAsTyped)
{
    // The card's PIN is the typed one, save the very long one, which no card holds.
    const Refusals refusals{{"empty", LoadText(IDS_PIN_MISSING)}, {"very long", Lead(PlatformText(IDS_WRONG_PIN))}};
    for (const HostileText& offered : kHostileTexts)
    {
        SCOPED_TRACE(offered.kind);
        Scenario scenario = LoadScenario(L"new-user").Set(L"choices", L"device", L"smart-card");
        if (!refusals.contains(offered.kind))
        {
            scenario.Set(L"secrets", L"pin", offered.text);
        }
        Given(scenario.Set(L"choices", L"features", L"none"));
        WizardDriver wizard;
        GoOnUntil(wizard, NewDevicePin, GetScenario());
        if (Offer(wizard, {IDC_PIN}, offered, refusals))
        {
            GoOnToTheEnd(wizard);
            EXPECT_TRUE(UserHasKey());
        }
        else
        {
            wizard.ExpectPage(NewDevicePin);
        }
    }
}

TEST_F(HostileFields, AResetFileIsWrittenWhereItWasTypedOrItsNameIsRefused)
{
    const std::wstring badPath = Lead(LoadText(IDS_BAD_PATH));
    const Refusals refusals{
        {"empty", LoadText(IDS_RESET_FILE_NAME_MISSING)}, {"very long", badPath}, {"placeholder-like", badPath}};
    for (const auto& [kind, name] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        const std::wstring path = L"C:\\standins\\" + name + L".xml";
        Given(LoadScenario(L"new-user-minimal").Set(L"provider", ProviderKey::PasswordReset, L"1"));
        WizardDriver wizard;
        GoOnUntil(wizard, ResetFile, GetScenario());
        if (Offer(wizard, {IDC_RESET_PATH}, {kind, path}, refusals))
        {
            GoOnToTheEnd(wizard);
            EXPECT_TRUE(IsValidResetFile(path));
        }
        else
        {
            wizard.ExpectPage(ResetFile);
            EXPECT_TRUE(path.starts_with(wizard.TextOf(IDC_RESET_PATH))) << "the field holds what was typed";
        }
    }
}
