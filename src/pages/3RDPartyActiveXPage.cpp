/*
 * Hosts a control supplied by a device module and waits for the module to report a result. Each
 * later InitPage drops the old module, attaches the new control and starts the wait, whose
 * callback posts messages that WindowProc turns into progress. That progress decides whether Next
 * is enabled and whether OnNext hands the module over.
 */
#include "pages/3RDPartyActiveXPage.h"

#include "platform/components/EAProvider.h"
#include "resource/DeviceChoice.h"
#include "resource/Devices.h"

namespace
{
constexpr UINT WM_MODULE_EVENT = WM_USER + 102;
constexpr UINT WM_WAIT_FAILED = WM_USER + 103; // wParam: the failure
constexpr UINT WM_WAIT_SATISFIED = WM_USER + 104;

UINT SubtitleOf(WizardPageId id)
{
    switch (id)
    {
    case WizardPageId::NewDeviceEnrollment:
    case WizardPageId::BackupEnrollment:
        return IDS_DEVICE_TO_ENROLL;
    case WizardPageId::ResetEnrollment:
        return IDS_DEVICE_TO_ENABLE_RESET;
    case WizardPageId::SyncEnrollment:
        return IDS_SYNCHRONIZE_SUBTITLE;
    default:
        return IDS_DEVICE_TO_IDENTIFY;
    }
}
} // namespace

C3RDPartyActiveXPage::C3RDPartyActiveXPage(const PageContext& context, WizardPageId id)
    : CDevicePage(context, id, {IDD_DEVICE_CONTROL, IDS_DEVICE_CONTROL_TITLE, SubtitleOf(id), IDH_USE_DEVICE},
                  WM_MODULE_EVENT)
{
}

void C3RDPartyActiveXPage::InitPage(bool first)
{
    if (first)
    {
        ThrowLastErrorIf(!m_host.Create(*this));
    }
    else
    {
        StartAfresh();
    }
}

void C3RDPartyActiveXPage::StartAfresh()
{
    // The wait is stopped and the control released before the module they came from is dropped.
    Abandon();
    DropModule();
    if (const HRESULT result = ResultOf([this] { ShowControl(); }, E_FAIL); FAILED(result))
    {
        // Start-up may have failed after the module was started or the control attached, so both
        // are cleared away and Next stays off.
        Abandon();
        ShowFailure(result);
    }
}

void C3RDPartyActiveXPage::ShowControl()
{
    const CEAProvider& module = StartModule({}, m_host.Handle());
    if (module.SupportsNotify())
    {
        WatchForRemoval();
    }
    ComPtr<IUnknown> control;
    ThrowIfFailed(module.GetControl(control));
    ThrowIfFailed(m_host.AttachControl(control));
    StartWait();
}

void C3RDPartyActiveXPage::StartWait()
{
    SetProgress(Progress::Waiting);
    // A user who cancelled in the module's control is given nothing to go on with.
    Module()->Wait([failed = MakePoster(WM_WAIT_FAILED), satisfied = MakePoster(WM_WAIT_SATISFIED)](HRESULT result) {
        // Success codes other than S_OK count as failures: S_FALSE is posted as one and ends in
        // Progress::Failed.
        if (result == S_OK)
        {
            satisfied(0);
        }
        else if (result != kCancelled)
        {
            failed(result);
        }
    });
}

void C3RDPartyActiveXPage::Abandon()
{
    SetProgress(Progress::Stopped);
    StopModule();
    m_host.ReleaseControl();
}

LRESULT C3RDPartyActiveXPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_WAIT_FAILED && message != WM_WAIT_SATISFIED)
    {
        return CDevicePage::WindowProc(message, wParam, lParam);
    }
    // A result may still be queued after its run was abandoned or the user has left. Acting on it
    // would change the wizard buttons under another page or credit the new run with an old result.
    if (IsFromPresentRun(lParam) && Sheet().GetActivePage() == this)
    {
        OnWaitResult(message == WM_WAIT_SATISFIED ? S_OK : static_cast<HRESULT>(wParam));
    }
    return 0;
}

void C3RDPartyActiveXPage::OnWaitResult(HRESULT result)
{
    SetProgress(result == S_OK ? Progress::Satisfied : Progress::Failed);
}

// After a failure, Next is the way to try again.
void C3RDPartyActiveXPage::SetProgress(Progress progress)
{
    m_progress = progress;
    const bool hasResult = progress == Progress::Satisfied || progress == Progress::Failed;
    Sheet().SetWizardButtons(hasResult ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

NextResult C3RDPartyActiveXPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    if (m_progress == Progress::Failed)
    {
        // This sets the progress back to Waiting, so the line below returns Stay and Next is
        // disabled until a new result arrives.
        StartWait();
    }
    return m_progress == Progress::Satisfied ? HandOverModule() : NextResult::Stay;
}

void C3RDPartyActiveXPage::OnWizardBack()
{
    // Only a running wait is abandoned here; a finished one is cleared by the next InitPage.
    if (m_progress == Progress::Waiting)
    {
        Abandon();
    }
    CDevicePage::OnWizardBack();
}

void C3RDPartyActiveXPage::OnRemovedWhileShown()
{
    // Leaves only Back enabled, so the removed device can't be handed over.
    Abandon();
    ShowMessage(LoadText(IDS_RECONNECT_DEVICE), SeverityError);
}

CHvError C3RDPartyActiveXPage::GetRemovalError() const
{
    return {LoadText(IDS_DEVICE_REMOVED), ErrorSourceProvider};
}
