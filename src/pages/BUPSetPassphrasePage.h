#pragma once

#include "pages/NewSecretPage.h"

// The backup passphrase of a new user, which stands in for their device when that is not at hand.
class CBUPSetPassphrasePage : public CNewSecretPage
{
public:
    CBUPSetPassphrasePage(const PageContext& context, WizardPageId id);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
};
