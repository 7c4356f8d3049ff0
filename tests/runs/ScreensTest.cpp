#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "tests/support/ScreenCheck.h"

#include <map>
#include <set>

using enum WizardPageId;

namespace
{
struct Story
{
    const wchar_t* scenario;
    const wchar_t* switches;
    Values choices;
    Values user;
};

// Between them, these runs show every page of the wizard but these: a backup device that is no smart card, the count of
// devices, the certificate request, the secure-drive pages that the stand-in component does not have, and the change
// of a PIN or an enrollment.
const WizardPageId kUnreached[] = {
    BackupEnrollment,     DeviceCount,          CertificateRequest,   SecureDrivePageId(2), SecureDrivePageId(4),
    SecureDrivePageId(5), SecureDrivePageId(6), SecureDrivePageId(7), LastSecureDrive,      ChangePin,
    ChangeEnrollment};

const Story kStories[] = {
    {L"new-user", L"", {{L"device", L"password"}, {L"features", L"email, efs, drive, certificate"}}, {}},
    {L"new-user", L"", {{L"device", L"smart-card"}, {L"features", L"none"}}, {}},
    {L"new-user", L"", {{L"device", L"biometric"}, {L"features", L"none"}}, {}},
    {L"password-user", L"/CfgFeatures", {{L"features", L"device"}, {L"device", L"smart-card"}}, {}},
    {L"password-user", L"/CfgFeatures", {{L"features", L"device"}, {L"device", L"biometric"}}, {}},
    {L"smart-card-user", L"/CfgFeatures", {{L"features", L"device"}, {L"device", L"password"}}, {}},
    {L"biometric-user", L"/CfgFeatures", {{L"features", L"device"}, {L"device", L"password"}}, {}},
    {L"smart-card-user", L"/CfgFeatures", {{L"features", L"email"}, {L"proof", L"passphrase"}}, {}},
    {L"biometric-user", L"/CfgFeatures", {{L"features", L"efs"}}, {}},
    {L"password-user", L"/PWDReset", {}, {}},
    {L"smart-card-user", L"/PWDReset", {}, {}},
    {L"biometric-user", L"/PWDReset", {}, {}},
    {L"smart-card-user", L"/BackupAuthToken", {}, {}},
    {L"biometric-user", L"/BackupAuthToken", {}, {}},
    {L"smart-card-user", L"/SyncSecret", {}, {{L"pending", L"new-device"}}},
    {L"biometric-user", L"/SyncSecret", {}, {{L"pending", L"new-device"}}},
    {L"password-user", L"/CreatePSD", {}, {}},
    {L"password-user", L"/ForceInit", {}, {}},
    {L"password-user", L"/CfgFeatures", {{L"features", L"email"}}, {}},
    {L"smart-card-user", L"/PWDReset", {{L"proof", L"passphrase"}}, {}},
    {L"smart-card-user", L"", {{L"features", L"device"}, {L"proof", L"passphrase"}, {L"device", L"password"}}, {}},
    {L"biometric-user", L"", {{L"features", L"device"}, {L"proof", L"passphrase"}, {L"device", L"password"}}, {}},
};

class Screens : public InstalledTest
{
protected:
    void Play(const Story& story)
    {
        Scenario scenario = LoadScenario(story.scenario);
        for (const auto& [what, choice] : story.choices)
        {
            scenario.Set(L"choices", what, choice);
        }
        for (const auto& [what, value] : story.user)
        {
            scenario.Set(L"user", what, value);
        }
        Given(scenario);
        WizardDriver wizard(story.switches);
        wizard.LookAtEachPage([&](WizardPageId page) {
            m_seen.insert(page);
            for (const std::wstring& fault :
                 FaultsOfScreen(wizard.Popup() ? wizard.Popup() : PageOf(wizard), wizard.Sheet()))
            {
                m_faults[page].insert(fault);
            }
        });
        std::ignore = PlayWizard(wizard, scenario); // how the run ends is for the other tests
    }

    static HWND PageOf(const WizardDriver& wizard)
    {
        return reinterpret_cast<HWND>(Ask(wizard.Sheet(), PSM_GETCURRENTPAGEHWND));
    }

    std::set<WizardPageId> m_seen;
    std::map<WizardPageId, std::set<std::wstring>> m_faults;
};
} // namespace

TEST_F(Screens, ShowEveryPageWhole)
{
    for (const Story& story : kStories)
    {
        SCOPED_TRACE(Narrow(Format(L"%s %s", story.scenario, story.switches)));
        Play(story);
    }
    std::wstring unseen;
    for (int number = 0; number <= static_cast<int>(Finish); ++number)
    {
        const auto page = static_cast<WizardPageId>(number);
        if (m_seen.contains(page) != (std::ranges::count(kUnreached, page) == 0))
        {
            unseen += Format(L" %d", number);
        }
    }
    EXPECT_EQ(unseen, L"") << "pages that the runs show other than expected";
    std::wstring faults;
    for (const auto& [page, found] : m_faults)
    {
        for (const std::wstring& fault : found)
        {
            faults += Format(L"\n  page %d: %s", static_cast<int>(page), fault);
        }
    }
    EXPECT_EQ(faults, L"");
}
