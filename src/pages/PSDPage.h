#pragma once

#include "shell/CustPropPage.h"
#include "toolkit/AxHost.h"

// One page of the secure-drive component, which brings its contents, titles and help, and says where Next and Back
// lead.
class CPSDPage : public CCustPropPage
{
public:
    CPSDPage(const PageContext& context, WizardPageId id);

    // The topic in a text such as "ID:4711"; 0 when there is none.
    [[nodiscard]] static DWORD ParseHelpId(const std::wstring& text);

protected:
    void InitPage(bool first) override;
    void UpdateHelpId() override;
    void OnWizardBack() override;
    void OnWizardNext() override;

private:
    [[nodiscard]] CPSDControl& Component() const { return Data().GetPSDControl(); }
    void CreatePSDControl();
    // True when the user leaves the component's pages, which is for the base to do.
    [[nodiscard]] bool NavigateComponent(Direction direction);

    int m_number; // among the component's pages, from 1
    CAxHost m_host;
};
