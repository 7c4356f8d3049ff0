// Whether a certificate's dates allow its use: the one rule of every page and step that judges a certificate, so that
// none of them keeps a certificate that another calls expired.
#pragma once

#include "platform/provider/Certificate.h"

#include <optional>

struct CertificateDates
{
    DATE from;
    DATE to;
};

// The end first, then the start. Raises what the certificate raises.
[[nodiscard]] CertificateDates DatesOf(const Certificate& certificate);

// Whether the moment lies within them, compared in whole seconds.
[[nodiscard]] bool IsWithinValidity(const CertificateDates& dates, DATE now);
// Whether the moment lies before their start: the certificate is not valid yet.
[[nodiscard]] bool IsBeforeValidity(const CertificateDates& dates, DATE now);

// The CertState to act on: the provider's, unless the dates say that the certificate has expired or is not valid yet.
// The provider may have judged it by another clock, or before it ended. A certificate whose dates cannot be read cannot
// be used, as the certificate dialog refuses it.
[[nodiscard]] DWORD JudgedState(DWORD told, const std::optional<CertificateDates>& dates, DATE now);
// The same for a certificate, now.
[[nodiscard]] DWORD JudgedState(DWORD told, const Certificate& certificate);
// Whether its dates can be read and say that it is not valid yet, now.
[[nodiscard]] bool IsNotValidYet(const Certificate& certificate);
