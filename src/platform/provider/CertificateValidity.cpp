#include "platform/provider/CertificateValidity.h"

CertificateDates DatesOf(const Certificate& certificate)
{
    const DATE to = certificate.ValidTo();
    return {.from = certificate.ValidFrom(), .to = to};
}

bool IsWithinValidity(const CertificateDates& dates, DATE now)
{
    return SecondsBetween(dates.from, now) >= 0 && SecondsBetween(now, dates.to) >= 0;
}

DWORD JudgedState(DWORD told, const std::optional<CertificateDates>& dates, DATE now)
{
    // One without its key stays unusable, which says more than its dates.
    const bool outOfDate = dates && !IsWithinValidity(*dates, now);
    return outOfDate && told != CertState::Unusable ? CertState::Expired : told;
}

DWORD JudgedState(DWORD told, const Certificate& certificate)
{
    std::optional<CertificateDates> dates;
    std::ignore = ResultOf([&] { dates = DatesOf(certificate); }); // dates that cannot be read are none
    return JudgedState(told, dates, LocalNow());
}
