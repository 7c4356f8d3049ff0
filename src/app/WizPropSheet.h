#pragma once

#include "platform/data/Data.h"
#include "shell/CustPropSheet.h"

// The wizard's sheet, with the pages of the run that the data object has planned.
class CWizPropSheet final : public CCustPropSheet
{
public:
    CWizPropSheet(std::wstring caption, HBITMAP watermark, CData& data, HMODULE textModule);

    void ShowHelp(DWORD topic) override;

protected:
    UINT GetIconId() const override;
    UINT GetStepCaptionId(WizardPageId id) const override;
    std::vector<UINT> BuildStepList() const override;
    void OnFirstIdle() override;

private:
    void LoadHelpPath();
    void CreatePages(HMODULE textModule);

    CData& m_data;
};
