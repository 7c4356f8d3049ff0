#pragma once

#include "pages/NewSecretPage.h"
#include "pages/SecretProof.h"

// A page on which the user proves the secret that they have, and chooses one of the other kind to replace it.
class CChangeSecretPage : public CNewSecretPage
{
protected:
    struct Form
    {
        PageTraits traits;
        int intro;
        ProofControls current;
        NewSecretControls replacement;
    };

    CChangeSecretPage(const PageContext& context, WizardPageId id, SecretKind newKind, const Form& form, UINT introId);

    void InitPage(bool first) override;
    NextResult OnNext() override;
    void OnWizardBack() override;

    virtual void StoreNewSecret(SecretString secret) = 0;

private:
    [[nodiscard]] Verdict ValidateAndVerify();

    Form m_form;
    UINT m_introId;
    CPwdEdit m_current;
    SecretProof m_proof;
};

// From the password to a device and its backup passphrase.
class CPWDtoPPHRPage : public CChangeSecretPage
{
public:
    CPWDtoPPHRPage(const PageContext& context, WizardPageId id);

protected:
    void StoreNewSecret(SecretString secret) override { Data().SetPassphrase(std::move(secret)); }
};

// And back.
class CPPHRtoPWDPage : public CChangeSecretPage
{
public:
    CPPHRtoPWDPage(const PageContext& context, WizardPageId id);

protected:
    void StoreNewSecret(SecretString secret) override { Data().SetPassword(std::move(secret)); }
};
