/*
 * Lets a test act as the user while a modal call blocks its thread. The timer belongs to no
 * window, so whatever message loop the thread runs dispatches it, and OnTimer finds its object by
 * the timer's id in a shared map.
 */
#include "tests/support/Meanwhile.h"

#include "standins/common/ImportWizard.h"
#include "tests/support/Desktop.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
std::map<UINT_PTR, Meanwhile*> g_waiting;
}

Meanwhile::Meanwhile(std::function<bool()> condition, std::function<void()> user)
    : m_condition(std::move(condition)), m_user(std::move(user)),
      m_timer(SetTimer(nullptr, 0, USER_TIMER_MINIMUM, OnTimer))
{
    g_waiting[m_timer] = this;
}

Meanwhile::~Meanwhile()
{
    KillTimer(nullptr, m_timer);
    // OnTimer removes the entry when it plays the user, so one that is still here was never
    // played.
    EXPECT_EQ(g_waiting.erase(m_timer), 0U) << "the user never got a turn";
}

void CALLBACK Meanwhile::OnTimer(HWND, UINT, UINT_PTR timer, DWORD)
{
    const auto found = g_waiting.find(timer);
    if (found == g_waiting.end() || !found->second->m_condition())
    {
        return;
    }
    const Meanwhile& self = *found->second;
    // Removed before the user acts: the action may run a message loop itself, and the next tick
    // would start it again.
    g_waiting.erase(found);
    try
    {
        self.m_user();
    }
    catch (const std::exception& error)
    {
        ADD_FAILURE() << error.what();
    }
}

HWND ImportWizardWindow()
{
    const HWND window = FindWindowW(nullptr, kImportWizardTitle);
    return IsWindowVisible(window) ? window : nullptr;
}

void AnswerImportWizard(int answer)
{
    HWND window = nullptr;
    WaitUntil([&] { return (window = ImportWizardWindow()) != nullptr; }, L"the import wizard");
    PostClick(GetDlgItem(window, answer));
    WaitUntil([=] { return !IsWindow(window); }, L"the import wizard to close");
}
