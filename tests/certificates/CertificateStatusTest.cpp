#include "certificates/CertificateStatus.h"
#include "com/CertificateValues.h"
#include "resource/Certificates.h"
#include "resource/Features.h"

#include <gtest/gtest.h>

TEST(CertificateStatus, FollowsTheProviderUnlessTheCertificateHasEnded)
{
    constexpr DATE kNow = 46'000.5;
    constexpr DATE kHour = 1.0 / 24;
    const std::optional<DATE> unread;
    const struct
    {
        DWORD state;
        std::optional<DATE> validTo;
        CertificateStatus status;
    } cases[] = {
        {CertState::Valid, kNow + 300, {IDS_STATUS_VALID}},
        {CertState::Valid, unread, {IDS_STATUS_VALID}},
        {CertState::Valid, kNow - kHour, {IDS_STATUS_EXPIRED}},
        {CertState::Expiring, kNow + 5 + kHour, {IDS_STATUS_EXPIRES_IN, 5}},
        {CertState::Expiring, kNow + kHour, {IDS_STATUS_EXPIRES_TODAY}},
        {CertState::Expiring, kNow - kHour, {IDS_STATUS_EXPIRED}},
        {CertState::Expiring, kNow - 3, {IDS_STATUS_EXPIRED}},
        {CertState::Expired, kNow + 300, {IDS_STATUS_EXPIRED}},
        {CertState::Unusable, kNow + 300, {IDS_STATUS_UNUSABLE}},
        {CertState::Unusable, kNow - 3, {IDS_STATUS_UNUSABLE}},
        {0, kNow + 300, {IDS_STATUS_UNKNOWN}},
        {7, unread, {IDS_STATUS_UNKNOWN}},
    };
    for (const auto& [state, validTo, status] : cases)
    {
        const CertificateStatus shown = StatusOf(state, kNow, validTo);
        EXPECT_EQ(shown, status) << "state " << state << ": text " << shown.textId << ", days " << shown.daysLeft;
    }
}
