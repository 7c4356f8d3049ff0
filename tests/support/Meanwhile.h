// For tests that call something modal in their own process.
#pragma once

#include "toolkit/Win32.h"

#include <functional>

// Plays the user once, from inside the first message loop of this thread that finds the condition true.
class Meanwhile
{
public:
    Meanwhile(std::function<bool()> condition, std::function<void()> user);
    Meanwhile(const Meanwhile&) = delete;
    Meanwhile& operator=(const Meanwhile&) = delete;
    // Fails the test when the user never got a turn.
    ~Meanwhile();

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD);

    std::function<bool()> m_condition;
    std::function<void()> m_user;
    UINT_PTR m_timer;
};

// The window of the stand-in import wizard, or null.
[[nodiscard]] HWND ImportWizardWindow();
// Waits for that window, presses one of its buttons, and sees it close.
void AnswerImportWizard(int answer);
