#pragma once

#include "standins/installer/Scenario.h"

// Gives the user the scenario's secure e-mail, after the certificates. In [mail], "address" is the user's own, and
// "assigned" and "published" list certificates. Each line of [mail-settings] is
//   <name> = <address>, <encryption certificate>, <signing certificate>[, default]
// where any piece may be empty; an empty line stands for no settings. A certificate is named by its subject. Any other
// name is taken for the thumbprint of one that has gone missing.
void SeedMail(const Scenario& scenario);
