/*
 * Runs the wizard from start to end: it loads two resource modules, checks for other running
 * wizards, prepares the data and shows the sheet modally. Each step before the sheet can end the
 * run early by a plain return, after which ExitInstance still has to cope with whatever was set
 * up.
 */
#include "app/KelvimarApp.h"

#include "app/WizPropSheet.h"
#include "base/CustString.h"
#include "base/LanguageModules.h"
#include "resource/Common.h"
#include "resource/Program.h"
#include "toolkit/Resources.h"

namespace
{
bool LoadOrTell(const wchar_t* valueName, UniqueModule& module)
{
    const bool loaded = LoadResourceDll(valueName, module) == 0;
    if (!loaded)
    {
        ShowMessageBox(nullptr, FormatText(IDS_MODULE_NOT_FOUND, valueName), LoadText(IDS_PROGRAM_TITLE), MB_ICONERROR);
    }
    return loaded;
}
} // namespace

CKelvimarApp::CKelvimarApp() : CHvWzApp(IDS_WIZARD_TITLE) {}

void CKelvimarApp::InitInstance()
{
    constexpr DWORD kPendingDelayMilliseconds = 60000;
    SetApplicationTitle(LoadText(IDS_PROGRAM_TITLE));
    InitOle(kPendingDelayMilliseconds);
    CHvWzApp::InitInstance();
    InitControls();
    RunWizard();
}

void CKelvimarApp::RunWizard()
{
    if (!LoadOrTell(kPlatformTextModuleValue, m_textModule) ||
        !LoadOrTell(kUserInterfaceModuleValue, m_userInterfaceModule))
    {
        return;
    }
    // The messages of CheckRunningInstances and the bitmaps are looked up in this module, so it
    // has to be set before them.
    SetResourceModule(m_userInterfaceModule.Get());

    const CCmdLine commandLine;
    if (!CheckRunningInstances(commandLine.HasSwitch(kSwitchModal)))
    {
        return;
    }
    // While this exists, the notification area does not ask the user to start the wizard.
    m_noBalloonEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, L"Global\\EVENT/MRV/HvNoBalloon"));
    if (!LoadSheetBitmaps())
    {
        return;
    }

    m_data.Init(commandLine, m_textModule.Get());
    CWizPropSheet sheet(LoadText(IDS_WIZARD_TITLE), GetLogo(), m_data, m_textModule.Get());
    ThrowLastErrorIf(!sheet.DoModal());
}

void CKelvimarApp::ExitInstance() noexcept
{
    // The module itself is released later, with the object's members, so the setting must be
    // cleared first.
    SetResourceModule(nullptr);
    m_noBalloonEvent.Reset();
    CHvWzApp::ExitInstance();
}
