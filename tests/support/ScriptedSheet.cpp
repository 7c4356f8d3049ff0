/*
 * Runs a test's script inside a modal sheet: DoModal blocks Run until the posted WM_APP has played
 * the script and destroyed the sheet.
 */
#include "tests/support/ScriptedSheet.h"

#include <gtest/gtest.h>

void ScriptedSheet::Run(std::function<void()> script)
{
    m_script = std::move(script);
    EXPECT_TRUE(DoModal());
    EXPECT_FALSE(m_script);
}

WizardPageId ScriptedSheet::Press(int button)
{
    Send(PSM_PRESSBUTTON, button);
    // Handles what the press has posted, so that the page asked for next is the current one.
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
    {
        DispatchMessageW(&message);
    }
    return Page().GetPageId();
}

LRESULT ScriptedSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP)
    {
        // The exchange empties the member, which is how Run knows that the script was started.
        EXPECT_NO_THROW(std::exchange(m_script, nullptr)());
        Destroy();
        return 0;
    }
    return CCustPropSheet::WindowProc(message, wParam, lParam);
}
