// Which pages a choice about a device switches on and off. Each answer covers every page that the choice governs, so
// nothing is left over from an earlier one.
#pragma once

#include "platform/wizard/PageSwitch.h"

#include <map>

using PageStates = std::map<WizardPageId, bool>;

void SwitchPages(PageSwitch& sheet, const PageStates& pages);

[[nodiscard]] PageStates PagesForNewUser(DeviceType chosen);

// What an initialized user has chosen on the device page.
struct DeviceChange
{
    DeviceType configured = DeviceType::Password;
    DeviceType chosen = DeviceType::Password;
    bool isOtherDevice = false;
    bool synchronizes = false;       // the device stays, and has a change pending
    bool passphraseVerified = false; // the user has identified themselves without the device
    bool hasOtherWork = false;       // for the confirmation page, from the other features
};

[[nodiscard]] PageStates PagesForChange(const DeviceChange& change);

// After one of the two decision pages.
[[nodiscard]] PageStates PagesForProof(WizardPageId decision, DeviceType configured, bool byPassphrase);
