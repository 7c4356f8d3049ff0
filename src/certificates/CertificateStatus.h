// What the details view says of a certificate's state.
#pragma once

#include "toolkit/Win32.h"

#include <optional>

struct CertificateStatus
{
    UINT textId;
    LONG daysLeft = 0; // for the text of one that expires soon

    bool operator==(const CertificateStatus&) const = default;
};

// For a certificate whose key is at hand, by its state as JudgedState tells it. `validTo`, which counts the days left
// of one that expires soon, is empty when it cannot be read.
[[nodiscard]] CertificateStatus StatusOf(DWORD state, DATE now, std::optional<DATE> validTo);
