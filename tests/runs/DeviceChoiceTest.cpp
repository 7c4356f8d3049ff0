#include "resource/DeviceChoice.h"
#include "resource/Common.h"
#include "resource/Devices.h"
#include "resource/PlatformTexts.h"
#include "standins/common/Devices.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "tests/support/ListDriver.h"

using enum WizardPageId;

namespace
{
class DeviceChoice : public InstalledTest
{
protected:
    void GivenBothDevices(Scenario scenario) { Given(scenario.Set(L"provider", L"devices", L"smart-card, biometric")); }
};
} // namespace

TEST_F(DeviceChoice, OffersANewUserThePasswordFirst)
{
    GivenBothDevices(LoadScenario(L"new-user"));
    WizardDriver wizard;
    wizard.Pass(Start);
    wizard.ExpectPage(NewUserDevice);
    const ListDriver list(wizard, IDC_DEVICE_LIST);
    EXPECT_EQ(list.Column(0), (Texts{LoadText(IDS_PASSWORD_METHOD), kBiometric.displayName, kSmartCard.displayName}));
    EXPECT_EQ(list.Column(1), (Texts{LoadText(IDS_NOT_APPLICABLE), PlatformText(IDS_TYPE_BIOMETRIC),
                                     PlatformText(IDS_TYPE_SMART_CARD)}));
    wizard.Next();
    wizard.ExpectPage(NewUserPassword);
}
