#include "pages/SecureDriveWork.h"

#include "pages/PsdUIThread.h"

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

void CreateSecureDrive(CData& data, const CWnd& page)
{
    // The user has just read that the drive cannot be made, and no certificate has been prepared for it.
    CPSDControl& component = data.GetPSDControl();
    if (component.HasError())
    {
        return;
    }

    try
    {
        component.PassPasswordToCSP(data.GetUserPassword());
        RunOperation(data, page.Handle());
    }
    catch (...)
    {
        data.SetPSDFailed(true);
        TryToTakePasswordBack(component);
        throw;
    }
    component.PassPasswordToCSP({});
}
