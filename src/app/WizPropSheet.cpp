#include "app/WizPropSheet.h"

#include "app/PageFactory.h"
#include "app/Steps.h"
#include "base/Files.h"
#include "resource/Pictures.h"

#include <htmlhelp.h>

CWizPropSheet::CWizPropSheet(std::wstring caption, HBITMAP watermark, CData& data, HMODULE textModule)
    : CCustPropSheet(std::move(caption), watermark), m_data(data)
{
    if (!data.HasErrors())
    {
        LoadHelpPath();
    }
    CreatePages(textModule);
}

void CWizPropSheet::LoadHelpPath()
{
    if (Variant path; m_data.GetPolicy(Setting::HvHelp, path))
    {
        m_helpFile = path.AsText().value_or(L"");
    }
}

void CWizPropSheet::CreatePages(HMODULE textModule)
{
    for (const WizardPageId id : m_data.CopyPageSequence())
    {
        if (auto page = CreatePage({*this, m_data, textModule}, id))
        {
            AddPage(std::move(page));
        }
    }
}

void CWizPropSheet::ShowHelp(DWORD topic)
{
    m_data.ShowHelp(nullptr, m_helpFile, HH_HELP_CONTEXT, topic, FolderOf(m_helpFile));
}

UINT CWizPropSheet::GetIconId() const
{
    return IDI_WIZARD;
}

UINT CWizPropSheet::GetStepCaptionId(WizardPageId id) const
{
    return StepCaptionOf(id, m_data.GetWizardMode());
}

void CWizPropSheet::OnFirstIdle()
{
    m_data.StartLoadingPasswordFilters();
}

std::vector<UINT> CWizPropSheet::BuildStepList() const
{
    return StepsOf(m_data.CopyPageSequence(), m_data.GetWizardMode());
}
