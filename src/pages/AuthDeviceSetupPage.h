#pragma once

#include "pages/AuthDevSetupListCtrl.h"
#include "shell/CustPropPage.h"

// Where the user chooses between the password and a device. It only switches on the pages that the choice needs.
class CAuthDeviceSetupPage : public CCustPropPage
{
public:
    CAuthDeviceSetupPage(const PageContext& context, WizardPageId id);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    void OnWizardBack() override;

private:
    void FillList();
    [[nodiscard]] NextResult PrepareChange(DeviceType chosen);
    [[nodiscard]] bool HasOtherWork() const;

    CAuthDevSetupListCtrl m_list;
};
