#include "pages/BUPVerifyPassphrasePage.h"

#include "platform/components/EAProvider.h"
#include "resource/PlatformTexts.h"
#include "resource/Secrets.h"

namespace
{
UINT IntroOf(WizardPageId id)
{
    switch (id)
    {
    case WizardPageId::ResetPassphrase:
        return IDS_RESET_PASSPHRASE_INTRO;
    case WizardPageId::BackupPassphrase:
        return IDS_BACKUP_PASSPHRASE_INTRO;
    case WizardPageId::SyncPassphrase:
        return IDS_SYNC_PASSPHRASE_INTRO;
    default:
        return IDS_FEATURE_PASSPHRASE_INTRO;
    }
}
} // namespace

CBUPVerifyPassphrasePage::CBUPVerifyPassphrasePage(const PageContext& context, WizardPageId id)
    : CVerifySecretPage(
          context, id,
          {IDD_VERIFY_PASSPHRASE, IDS_VERIFY_PASSPHRASE_TITLE, IDS_VERIFY_PASSPHRASE_SUBTITLE, IDH_VERIFY_SECRET},
          SecretKind::Passphrase,
          {IDC_VERIFY_PASSPHRASE, IDC_VERIFY_PASSPHRASE_WARNING, IDC_VERIFY_PASSPHRASE_WARNING_ICON},
          IDC_HIDE_PASSPHRASE)
{
}

void CBUPVerifyPassphrasePage::InitPage(bool first)
{
    CVerifySecretPage::InitPage(first);
    if (first)
    {
        SetControlText(IDC_VERIFY_PASSPHRASE_INTRO, IntroOf(GetPageId()));
    }
    else if (GetPageId() == WizardPageId::ResetPassphrase)
    {
        Proof().RefreshWarning();
    }
}

Verdict CBUPVerifyPassphrasePage::Verify(const SecretString& passphrase)
{
    DWORD pending = PendingChange::None;
    if (!Data().GetProviderValue(ProviderValue::PendingChange, pending))
    {
        return Verdict::Failed;
    }
    // A user who came here without the device has only the passphrase to show, whatever is pending.
    return pending == PendingChange::NewSecret && Data().GetEAModule() ? VerifyWithDevice(passphrase)
                                                                       : Proof().Verify(passphrase);
}

Verdict CBUPVerifyPassphrasePage::VerifyWithDevice(const SecretString& passphrase)
{
    Proof().Store(passphrase);
    Variant answer;
    HRESULT result = E_FAIL;
    if (!Data().PassPassphraseToModule() || !Data().GetModuleSecret() ||
        !Data().VerifySecret(SecretCheck::EnrollmentRecord, SecretCheck::ByDeviceSecret, answer, &result))
    {
        return Verdict::Failed;
    }

    // The provider names the record on the device that goes with the passphrase.
    const std::wstring recordId = answer.AsText().value_or(L"");
    if (recordId.empty() || result != S_OK)
    {
        ShowMessage(recordId.empty() ? LoadText(IDS_PASSPHRASE_NOT_FOR_DEVICE)
                                     : LoadText(IDS_WRONG_PASSPHRASE, TextModule()),
                    SeverityError);
        return Verdict::TryAgain;
    }
    return recordId == Data().GetDeviceProperty4() ? Verdict::Accepted : MakeNewDeviceSecret(recordId, passphrase);
}

Verdict CBUPVerifyPassphrasePage::MakeNewDeviceSecret(const std::wstring& recordId, const SecretString& passphrase)
{
    SecretString secret;
    HRESULT result = S_OK;
    const auto compute = [&] {
        CEAProvider module(Data().GetConfiguredDeviceId(), Data().GetDeviceProperty5(), recordId);
        result = module.AppendData(passphrase);
        result = FAILED(result) ? result : module.ComputeSecret(secret);
    };
    // Going on without the secret would have the pending change cleared, and never made.
    if (const HRESULT raised = ResultOf(compute, E_FAIL); FAILED(raised))
    {
        ShowError({raised, ErrorSourceSystem});
        return Verdict::TryAgain;
    }
    if (FAILED(result))
    {
        Data().AddError({result, ErrorSourceSystem});
        return Verdict::Failed;
    }
    Data().SetNewModuleSecret(std::move(secret));
    Data().SetUseDevice(true);
    return Verdict::Accepted;
}
