#include "pages/DeviceChoices.h"

using enum WizardPageId;

namespace
{
// A smart card asks for its PIN; every other device shows a control of its own.
bool HasPin(DeviceType type)
{
    return type == DeviceType::SmartCard;
}

bool HasControl(DeviceType type)
{
    return type != DeviceType::Password && !HasPin(type);
}
} // namespace

void SwitchPages(PageSwitch& sheet, const PageStates& pages)
{
    for (const auto& [id, enabled] : pages)
    {
        sheet.EnablePage(id, enabled);
    }
}

PageStates PagesForNewUser(DeviceType chosen)
{
    return {
        {NewUserPassword, chosen == DeviceType::Password},
        {SmartCardPassphrase, HasPin(chosen)},
        {NewDevicePin, HasPin(chosen)},
        {DevicePassphrase, HasControl(chosen)},
        {NewDeviceEnrollment, HasControl(chosen)},
    };
}

PageStates PagesForChange(const DeviceChange& change)
{
    const bool toPassword = change.isOtherDevice && change.chosen == DeviceType::Password;
    const bool toCard = change.isOtherDevice && HasPin(change.chosen);
    const bool toDevice = change.isOtherDevice && HasControl(change.chosen);
    const bool fromPassphrase = toPassword && change.passphraseVerified;
    return {
        {Synchronize, change.synchronizes},
        {SyncPin, change.synchronizes && HasPin(change.chosen)},
        {SyncEnrollment, change.synchronizes && !HasPin(change.chosen)},
        {SyncPassphrase, change.synchronizes},
        {PasswordToSmartCard, toCard},
        {NewDevicePin, toCard},
        {PasswordToDevice, toDevice},
        {NewDeviceEnrollment, toDevice},
        {SmartCardToPassword, fromPassphrase && HasPin(change.configured)},
        {DeviceToPassword, fromPassphrase && !HasPin(change.configured)},
        {ChangedPassword, toPassword && !fromPassphrase},
        {ConfirmFeatures, change.isOtherDevice || change.synchronizes || change.hasOtherWork},
        // The user has identified themselves before they came here.
        {DeviceDecision, false},
        {ChangePin, false},
        {ChangeEnrollment, false},
    };
}

PageStates PagesForProof(WizardPageId decision, DeviceType configured, bool byPassphrase)
{
    const bool hasModule = configured != DeviceType::Password;
    const bool byPin = !byPassphrase && HasPin(configured);
    const bool byControl = !byPassphrase && HasControl(configured);
    const bool forFeatures = hasModule && decision == FeatureDecision;
    const bool forChange = hasModule && decision == DeviceDecision;
    return {
        {FeaturePassphrase, forFeatures && byPassphrase},
        {FeaturePin, forFeatures && byPin},
        {FeatureEnrollment, forFeatures && byControl},
        {ResetPassphrase, forChange && byPassphrase},
        {ResetPin, forChange && byPin},
        {ResetEnrollment, forChange && byControl},
        {SmartCardToPassword, forChange && byPassphrase && HasPin(configured)},
        {DeviceToPassword, forChange && byPassphrase && HasControl(configured)},
        {ChangePin, forChange && byPin},
        {ChangeEnrollment, forChange && byControl},
        {ChangedPassword, forChange && !byPassphrase},
    };
}
