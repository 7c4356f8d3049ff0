#pragma once

#include "shell/CustPropPage.h"
#include "shell/PwdEdit.h"

// A page with fields for secrets and a check box that hides the typing. Each visit begins with the typing hidden.
class CSecretPage : public CCustPropPage
{
protected:
    CSecretPage(const PageContext& context, WizardPageId id, const PageTraits& traits, int hideTypingId)
        : CCustPropPage(context, id, traits), m_hideTypingId(hideTypingId)
    {
    }

    // Call these when the page is first initialised.
    void BindField(CPwdEdit& field, int controlId);
    void BindFilteredField(CPwdEditFilter& field, int controlId, SecretKind wording);

    void InitPage(bool first) override;
    bool OnCommand(int id, UINT code) override;

private:
    void OnHideTypingClicked() const;

    int m_hideTypingId;
    std::vector<CPwdEdit*> m_fields;
};
