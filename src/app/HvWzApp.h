#pragma once

#include "toolkit/WinApp.h"

// What the suite's wizards have in common: only one of them runs at a time, and they all show the suite's logo.
class CHvWzApp : public CWinApp
{
protected:
    // The title's string id says which of the wizards this is.
    explicit CHvWzApp(UINT titleId) : m_titleId(titleId) {}

    void InitInstance() override;
    void ExitInstance() noexcept override { m_runningEvent.Reset(); }

    // True when this wizard may run. Otherwise the user has been told, or has been shown the one that runs.
    [[nodiscard]] bool CheckRunningInstances(bool modal);

    // False when the header bitmap or the logo is missing.
    [[nodiscard]] bool LoadSheetBitmaps();
    [[nodiscard]] HBITMAP GetLogo() const { return m_logo.Get(); }

private:
    void Refuse(UINT messageId, UINT otherTitleId = 0);

    UINT m_titleId;
    UniqueHandle m_runningEvent;
    DWORD m_runningEventError = ERROR_SUCCESS;
    UniqueBitmap m_logo;
};
