#include "toolkit/WinApp.h"

#include "toolkit/ComObject.h"
#include "toolkit/Resources.h"
#include "toolkit/Text.h"
#include "toolkit/Wnd.h"

namespace
{
class CQuietMessageFilter : public ComObject<IMessageFilter>
{
public:
    explicit CQuietMessageFilter(DWORD pendingDelay) : m_pendingDelay(pendingDelay) {}

    STDMETHODIMP_(DWORD) HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) noexcept override
    {
        return SERVERCALL_ISHANDLED;
    }

    STDMETHODIMP_(DWORD) RetryRejectedCall(HTASK, DWORD, DWORD rejection) noexcept override
    {
        constexpr DWORD kRetryAfterMilliseconds = 100;
        constexpr DWORD kGiveUp = 0xFFFFFFFF;
        return rejection == SERVERCALL_RETRYLATER ? kRetryAfterMilliseconds : kGiveUp;
    }

    STDMETHODIMP_(DWORD) MessagePending(HTASK, DWORD elapsed, DWORD) noexcept override
    {
        if (elapsed > m_pendingDelay)
        {
            DropPendingInput();
        }
        return PENDINGMSG_WAITDEFPROCESS;
    }

private:
    DWORD m_pendingDelay;
};
} // namespace

CWinApp::~CWinApp()
{
    if (m_apartment)
    {
        CoRegisterMessageFilter(nullptr, nullptr);
    }
}

int CWinApp::Run() noexcept
{
    const HRESULT result = ResultOf([this] { InitInstance(); });
    ExitInstance();
    if (FAILED(result))
    {
        ShowMessageBox(nullptr, FindMessage(result).value_or(Format(L"0x%08X", result)), {}, MB_ICONERROR);
    }
    return result;
}

void CWinApp::InitOle(DWORD pendingDelay)
{
    // A failure shows itself, with its reason, when the first object is asked for.
    m_apartment.emplace();
    CoRegisterMessageFilter(MakeCom<CQuietMessageFilter>(pendingDelay).Get(), nullptr);
}

void CWinApp::InitControls()
{
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    m_richEdit = LoadSystemModule(L"riched20.dll");
}
