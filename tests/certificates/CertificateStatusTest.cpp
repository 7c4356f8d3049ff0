#include "certificates/CertificateStatus.h"
#include "com/CertificateValues.h"
#include "platform/provider/CertificateValidity.h"
#include "resource/Certificates.h"
#include "resource/Features.h"

#include <gtest/gtest.h>

TEST(CertificateStatus, FollowsTheProviderUnlessTheDatesSayOtherwise)
{
    constexpr DATE kNow = 46'000.5;
    constexpr DATE kHour = 1.0 / 24;
    constexpr DATE kSecond = kHour / 3600;
    constexpr DATE kBegun = kNow - 30;
    const std::optional<CertificateDates> unread;
    const struct
    {
        DWORD state;
        std::optional<CertificateDates> dates;
        CertificateStatus status;
    } cases[] = {
        {CertState::Valid, CertificateDates{kBegun, kNow + 300}, {IDS_STATUS_VALID}},
        {CertState::Valid, unread, {IDS_STATUS_UNUSABLE}},
        {CertState::Valid, CertificateDates{kBegun, kNow - kHour}, {IDS_STATUS_EXPIRED}},
        {CertState::Valid, CertificateDates{kNow + kHour, kNow + 300}, {IDS_STATUS_EXPIRED}},
        {CertState::Valid, CertificateDates{kNow, kNow}, {IDS_STATUS_VALID}},
        {CertState::Valid, CertificateDates{kNow + kSecond, kNow + 300}, {IDS_STATUS_EXPIRED}},
        {CertState::Expiring, CertificateDates{kBegun, kNow + 5 + kHour}, {IDS_STATUS_EXPIRES_IN, 5}},
        {CertState::Expiring, CertificateDates{kBegun, kNow + kHour}, {IDS_STATUS_EXPIRES_TODAY}},
        {CertState::Expiring, CertificateDates{kBegun, kNow - kHour}, {IDS_STATUS_EXPIRED}},
        {CertState::Expiring, CertificateDates{kBegun, kNow - 3}, {IDS_STATUS_EXPIRED}},
        {CertState::Expiring, CertificateDates{kNow + 1, kNow + 5}, {IDS_STATUS_EXPIRED}},
        {CertState::Expired, CertificateDates{kBegun, kNow + 300}, {IDS_STATUS_EXPIRED}},
        {CertState::Unusable, CertificateDates{kBegun, kNow + 300}, {IDS_STATUS_UNUSABLE}},
        {CertState::Unusable, CertificateDates{kBegun, kNow - 3}, {IDS_STATUS_UNUSABLE}},
        {0, CertificateDates{kBegun, kNow + 300}, {IDS_STATUS_UNKNOWN}},
        {0, CertificateDates{kBegun, kNow - 3}, {IDS_STATUS_EXPIRED}},
        {7, unread, {IDS_STATUS_UNUSABLE}},
    };
    for (const auto& [state, dates, status] : cases)
    {
        const std::optional<DATE> validTo = dates ? std::optional(dates->to) : std::nullopt;
        const CertificateStatus shown = StatusOf(JudgedState(state, dates, kNow), kNow, validTo);
        EXPECT_EQ(shown, status) << "state " << state << ": text " << shown.textId << ", days " << shown.daysLeft;
    }
}
