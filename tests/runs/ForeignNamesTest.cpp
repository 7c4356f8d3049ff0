// The names that the provider and the device modules hand over are shown as they are, whatever they hold.
#include "resource/DeviceChoice.h"
#include "resource/SecureEmail.h"
#include "standins/common/Devices.h"
#include "tests/support/Autopilot.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/Installation.h"
#include "tests/support/ListDriver.h"

using enum WizardPageId;
using ForeignNames = InstalledTest;

TEST_F(ForeignNames, ADeviceIsListedByItsOwnNameAndServesUnderIt)
{
    for (const auto& [kind, name] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        Given(LoadScenario(L"new-user")
                  .Set(kSmartCard.name, DeviceKey::DisplayName, name)
                  .Set(L"choices", L"features", L"none"));
        WizardDriver wizard;
        GoOnUntil(wizard, NewUserDevice, GetScenario());

        // The driver reads the first few hundred characters of a cell.
        const ListDriver list(wizard, IDC_DEVICE_LIST);
        const std::vector<std::wstring> names = list.Column(0);
        const auto row = std::ranges::find_if(names, [&](const std::wstring& cell) {
            return name.starts_with(cell) && cell.size() >= std::min<size_t>(name.size(), 500);
        });
        ASSERT_NE(row, names.end());
        list.Select(static_cast<int>(row - names.begin()));
        wizard.Next();
        GoOnUntil(wizard, Finish, GetScenario());
        wizard.Finish();
        EXPECT_EQ(ProviderStore().Read().Text(ProviderKey::Device(DeviceProperty::UserDevice)), kSmartCard.Id());
    }
}

TEST_F(ForeignNames, TheUsersAddressIsOfferedAsTheProviderHasIt)
{
    for (const auto& [kind, address] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        Given(LoadScenario(L"new-user")
                  .Set(L"user", L"key", L"password")
                  .Set(L"mail", L"address", address)
                  .Set(L"choices", L"features", L"email"));
        WizardDriver wizard;
        GoOnUntil(wizard, EmailSettings, GetScenario());
        wizard.TakePicture(L"address");
        EXPECT_EQ(wizard.IsEnabled(IDC_EMAIL_BY_NAME), !address.empty());
        if (!address.empty())
        {
            EXPECT_TRUE(Mentions(wizard.TextOf(IDC_EMAIL_BY_NAME), L"(" + address + L")"));
        }
    }
}
