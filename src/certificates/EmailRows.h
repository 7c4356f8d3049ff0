#pragma once

#include "platform/data/Data.h"
#include "platform/data/SecureEmailConfigInfo.h"

// One of the user's secure e-mail configurations, as the list shows it beside its address.
struct EmailRow
{
    std::shared_ptr<CSecureEmailConfigInfo> config;
    std::wstring kind;
    std::wstring state;
};

// The settings that have an address, then the certificates in use that none of those name, then the ones that cannot
// be found. A certificate that cannot be read is left out; any other failure is queued, and ends the list where it
// occurs.
[[nodiscard]] std::vector<EmailRow> ReadEmailRows(CData& data);
