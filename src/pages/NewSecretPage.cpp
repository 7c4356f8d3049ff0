#include "pages/NewSecretPage.h"

CNewSecretPage::CNewSecretPage(const PageContext& context, WizardPageId id, const PageTraits& traits, SecretKind kind,
                               const NewSecretControls& controls)
    : CSecretPage(context, id, traits, controls.hideTyping), m_controls(controls), m_rules{.kind = kind},
      m_secret(context.textModule), m_confirmation(context.textModule)
{
}

void CNewSecretPage::InitPage(bool first)
{
    if (first)
    {
        BindFilteredField(m_secret, m_controls.secret, m_rules.kind);
        BindField(m_confirmation, m_controls.confirmation);
        m_rules = SecretRules::Read(Data(), m_rules.kind);
        SetControlText(m_controls.rules, m_rules.Describe());
    }
    CSecretPage::InitPage(first);
}

bool CNewSecretPage::IsAcceptable()
{
    const SecretString secret = GetNewSecret();
    if (const auto fault = m_rules.Check(secret))
    {
        ShowError(*fault);
        return false;
    }
    if (!m_secret.ValidateText())
    {
        return false;
    }
    if (secret != m_confirmation.GetSecret())
    {
        ShowError(m_rules.Mismatch());
        return false;
    }
    return true;
}

bool CNewSecretPage::Validate()
{
    const bool acceptable = IsAcceptable();
    if (!acceptable)
    {
        StartOver();
    }
    return acceptable;
}

void CNewSecretPage::StartOver() const
{
    m_secret.Clear();
    m_confirmation.Clear();
    FocusItem(m_controls.secret);
}
