#include "pages/PINPage.h"

#include "platform/components/EAProvider.h"
#include "resource/Devices.h"
#include "resource/PlatformTexts.h"

namespace
{
constexpr UINT WM_DEVICE_EVENT = WM_USER + 101;

UINT IntroductionOf(WizardPageId id)
{
    switch (id)
    {
    case WizardPageId::NewDevicePin:
    case WizardPageId::BackupPin:
        return IDS_PIN_TO_ENROLL;
    case WizardPageId::ResetPin:
        return IDS_PIN_TO_ENABLE_RESET;
    case WizardPageId::SyncPin:
        return IDS_PIN_TO_SYNCHRONIZE;
    default:
        return IDS_PIN_TO_IDENTIFY;
    }
}
} // namespace

CPINPage::CPINPage(const PageContext& context, WizardPageId id)
    : CDevicePage(context, id, {IDD_PIN, IDS_PIN_TITLE, IDS_PIN_SUBTITLE, IDH_USE_DEVICE}, WM_DEVICE_EVENT),
      m_pin(context.textModule)
{
}

void CPINPage::InitPage(bool first)
{
    if (first)
    {
        m_pin.AttachItem(*this, IDC_PIN);
        m_pin.SetPolicy(*this, Data());
        SetControlText(IDC_PIN_INTRO, IntroductionOf(GetPageId()));
    }
    else if (Sheet().GetDirection() == Direction::Next)
    {
        // The pages before this one may have chosen another device meanwhile.
        DropModule();
    }
}

NextResult CPINPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    if (!ValidatePin())
    {
        FocusItem(IDC_PIN);
        return NextResult::Stay;
    }
    return Data().HasErrors() ? GoToLastPage(true) : HandOverModule();
}

bool CPINPage::ValidatePin()
{
    const SecretString pin = m_pin.GetSecret();
    if (pin.IsEmpty())
    {
        ShowMessage(LoadText(IDS_PIN_MISSING));
        return false;
    }
    return RunDeviceOperation(pin);
}

bool CPINPage::RunDeviceOperation(const SecretString& pin)
{
    DWORD attemptsLeft = 0;
    bool refused = false;
    const HRESULT result = ResultOf(
        [&] {
            // The module may keep this thread's windows alive while it talks to the card.
            const auto busy = SetBusy();
            const bool wasOpen = Module() && Module()->HasRun();
            const CEAProvider& module = StartModule(LoadText(IDS_INSERT_SMART_CARD, TextModule()), Handle());
            if (!wasOpen)
            {
                WatchForRemoval();
            }
            const HRESULT answer = module.Authenticate(pin, attemptsLeft);
            refused = answer == kNotAuthenticated;
            return answer;
        },
        E_FAIL);
    if (result == S_OK)
    {
        return true;
    }

    StopModule();
    if (refused)
    {
        ShowMessage(DescribeWrongPin(attemptsLeft), SeverityError);
    }
    else
    {
        ShowFailure(FAILED(result) ? result : E_FAIL);
    }
    m_pin.Clear();
    return false;
}

std::wstring CPINPage::DescribeWrongPin(DWORD attemptsLeft) const
{
    const UINT text = attemptsLeft == 0   ? IDS_SMART_CARD_LOCKED
                      : attemptsLeft == 1 ? IDS_WRONG_PIN_LAST_ATTEMPT
                                          : IDS_WRONG_PIN;
    return Format(LoadText(text, TextModule()), attemptsLeft);
}

void CPINPage::OnRemovedWhileShown()
{
    ShowMessage(LoadText(IDS_INSERT_SMART_CARD, TextModule()), SeverityError);
}

CHvError CPINPage::GetRemovalError() const
{
    return {LoadText(IDS_SMART_CARD_REMOVED, TextModule()), ErrorSourceWizard};
}
