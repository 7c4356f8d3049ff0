#pragma once

#include "certificates/DetailsView.h"
#include "platform/data/CertificatePlan.h"
#include "shell/CustPropPage.h"

// The base of the two pages that show the current certificate and the one that will be used, and let the user select
// another. A failure is queued, and the finish page follows once the current message is done.
class CCertPage : public CCustPropPage
{
protected:
    CCertPage(const PageContext& context, WizardPageId id, UINT titleId, UINT subtitleId, DWORD helpTopic);

    // --- The hooks

    [[nodiscard]] virtual DetailsTemplate FillTemplate() const = 0;
    // It is handed the layout's placeholders.
    virtual void FillPlaceholders(Placeholders& placeholders) = 0;
    virtual void OnClickedSelectCertificate() = 0;

    // --- The controls

    // For the first InitPage.
    void InitControls(UINT introId, bool longKey);
    [[nodiscard]] bool IsLongKeySelected() const;
    void RenderDetails();

    // --- For FillTemplate and FillPlaceholders

    // The lines of both pages. Each of the keys, such as "CurrentThumb", makes a row for a current thumbprint.
    [[nodiscard]] static DetailsTemplate MakeTemplate(std::initializer_list<std::wstring> thumbprintKeys);
    // Fills such a row, whose link opens the certificate, if one is given.
    void AddThumbprint(Placeholders& placeholders, const std::wstring& key, const std::wstring& thumbprint,
                       const Certificate& certificate = {});
    // Fills <CurrentState> and <CurrentHint>, each unless it is empty.
    static void AddStatus(Placeholders& placeholders, const std::wstring& status, const std::wstring& hint = {});
    // Both for a certificate, by the rules of a CertFeature; nothing when its status cannot be read.
    void AddCurrentCertificate(Placeholders& placeholders, const std::wstring& key, const Certificate& certificate,
                               LONG feature);
    // Fills the rows that tell what will be. The certificate is the existing one to use.
    void AddPlan(Placeholders& placeholders, CertificatePlan plan, const Certificate& certificate);

    // --- Asking the provider

    // False also when an earlier error is queued. The hint is written only for a certificate without its key.
    [[nodiscard]] bool GetCertStatusText(const Certificate& certificate, LONG feature, std::wstring& status,
                                         std::wstring& hint);
    // A CertState, as the provider tells it unless the certificate's dates say that it has expired or is not valid
    // yet. `state` is what the provider's answer without a number stands for, and stays as it was after a failure.
    [[nodiscard]] bool ReadCertState(const Certificate& certificate, DWORD& state, LONG feature);
    // Whether a certificate of the provider's may be proposed: one that has expired or lost its key would only be
    // refused on Next. False also when its state cannot be read.
    [[nodiscard]] bool IsUsableForProposal(const Certificate& certificate, LONG feature);
    // The state of a certificate that the user has chosen, when it can be used. Otherwise the user has been told why.
    [[nodiscard]] std::optional<DWORD> CheckChosenCertificate(const Certificate& certificate, LONG feature);
    // Whether the certificate's key is at hand; `hasKey` stays as it was when that cannot be read.
    [[nodiscard]] bool ReadCertFlag(const Certificate& certificate, bool& hasKey);
    void Fail(HRESULT code, ErrorSource source = ErrorSourceProvider);

    bool OnCommand(int id, UINT code) override;

private:
    [[nodiscard]] bool ReadProperty(const Certificate& certificate, LONG id, LONG feature, Variant& value);
    // For a certificate with its key.
    [[nodiscard]] std::wstring GetStateText(const Certificate& certificate, DWORD state);
    void OpenCertificate(const std::wstring& thumbprint);

    CDetailsView m_details;
    std::vector<Certificate> m_linkCertificates;
};
