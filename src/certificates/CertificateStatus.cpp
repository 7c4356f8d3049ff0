#include "certificates/CertificateStatus.h"

#include "platform/provider/Certificate.h"
#include "resource/Certificates.h"
#include "resource/Features.h"

CertificateStatus StatusOf(DWORD state, DATE now, std::optional<DATE> validTo)
{
    if (state == CertState::Unusable)
    {
        return {IDS_STATUS_UNUSABLE};
    }
    if (state == CertState::Expired)
    {
        return {IDS_STATUS_EXPIRED};
    }
    if (state == CertState::Valid)
    {
        return {IDS_STATUS_VALID};
    }
    if (state != CertState::Expiring)
    {
        return {IDS_STATUS_UNKNOWN};
    }
    const LONG days = DaysBetween(now, validTo.value_or(now));
    return days == 0 ? CertificateStatus{IDS_STATUS_EXPIRES_TODAY} : CertificateStatus{IDS_STATUS_EXPIRES_IN, days};
}
