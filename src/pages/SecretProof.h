#pragma once

#include "base/DAMessageHelperBase.h"
#include "shell/CustPropPage.h"

enum class Verdict
{
    Accepted,
    TryAgain, // the user has been told why
    Failed,   // the reason is queued
};

// The controls with which a page asks for the secret that the user has.
struct ProofControls
{
    int secret;
    int warning;
    int warningIcon;
};

// Has the provider check the user's password or passphrase, and deals with a refusal.
class SecretProof
{
public:
    SecretProof(const PageContext& context, const CWnd& page, SecretKind kind, const ProofControls& controls)
        : m_context(context), m_page(page), m_kind(kind), m_controls(controls)
    {
    }

    // Asks for a secret that is missing, so that it costs no attempt.
    [[nodiscard]] bool IsGiven(const SecretString& secret) const;
    // Makes it the run's secret, for whichever check follows.
    void Store(const SecretString& secret) const;
    [[nodiscard]] Verdict Verify(const SecretString& secret) const;

    // Shows how many attempts are left, if they are few.
    void RefreshWarning() const;

private:
    [[nodiscard]] Verdict HandleRefusal(HRESULT code) const;
    void Tell(const CHvError& error) const;

    PageContext m_context;
    const CWnd& m_page;
    SecretKind m_kind;
    ProofControls m_controls;
};
