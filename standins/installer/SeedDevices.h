#pragma once

#include "standins/installer/Scenario.h"

// Puts both devices into their first state. Call it once the provider has been seeded.
//
// [secrets]    pin is the smart card's.
// [smart-card] and [biometric] may give a capacity, and a number of other-records that belong to someone else.
// [user]       device = <its name> lets that device protect the user's key, whose secret is then the passphrase.
//              pending = new-device: the device has been replaced by an empty one.
//              pending = new-secret: on another computer, the device has been given the secret new-passphrase.
void SeedDevices(const Scenario& scenario);
