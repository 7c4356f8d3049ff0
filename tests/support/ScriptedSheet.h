#pragma once

#include "shell/CustPropPage.h"

#include <functional>

// A sheet in the test's own process, for stories that need a seam or a page's insides. It runs a script once it is up.
class ScriptedSheet : public CCustPropSheet
{
public:
    ScriptedSheet() : CCustPropSheet(L"Test", nullptr) {}
    using CCustPropSheet::AddPage;

    void Run(std::function<void()> script);
    // A PSBTN_ value. Answers the page that is shown then.
    WizardPageId Press(int button);
    [[nodiscard]] CCustPropPage& Page() const { return *static_cast<CCustPropPage*>(GetActivePage()); }

    void ShowHelp(DWORD) override {}

    CData data;

protected:
    UINT GetIconId() const override { return 0; }
    UINT GetStepCaptionId(WizardPageId) const override { return 0; }
    std::vector<UINT> BuildStepList() const override { return {}; }
    void OnInitDialog() override { Post(WM_APP); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::function<void()> m_script;
};
