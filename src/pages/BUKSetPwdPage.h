#pragma once

#include "pages/NewSecretPage.h"

// The password of the user key: a new user's, or that of a user who gives up their device.
class CBUKSetPwdPage : public CNewSecretPage
{
public:
    CBUKSetPwdPage(const PageContext& context, WizardPageId id);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
};
