#pragma once

#include "pages/SecretPage.h"
#include "pages/SecretRules.h"

// The controls of a page on which a secret is chosen.
struct NewSecretControls
{
    int secret;
    int confirmation;
    int rules;
    int hideTyping;
};

// A page on which a password or passphrase is chosen: it states the rules, and has the secret typed twice.
class CNewSecretPage : public CSecretPage
{
protected:
    CNewSecretPage(const PageContext& context, WizardPageId id, const PageTraits& traits, SecretKind kind,
                   const NewSecretControls& controls);

    void InitPage(bool first) override;

    // Tells the user of the first fault, and has them start over.
    [[nodiscard]] bool Validate();
    void StartOver() const;
    [[nodiscard]] SecretString GetNewSecret() const { return m_secret.GetSecret(); }

private:
    [[nodiscard]] bool IsAcceptable();

    NewSecretControls m_controls;
    SecretRules m_rules;
    CPwdEditFilter m_secret;
    CPwdEdit m_confirmation;
};
