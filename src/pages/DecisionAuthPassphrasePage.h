#pragma once

#include "shell/CustPropPage.h"

// Asks a user who has a device whether they identify themselves with it or with their backup passphrase.
class CDecisionAuthPassphrasePage : public CCustPropPage
{
public:
    CDecisionAuthPassphrasePage(const PageContext& context, WizardPageId id);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;

private:
    [[nodiscard]] bool CanUseDevice() const;
};
