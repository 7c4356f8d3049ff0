#include "pages/FeatureSummary.h"

#include "base/CustString.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/UserKey.h"

namespace
{
using enum WizardFeature;

std::wstring LineIf(bool condition, const std::wstring& text)
{
    return condition ? text + kLineBreak : L"";
}

std::wstring DescribeAuthentication(const PlannedWork& plan)
{
    const bool isChosen = plan.selected.Has(EnhancedAuth);
    if (isChosen && plan.deviceModuleMissing)
    {
        return {};
    }
    if (!isChosen || !plan.newDevice)
    {
        return plan.synchronizes ? LoadText(IDS_WILL_SYNCHRONIZE) : L"";
    }
    if (plan.newDevice == DeviceType::None)
    {
        return plan.hasPassword ? L"" : LoadText(IDS_WILL_USE_PASSWORD);
    }
    return LoadText(plan.newDevice == DeviceType::SmartCard ? IDS_WILL_USE_SMART_CARD : IDS_WILL_USE_DEVICE);
}
} // namespace

WorkSummary Summarize(const PlannedWork& plan)
{
    const FeatureSet selected = plan.selected;
    const bool lacksModule = selected.Has(EnhancedAuth) && plan.deviceModuleMissing;
    return {
        .work = LineIf(selected.Has(SecureEmail) && plan.emailAvailable, LoadText(IDS_WILL_SET_UP_EMAIL)) +
                LineIf(plan.folderSkipped || selected.Has(EncryptedFolder),
                       LoadText(plan.folderSkipped ? IDS_WILL_SKIP_FOLDER : IDS_WILL_SET_UP_FOLDER)) +
                LineIf(selected.Has(SecureDrive) && !plan.driveComponentFailed, plan.driveText) +
                LineIf(plan.updatesDrives,
                       LoadText(plan.drivesCatchUp ? IDS_WILL_CATCH_UP_DRIVES : IDS_WILL_UPDATE_DRIVES)) +
                LineIf(!plan.drivesLeft.empty(), FormatText(IDS_WILL_FINISH_LEFT_DRIVES, plan.drivesLeft)) +
                LineIf(selected.Has(OwnCertificate), LoadText(IDS_WILL_SET_CERTIFICATE)) + DescribeAuthentication(plan),
        .problems = LineIf(selected.Has(SecureDrive) && plan.driveComponentFailed, plan.driveText) +
                    (lacksModule ? L"- " + LoadText(IDS_DEVICE_MODULE_MISSING) : L""),
    };
}
