#pragma once

#include "standins/installer/Scenario.h"

// [drives] lists the user's secure drives, and [drive component] says how the component behaves.
void SeedDrives(const Scenario& scenario);
