#include "platform/provider/CertificateValidity.h"

namespace
{
std::optional<CertificateDates> DatesOrNone(const Certificate& certificate)
{
    std::optional<CertificateDates> dates;
    std::ignore = ResultOf([&] { dates = DatesOf(certificate); }); // dates that cannot be read are none
    return dates;
}
} // namespace

CertificateDates DatesOf(const Certificate& certificate)
{
    const DATE to = certificate.ValidTo();
    return {.from = certificate.ValidFrom(), .to = to};
}

bool IsWithinValidity(const CertificateDates& dates, DATE now)
{
    return !IsBeforeValidity(dates, now) && SecondsBetween(now, dates.to) >= 0;
}

bool IsBeforeValidity(const CertificateDates& dates, DATE now)
{
    return SecondsBetween(dates.from, now) < 0;
}

DWORD JudgedState(DWORD told, const std::optional<CertificateDates>& dates, DATE now)
{
    if (!dates)
    {
        return CertState::Unusable;
    }
    // One without its key stays unusable, which says more than its dates.
    return !IsWithinValidity(*dates, now) && told != CertState::Unusable ? CertState::Expired : told;
}

DWORD JudgedState(DWORD told, const Certificate& certificate)
{
    return JudgedState(told, DatesOrNone(certificate), LocalNow());
}

bool IsNotValidYet(const Certificate& certificate)
{
    const std::optional<CertificateDates> dates = DatesOrNone(certificate);
    return dates && IsBeforeValidity(*dates, LocalNow());
}
