#include "pages/ChangeSecretPage.h"

#include "resource/Secrets.h"
#include "resource/UserKey.h"

CChangeSecretPage::CChangeSecretPage(const PageContext& context, WizardPageId id, SecretKind newKind, const Form& form,
                                     UINT introId)
    : CNewSecretPage(context, id, form.traits, newKind, form.replacement), m_form(form), m_introId(introId),
      m_current(context.textModule),
      m_proof(context, *this, newKind == SecretKind::Password ? SecretKind::Passphrase : SecretKind::Password,
              form.current)
{
}

void CChangeSecretPage::InitPage(bool first)
{
    if (first)
    {
        SetControlText(m_form.intro, m_introId);
        BindField(m_current, m_form.current.secret);
        // What an earlier page has had accepted is not asked for again.
        m_current.SetSecret(Data().GetVerifiedPassword());
        EnableDlgItem(m_form.current.secret, Data().GetVerifiedPassword().IsEmpty());
    }
    else
    {
        m_proof.RefreshWarning();
    }
    CNewSecretPage::InitPage(first);
}

Verdict CChangeSecretPage::ValidateAndVerify()
{
    // The rules come first, because breaking one costs no attempt.
    const SecretString current = m_current.GetSecret();
    if (!m_proof.IsGiven(current) || !Validate())
    {
        return Verdict::TryAgain;
    }
    const auto busy = SetBusy();
    return m_proof.Verify(current);
}

NextResult CChangeSecretPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    if (const Verdict verdict = ValidateAndVerify(); verdict != Verdict::Accepted)
    {
        StartOver();
        return verdict == Verdict::TryAgain ? NextResult::Stay : GoToLastPage();
    }
    StoreNewSecret(GetNewSecret());
    return NextResult::GoOn;
}

void CChangeSecretPage::OnWizardBack()
{
    // The user may now decide against the change, and the other features then need the secret that the key still has.
    StoreNewSecret({});
    m_proof.Store(Data().GetVerifiedPassword());
    CNewSecretPage::OnWizardBack();
}

CPWDtoPPHRPage::CPWDtoPPHRPage(const PageContext& context, WizardPageId id)
    : CChangeSecretPage(
          context, id, SecretKind::Passphrase,
          {{IDD_TO_DEVICE, IDS_TO_DEVICE_TITLE, IDS_TO_DEVICE_SUBTITLE, IDH_CHANGE_SECRET},
           IDC_TO_DEVICE_INTRO,
           {IDC_TO_DEVICE_PASSWORD, IDC_TO_DEVICE_WARNING, IDC_TO_DEVICE_WARNING_ICON},
           {IDC_TO_DEVICE_PASSPHRASE, IDC_TO_DEVICE_CONFIRMATION, IDC_TO_DEVICE_RULES, IDC_TO_DEVICE_HIDE_TYPING}},
          id == WizardPageId::PasswordToSmartCard ? IDS_TO_SMART_CARD_INTRO : IDS_TO_DEVICE_INTRO)
{
}

CPPHRtoPWDPage::CPPHRtoPWDPage(const PageContext& context, WizardPageId id)
    : CChangeSecretPage(context, id, SecretKind::Password,
                        {{IDD_TO_PASSWORD, IDS_TO_PASSWORD_TITLE, IDS_TO_PASSWORD_SUBTITLE, IDH_CHANGE_SECRET},
                         IDC_TO_PASSWORD_INTRO,
                         {IDC_TO_PASSWORD_PASSPHRASE, IDC_TO_PASSWORD_WARNING, IDC_TO_PASSWORD_WARNING_ICON},
                         {IDC_TO_PASSWORD_PASSWORD, IDC_TO_PASSWORD_CONFIRMATION, IDC_TO_PASSWORD_RULES,
                          IDC_TO_PASSWORD_HIDE_TYPING}},
                        IDS_BACK_TO_PASSWORD_INTRO)
{
}
