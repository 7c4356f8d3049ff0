#include "pages/VerifySecretPage.h"

CVerifySecretPage::CVerifySecretPage(const PageContext& context, WizardPageId id, const PageTraits& traits,
                                     SecretKind kind, const ProofControls& controls, int hideTypingId)
    : CSecretPage(context, id, traits, hideTypingId), m_fieldId(controls.secret), m_field(context.textModule),
      m_proof(context, *this, kind, controls)
{
}

void CVerifySecretPage::InitPage(bool first)
{
    if (first)
    {
        BindField(m_field, m_fieldId);
    }
    CSecretPage::InitPage(first);
}

Verdict CVerifySecretPage::Judge(const SecretString& secret)
{
    if (!m_proof.IsGiven(secret))
    {
        return Verdict::TryAgain;
    }
    const auto busy = SetBusy();
    return Verify(secret);
}

NextResult CVerifySecretPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }

    const SecretString secret = m_field.GetSecret();
    if (const Verdict verdict = Judge(secret); verdict != Verdict::Accepted)
    {
        m_field.Clear();
        FocusItem(m_fieldId);
        return verdict == Verdict::TryAgain ? NextResult::Stay : GoToLastPage();
    }
    Data().SetVerifiedPassword(secret);
    Data().EnterSecureDrivePagesAfterProof(Sheet());
    return NextResult::GoOn;
}
