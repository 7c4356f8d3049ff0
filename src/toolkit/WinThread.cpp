#include "toolkit/WinThread.h"

#include "toolkit/Errors.h"

#include <optional>

namespace
{
void Dispatch(const MSG& message)
{
    TranslateMessage(&message);
    DispatchMessageW(&message);
}
} // namespace

bool CWinThread::CreateThread()
{
    m_hasQueue.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (m_hasQueue)
    {
        m_thread.Reset(::CreateThread(nullptr, 0, Procedure, this, 0, &m_threadId));
    }
    return m_thread && WaitForSingleObject(m_hasQueue.Get(), INFINITE) == WAIT_OBJECT_0;
}

DWORD WINAPI CWinThread::Procedure(void* object) noexcept
{
    auto* self = static_cast<CWinThread*>(object);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // a thread gets its queue when it first looks at it
    SetEvent(self->m_hasQueue.Get());

    const HRESULT result = ResultOf([&] {
        const bool runs = self->InitInstance();
        while (runs && GetMessageW(&message, nullptr, 0, 0) > 0)
        {
            Dispatch(message);
        }
    });
    self->ExitInstance();
    return result;
}

void CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (m_thread)
    {
        ::PostThreadMessageW(m_threadId, message, wParam, lParam);
    }
}

bool CWinThread::WaitForEnd(DWORD wakeMask) const noexcept
{
    const HANDLE thread = m_thread.Get();
    return !thread || MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, wakeMask) != WAIT_OBJECT_0 + 1;
}

void CWinThread::PumpUntilEnded(const std::function<bool(const MSG&)>& intercept) const
{
    std::optional<int> exitCode;
    const ScopeExit passOn([&] {
        if (exitCode)
        {
            PostQuitMessage(*exitCode);
        }
    });
    do
    {
        for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
        {
            if (message.message == WM_QUIT)
            {
                exitCode = static_cast<int>(message.wParam);
            }
            if (!intercept(message))
            {
                Dispatch(message);
            }
        }
    } while (!WaitForEnd(QS_ALLINPUT));
}

void CWinThread::Stop() noexcept
{
    PostThreadMessage(WM_QUIT);
    while (!WaitForEnd(QS_SENDMESSAGE))
    {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    m_thread.Reset();
}
