#include "pages/SecretPage.h"

void CSecretPage::BindField(CPwdEdit& field, int controlId)
{
    field.AttachItem(*this, controlId);
    field.SetPolicy(*this, Data());
    m_fields.push_back(&field);
}

void CSecretPage::BindFilteredField(CPwdEditFilter& field, int controlId, SecretKind wording)
{
    BindField(field, controlId);
    field.SetFilter(*this, Data().GetPasswordFilters(), Data(), wording);
}

void CSecretPage::InitPage(bool first)
{
    if (first)
    {
        EnableDlgItem(m_hideTypingId, Data().GetPasswordFieldPolicy() == 0);
    }
    else
    {
        SetChecked(m_hideTypingId, true);
        OnHideTypingClicked();
    }
}

bool CSecretPage::OnCommand(int id, UINT code)
{
    if (id != m_hideTypingId || code != BN_CLICKED)
    {
        return CCustPropPage::OnCommand(id, code);
    }
    OnHideTypingClicked();
    return true;
}

void CSecretPage::OnHideTypingClicked() const
{
    for (CPwdEdit* field : m_fields)
    {
        field->SetMasked(IsChecked(m_hideTypingId));
    }
}
