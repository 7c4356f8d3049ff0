/*
 * Keeps the suite's wizards from running side by side by means of named events. InitInstance finds
 * the wizard's table row by its title id, creates the event and keeps the resulting error code.
 * CheckRunningInstances relies on that code and then probes the events of the other wizards, so it
 * has to come second. A wizard that is turned away closes its event handle first, so that it does
 * not block others.
 */
#include "app/HvWzApp.h"

#include "base/CustLogo.h"
#include "base/CustString.h"
#include "base/Display.h"
#include "resource/Common.h"
#include "resource/Pictures.h"
#include "resource/StartUp.h"
#include "toolkit/Resources.h"
#include "toolkit/Wnd.h"

#include <algorithm>

namespace
{
struct Wizard
{
    UINT titleId;
    const wchar_t* runningEvent; // exists while the wizard runs
};

// A name with the Global prefix is visible in every session of the machine, one without it only in
// its own session.
constexpr Wizard kWizards[] = {
    {IDS_WIZARD_TITLE, L"EVENT/MRV/KelvimarRunning/"},
    {IDS_MIGRATION_WIZARD, L"EVENT/MRV/TamsorilRunning/"},
    {IDS_BACKUP_WIZARD, L"EVENT/MRV/BrisquelRunning/"},
    {IDS_PLATFORM_WIZARD, L"Global\\EVENT/MRV/DravonelRunning/"},
    {IDS_PASSWORD_RESET_WIZARD, L"EVENT/MRV/QuillmarshRunning/"},
    {IDS_INITIALIZATION_WIZARD, L"EVENT/MRV/OstrevanRunning/"},
};

void BringRunningWizardToFront()
{
    if (const HWND sheet = FindWindowWithProperty(GetProgramName()))
    {
        if (IsIconic(sheet))
        {
            ShowWindow(sheet, SW_RESTORE);
        }
        SetForegroundWindow(sheet);
        // If a message box is open over the sheet, it has to get the focus; if none is, this names
        // the sheet itself again.
        SetForegroundWindow(GetLastActivePopup(sheet));
    }
}
} // namespace

void CHvWzApp::InitInstance()
{
    const Wizard* self = std::ranges::find(kWizards, m_titleId, &Wizard::titleId);
    ThrowIfFailed(self != std::end(kWizards) ? S_OK : E_INVALIDARG);
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, self->runningEvent);
    // Read at once, before Reset or another call can overwrite it. ERROR_ALREADY_EXISTS comes
    // together with a valid handle.
    m_runningEventError = GetLastError();
    m_runningEvent.Reset(event);
    InitCustomization();
}

bool CHvWzApp::CheckRunningInstances(bool modal)
{
    if (m_runningEventError == ERROR_ACCESS_DENIED)
    {
        Refuse(IDS_RUNS_UNDER_OTHER_ACCOUNT);
        return false;
    }
    if (m_runningEventError == ERROR_ALREADY_EXISTS)
    {
        m_runningEvent.Reset();
        modal ? Refuse(IDS_ALREADY_RUNNING) : BringRunningWizardToFront();
        return false;
    }

    // This wizard's own event exists by now, so two that start together may both be refused.
    const Wizard* sibling = std::ranges::find_if(kWizards, [this](const Wizard& wizard) {
        return wizard.titleId != m_titleId && UniqueHandle(OpenEventW(SYNCHRONIZE, FALSE, wizard.runningEvent));
    });
    if (sibling != std::end(kWizards))
    {
        Refuse(IDS_SIBLING_RUNNING, sibling->titleId);
        return false;
    }
    return true;
}

void CHvWzApp::Refuse(UINT messageId, UINT otherTitleId)
{
    // The message must not keep the other wizards from starting.
    m_runningEvent.Reset();
    const std::wstring title = LoadText(m_titleId);
    ShowMessageBox(nullptr, FormatText(messageId, title, LoadText(otherTitleId)), title, MB_ICONERROR);
}

bool CHvWzApp::LoadSheetBitmaps()
{
    const UINT headerId = HasAtLeast256Colors() ? IDB_STEPS_1 : IDB_STEPS_1_LOW;
    return FindResourceW(GetResourceModule(), MAKEINTRESOURCEW(headerId), RT_BITMAP) &&
           CCustLogo::LoadLogo(m_logo, LogoKind::Watermark, {}, true);
}
