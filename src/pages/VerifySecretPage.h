#pragma once

#include "pages/SecretPage.h"
#include "pages/SecretProof.h"

// A page on which the user proves who they are, with a secret that is checked on Next.
class CVerifySecretPage : public CSecretPage
{
protected:
    CVerifySecretPage(const PageContext& context, WizardPageId id, const PageTraits& traits, SecretKind kind,
                      const ProofControls& controls, int hideTypingId);

    void InitPage(bool first) override;
    NextResult OnNext() override;

    // Runs while the sheet is busy.
    [[nodiscard]] virtual Verdict Verify(const SecretString& secret) { return m_proof.Verify(secret); }
    [[nodiscard]] const SecretProof& Proof() const { return m_proof; }

private:
    [[nodiscard]] Verdict Judge(const SecretString& secret);

    int m_fieldId;
    CPwdEdit m_field;
    SecretProof m_proof;
};
