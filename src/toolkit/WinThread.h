#pragma once

#include "toolkit/Handles.h"

#include <functional>

// A thread with a message loop: InitInstance, then the loop until WM_QUIT, then ExitInstance.
// The thread uses its object, so the destructor of a derived class calls Stop.
class CWinThread
{
public:
    CWinThread() = default;
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    virtual ~CWinThread() { Stop(); }

    // Returns once the thread can be posted to. False, with the last error set, when it could not be started.
    [[nodiscard]] bool CreateThread();
    void PostThreadMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Waits for the thread's end, and meanwhile keeps the calling thread's windows alive. Each queued message is
    // offered to `intercept`, and dispatched unless that answers true. A quit request is posted again afterwards.
    void PumpUntilEnded(const std::function<bool(const MSG&)>& intercept) const;

    // Tells the thread to quit and waits for it, answering only messages that are sent.
    void Stop() noexcept;

protected:
    // Both run on the thread. False, or an exception, ends it without a message loop.
    virtual bool InitInstance() = 0;
    virtual void ExitInstance() noexcept {}

private:
    static DWORD WINAPI Procedure(void* object) noexcept;
    // False when a message of one of the given kinds has come first.
    [[nodiscard]] bool WaitForEnd(DWORD wakeMask) const noexcept;

    UniqueHandle m_thread;
    UniqueHandle m_hasQueue;
    DWORD m_threadId = 0;
};
