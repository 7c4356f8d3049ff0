#pragma once

#include "pages/VerifySecretPage.h"

// Asks for the password of the user key.
class CBUKVerifyPwdPage : public CVerifySecretPage
{
public:
    explicit CBUKVerifyPwdPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
};
