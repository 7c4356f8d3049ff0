#pragma once

#include "platform/components/PSDControl.h"
#include "toolkit/Com.h"
#include "toolkit/WinThread.h"

// Runs the secure-drive component's operation in an apartment of its own, and posts its owner one of two messages.
// It then serves that apartment until it is told to quit.
class CPsdUIThread final : public CWinThread
{
public:
    static constexpr UINT kReturned = WM_USER + 102; // whether it succeeded is for the component's client to say
    static constexpr UINT kFailed = WM_USER + 103;   // it did not run to its end; wParam: why

    CPsdUIThread(HWND owner, CPSDControl& component) : m_owner(owner), m_component(component) {}
    ~CPsdUIThread() override { Stop(); }

    [[nodiscard]] static bool IsNews(UINT message) { return message == kReturned || message == kFailed; }
    // The owner's answer to either message, in whichever loop that came: the thread is told to quit.
    void TakeNews(HRESULT result)
    {
        m_news = result;
        PostThreadMessage(WM_QUIT);
    }
    // None when the owner has not been told.
    [[nodiscard]] std::optional<HRESULT> GetNews() const { return m_news; }

private:
    bool InitInstance() override;
    void ExitInstance() noexcept override { m_apartment.reset(); }

    HWND m_owner;
    CPSDControl& m_component;
    std::optional<Apartment> m_apartment;
    std::optional<HRESULT> m_news; // read and written by the owner's thread only
};
