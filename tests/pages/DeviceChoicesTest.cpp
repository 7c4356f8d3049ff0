#include "pages/DeviceChoices.h"

#include <gtest/gtest.h>

#include <set>

using enum WizardPageId;
using enum DeviceType;

namespace
{
using PageSet = std::set<WizardPageId>;

PageSet SwitchedOn(const PageStates& pages)
{
    PageSet on;
    for (const auto& [id, enabled] : pages)
    {
        if (enabled)
        {
            on.insert(id);
        }
    }
    return on;
}
} // namespace

TEST(DeviceChoices, GiveANewUserThePagesOfOneMethod)
{
    EXPECT_EQ(SwitchedOn(PagesForNewUser(Password)), PageSet{NewUserPassword});
    EXPECT_EQ(SwitchedOn(PagesForNewUser(SmartCard)), (PageSet{SmartCardPassphrase, NewDevicePin}));
    EXPECT_EQ(SwitchedOn(PagesForNewUser(Other)), (PageSet{DevicePassphrase, NewDeviceEnrollment}));
}

TEST(DeviceChoices, LeadToTheConfirmationOnlyWhenThereIsWork)
{
    const std::pair<DeviceChange, PageSet> cases[] = {
        {{SmartCard, SmartCard}, {}},
        {{.hasOtherWork = true}, {ConfirmFeatures}},
        {{.configured = SmartCard, .chosen = SmartCard, .synchronizes = true},
         {Synchronize, SyncPin, SyncPassphrase, ConfirmFeatures}},
        {{.configured = Biometric, .chosen = Biometric, .synchronizes = true},
         {Synchronize, SyncEnrollment, SyncPassphrase, ConfirmFeatures}},
        {{.chosen = SmartCard, .isOtherDevice = true, .passphraseVerified = true},
         {PasswordToSmartCard, NewDevicePin, ConfirmFeatures}},
        {{.chosen = Biometric, .isOtherDevice = true}, {PasswordToDevice, NewDeviceEnrollment, ConfirmFeatures}},
        {{.configured = SmartCard, .isOtherDevice = true}, {ChangedPassword, ConfirmFeatures}},
        {{.configured = SmartCard, .isOtherDevice = true, .passphraseVerified = true},
         {SmartCardToPassword, ConfirmFeatures}},
        {{.configured = None, .isOtherDevice = true, .passphraseVerified = true}, {DeviceToPassword, ConfirmFeatures}},
    };
    for (const auto& [change, pages] : cases)
    {
        EXPECT_EQ(SwitchedOn(PagesForChange(change)), pages);
    }
}

TEST(DeviceChoices, AskForOneProof)
{
    const std::tuple<WizardPageId, DeviceType, bool, PageSet> cases[] = {
        {FeatureDecision, SmartCard, false, {FeaturePin}},
        {FeatureDecision, Biometric, false, {FeatureEnrollment}},
        {FeatureDecision, None, true, {FeaturePassphrase}},
        {DeviceDecision, SmartCard, false, {ResetPin, ChangePin, ChangedPassword}},
        {DeviceDecision, SmartCard, true, {ResetPassphrase, SmartCardToPassword}},
        {DeviceDecision, Biometric, false, {ResetEnrollment, ChangeEnrollment, ChangedPassword}},
        {DeviceDecision, Other, true, {ResetPassphrase, DeviceToPassword}},
        {DeviceDecision, Password, true, {}},
    };
    for (const auto& [decision, device, byPassphrase, pages] : cases)
    {
        EXPECT_EQ(SwitchedOn(PagesForProof(decision, device, byPassphrase)), pages);
    }
}
