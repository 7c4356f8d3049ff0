#pragma once

#include "shell/CustPropPage.h"

// Asks for a number of devices, and checks it. No run has this page, and nothing reads the number.
class CNumDevicesPage : public CCustPropPage
{
public:
    explicit CNumDevicesPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;

private:
    [[nodiscard]] bool ValidateCount() const;

    CWnd m_spin;
};
