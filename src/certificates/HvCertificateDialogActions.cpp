// What the certificate dialog does to the user's certificates. None of it picks one: the user does, in the new list.
#include "certificates/HvCertificateDialog.h"

#include "base/CustString.h"
#include "certificates/ReqCertDlg.h"
#include "platform/components/Modal.h"
#include "platform/provider/MgtPrvTransaction.h"
#include "resource/CertificateDialog.h"
#include "resource/Certificates.h"

void CHvCertificateDialog::OnClickedImport()
{
    const wchar_t* purpose = IsManaging() ? L"" : IsForMail() ? L" /EMAIL" : L" /EFS";
    if (CModal().RunModal(m_importWizard + L" /Modal" + purpose))
    {
        Reload();
    }
    else
    {
        CHvError::ShowMessage(FormatText(IDS_COMMAND_FAILED, m_importWizard), SeverityError, TitleId(), Handle());
    }
}

void CHvCertificateDialog::OnClickedRequest()
{
    if (!m_enrollmentUrl.empty())
    {
        ShowMessage(IDS_REQUEST_NOTICE, MB_ICONINFORMATION);
        CReqCertDlg(m_enrollmentUrl, Handle()).DoModal();
        Reload();
    }
}

bool CHvCertificateDialog::InTransaction(const std::function<bool()>& work)
{
    CMgtPrvTransaction transaction(*this);
    if (transaction.Begin(TransactionKind::UserSetup))
    {
        if (!work())
        {
            transaction.Rollback(false);
            return true;
        }
        if (transaction.Commit())
        {
            return true;
        }
    }
    ShowLastError(TitleId(), true, Handle());
    return false;
}

// --- Creating

void CHvCertificateDialog::OnClickedCreate()
{
    const Busy busy(*this);
    HRESULT result = S_OK;
    const bool ended = InTransaction([&] {
        result = CreateCertificate();
        return SUCCEEDED(result) || IsCancellation(result);
    });
    if (FAILED(result))
    {
        ShowFailure(result);
    }
    ended && (SUCCEEDED(result) || IsCancellation(result)) ? Reload() : ReadPlatformState();
}

HRESULT CHvCertificateDialog::CreateCertificate()
{
    const Bstr password(m_password);
    ComPtr<IDispatch> certificate;
    Variant unused;
    HRESULT result = S_OK;
    // `result` tells.
    std::ignore = IsForMail()
                      ? InvokeSecureMailSlot7(password.Get(), Bstr(m_address).Get(), m_keyFlags, unused.Put(),
                                              certificate, &result, true)
                      : CMgtPrvWrapper::CreateCertificate(password.Get(), m_keyFlags, certificate, &result, false);
    return result;
}

// --- Protecting and deleting

void CHvCertificateDialog::OnClickedProtect()
{
    // The provider has explained by itself why a key may not leave its place.
    constexpr Operation kProtect{IDS_CERT_PROTECT_QUESTION, IDS_CERT_PROTECT_USED_QUESTION,
                                 &CMgtPrvWrapper::InvokeCertOpsSlot9, NTE_PERM};
    RunManageOperation(kProtect, [this](const Certificate& certificate) {
        return ReadCertFlag(certificate, CertProperty::Unused) == false;
    });
}

void CHvCertificateDialog::OnClickedDelete()
{
    constexpr Operation kDelete{IDS_CERT_DELETE_QUESTION, IDS_CERT_DELETE_USED_QUESTION,
                                &CMgtPrvWrapper::InvokeCertOpsSlot10};
    RunManageOperation(kDelete, [this](const Certificate& certificate) {
        Variant unused;
        const HRESULT result = GetCertProperty(certificate, CertProperty::Unused, unused, false);
        // A key that is gone or damaged is a reason to delete the certificate, and no news.
        if (FAILED(result) && result != NTE_KEYSET_NOT_DEF && result != NTE_BAD_KEY)
        {
            ShowFailure(result);
        }
        return SUCCEEDED(result) && unused.IsFalse();
    });
}

void CHvCertificateDialog::RunManageOperation(const Operation& operation,
                                              const std::function<bool(const Certificate&)>& isUsed)
{
    const std::optional<sCertInfo> selected = m_list.GetSelected();
    if (!selected || !Confirm(operation.questionId))
    {
        return;
    }
    const LONG flags = isUsed(selected->certificate) ? CertOperationFlags::EvenIfUsed : 0;
    if (flags != 0 && !Confirm(operation.usedQuestionId))
    {
        return;
    }

    const Busy busy(*this);
    HRESULT result = S_OK;
    const bool ended = InTransaction([&] {
        VARIANT_BOOL verdict = VARIANT_FALSE;
        CMgtPrvWrapper& provider = *this;
        result = (provider.*operation.run)(selected->certificate.Get(), flags, verdict, Bstr(L"").Get(), 0);
        return SUCCEEDED(result);
    });
    // Unlike the messages about reading the certificate, this one is news every time.
    if (FAILED(result) && result != operation.silentFailure)
    {
        ShowFailure(result);
    }
    if (ended)
    {
        ReloadAll();
    }
}
