// The steps that make a secure drive, and that bring the existing ones over to a new certificate.
#include "pages/ConfirmFeaturePage.h"

#include "pages/PsdUIThread.h"
#include "platform/components/PSDHelper.h"
#include "resource/Finish.h"

#include <tuple>

namespace
{
bool IsCloseRequest(const MSG& message)
{
    constexpr WPARAM kCommandBits = 0xFFF0;
    return message.message == WM_CLOSE ||
           (message.message == WM_SYSCOMMAND && (message.wParam & kCommandBits) == SC_CLOSE);
}

// For where a failure must not interrupt: a later attempt tells of it, or another failure is being told already.
void TryToTakePasswordBack(CPSDControl& component)
{
    std::ignore = ResultOf([&] { component.PassPasswordToCSP({}); });
}

// This thread's windows stay alive meanwhile. A request to quit or to close is passed on afterwards.
void RunOperation(CData& data, HWND owner)
{
    CPSDControl& component = data.GetPSDControl();
    CPsdUIThread thread(owner, component);
    ThrowLastErrorIf(!thread.CreateThread());

    HRESULT result = S_OK;
    std::optional<MSG> closeRequest;
    thread.PumpUntilEnded([&](const MSG& message) {
        if (message.hwnd == owner &&
            (message.message == CPsdUIThread::kReturned || message.message == CPsdUIThread::kFailed))
        {
            result = static_cast<HRESULT>(message.wParam);
            thread.PostThreadMessage(WM_QUIT);
            return true;
        }
        // The process may be ended before the operation is.
        if (message.message == WM_QUIT || message.message == WM_QUERYENDSESSION || IsCloseRequest(message))
        {
            TryToTakePasswordBack(component);
        }
        closeRequest = IsCloseRequest(message) ? message : closeRequest;
        return IsCloseRequest(message);
    });

    if (closeRequest)
    {
        PostMessageW(closeRequest->hwnd, closeRequest->message, closeRequest->wParam, closeRequest->lParam);
    }
    if (FAILED(result))
    {
        data.SetPSDFailed(true);
        data.AddError({result, ErrorSourceProvider});
    }
}
} // namespace

// The outcome is the component's error flag, and the other features are set up whatever it is.
bool CConfirmFeaturePage::CreateSecureDrive()
{
    // With the flag set, the user has just read that the drive cannot be made, and no certificate is ready for it.
    CPSDControl& component = Data().GetPSDControl();
    if (!IsChosen(WizardFeature::SecureDrive) || component.HasError())
    {
        return true;
    }

    try
    {
        component.PassPasswordToCSP(Data().GetCommittedPassword());
        RunOperation(Data(), Handle());
    }
    catch (...)
    {
        Data().SetPSDFailed(true);
        TryToTakePasswordBack(component);
        throw;
    }
    component.PassPasswordToCSP({});
    return true;
}

bool CConfirmFeaturePage::UpdateExistingDrives()
{
    const std::vector<std::wstring> drives = GetDrivesToUpdate();
    m_drivesRefused = !drives.empty() && !CPSDHelper(Data()).CheckExistingItems(Handle());
    if (m_drivesRefused)
    {
        return false;
    }
    for (const std::wstring& drive : drives)
    {
        // Told at once: a queued error could take back the certificate that the drives before this one now need.
        if (HRESULT result = E_FAIL; !Data().SetPSDPassword(drive, &result, false))
        {
            ShowMessage(LoadText(IDS_FEATURE_FAILED) + kLineBreak + LoadText(IDS_FAILED_SECURE_DRIVE) + L' ' + drive +
                            kLineBreak + LoadText(IDS_FAILURE_REASON) +
                            CHvError(result, ErrorSourceProvider).GetErrorText(),
                        SeverityWarning);
        }
    }
    return true;
}
