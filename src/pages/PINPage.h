#pragma once

#include "pages/DevicePage.h"
#include "shell/PwdEdit.h"

// Asks for the PIN of a smart card and, on Next, has the card check it.
class CPINPage : public CDevicePage
{
public:
    CPINPage(const PageContext& context, WizardPageId id);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    void OnRemovedWhileShown() override;
    CHvError GetRemovalError() const override;

private:
    [[nodiscard]] bool ValidatePin();
    [[nodiscard]] bool RunDeviceOperation(const SecretString& pin);
    [[nodiscard]] std::wstring DescribeWrongPin(DWORD attemptsLeft) const;

    CPwdEdit m_pin;
};
