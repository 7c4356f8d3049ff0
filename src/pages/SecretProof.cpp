#include "pages/SecretProof.h"

#include "com/ErrorCodes.h"
#include "platform/provider/DAMessageHelper.h"
#include "resource/Common.h"
#include "resource/Secrets.h"

bool SecretProof::IsGiven(const SecretString& secret) const
{
    if (secret.IsEmpty())
    {
        const UINT request = m_kind == SecretKind::Password ? IDS_PASSWORD_MISSING : IDS_PASSPHRASE_MISSING;
        Tell({LoadText(request), ErrorSourceProvider, SeverityInformation});
    }
    return !secret.IsEmpty();
}

void SecretProof::Store(const SecretString& secret) const
{
    if (m_kind == SecretKind::Password)
    {
        m_context.data.SetPassword(secret);
        return;
    }
    // A new password from a later page, left behind by Back, would be checked in place of the passphrase.
    m_context.data.SetPassword({});
    m_context.data.SetPassphrase(secret);
}

Verdict SecretProof::Verify(const SecretString& secret) const
{
    Store(secret);
    HRESULT code = S_OK;
    return m_context.data.VerifyUserKeyPassword(&code, false) ? Verdict::Accepted : HandleRefusal(code);
}

Verdict SecretProof::HandleRefusal(HRESULT code) const
{
    if (code == TssError::SecretNotUsable && m_kind == SecretKind::Password)
    {
        Tell({code, ErrorSourceProvider});
        return Verdict::TryAgain;
    }

    CDAMessageHelper defence(m_context.data, m_context.textModule);
    std::wstring text;
    if (!defence.BuildAuthFailureText(m_kind, text, code, LineEnds::MessageBox))
    {
        // Not a refusal of the secret: the check itself failed.
        const UINT step = m_kind == SecretKind::Password ? IDS_PASSWORD_NOT_CHECKED : IDS_PASSPHRASE_NOT_CHECKED;
        m_context.data.AddError({code, ErrorSourceProvider, SeverityError, step});
        return Verdict::Failed;
    }
    if (!defence.CheckLockoutState(code, text))
    {
        m_context.data.AddError({text, ErrorSourceProvider});
        return Verdict::Failed;
    }
    Tell({text, ErrorSourceProvider});
    RefreshWarning();
    return Verdict::TryAgain;
}

void SecretProof::RefreshWarning() const
{
    if (m_context.data.IsDAStatusAvailable())
    {
        ShowAttemptsWarning(m_context.data, m_page, m_controls.warningIcon, m_controls.warning, m_context.textModule);
    }
}

void SecretProof::Tell(const CHvError& error) const
{
    error.Show(IDS_WIZARD_TITLE, m_context.sheet.Handle());
}
