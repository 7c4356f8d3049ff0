#include "standins/installer/SeedDrives.h"

#include "standins/common/Drives.h"

void SeedDrives(const Scenario& scenario)
{
    for (const auto& [letter, drive] : scenario.Section(L"drives"))
    {
        ProviderStore().Set(ProviderKey::Drive(letter), drive);
    }
    for (const auto& [name, value] : scenario.Section(L"drive component"))
    {
        DriveComponentStore().Set(name, value);
    }
}
