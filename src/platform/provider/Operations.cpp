// The provider client's operations: one guarded call each.
#include "platform/provider/MgtPrvWrapper.h"

#include "com/ErrorCodes.h"

namespace
{
constexpr Report kCallerTells{.refusal = false, .comError = false, .otherException = true, .passesComCode = true};

constexpr Report MailRule(bool report)
{
    return Report::HResultOnly(report).WithComCode();
}
} // namespace

bool CMgtPrvWrapper::CreateUserKey(BSTR password, LONG flags, HRESULT* outHr, bool report)
{
    return Guarded(Report::All(report), outHr, [&] { return GetUserInterface()->CreateKey(password, flags); });
}

bool CMgtPrvWrapper::DeleteUserKey()
{
    return Guarded(Report::Always(), nullptr, [&] { return GetUserInterface()->DeleteKey(); });
}

bool CMgtPrvWrapper::ChangeUserKeySecret(BSTR oldSecret, BSTR newSecret)
{
    return Guarded(Report::Always(), nullptr,
                   [&] { return GetUserInterface()->ChangeKeySecret(oldSecret, newSecret); });
}

bool CMgtPrvWrapper::VerifyUserKeyPassword(BSTR password, bool& valid, HRESULT* outHr, bool report)
{
    VARIANT_BOOL verdict = VARIANT_FALSE;
    const bool asked = Guarded(Report::HResultOnly(report), outHr,
                               [&] { return GetUserInterface()->VerifyKeyPassword(password, &verdict); });
    valid = asked && verdict == VARIANT_TRUE;
    if (asked && !valid && outHr)
    {
        *outHr = TssError::WrongSecret;
    }
    return asked;
}

bool CMgtPrvWrapper::VerifyUserSecret(BSTR secret, bool& valid, HRESULT* outHr, bool report)
{
    VARIANT_BOOL verdict = VARIANT_FALSE;
    const bool asked =
        Guarded(Report::HResultOnly(report), outHr, [&] { return GetUserInterface()->VerifySecret(secret, &verdict); });
    valid = asked && verdict == VARIANT_TRUE;
    return asked;
}

bool CMgtPrvWrapper::VerifyUserSecretText(const SecretString& secret, bool& valid, HRESULT* outHr, bool report)
{
    if (m_mode == MgtPrvMode::Simulation)
    {
        // A simulation knows no secret, so it accepts none.
        valid = false;
        return Guarded(Report::All(false), outHr, [] { return TssError::WrongOwnerSecret; });
    }
    return !IsProviderMode() || VerifyUserSecret(Bstr(secret).Get(), valid, outHr, report);
}

bool CMgtPrvWrapper::GetLimit(Limit id, Variant& value, bool report)
{
    return Guarded(Report::All(report), nullptr, [&] { return GetUserInterface()->GetLimit(id, value.Put()); });
}

bool CMgtPrvWrapper::SetValue(ProviderValue id, DWORD value, DWORD flags, HRESULT* outHr, bool report)
{
    return Guarded(Report::All(report), outHr, [&] { return GetSystemInterface()->SetValue(id, value, flags); });
}

bool CMgtPrvWrapper::VerifySecret(BSTR text, LONG id, LONG kind, Variant& answer, BSTR secret, BSTR text2, BSTR text3,
                                  LONG value, HRESULT* outHr, bool report)
{
    return Guarded(Report::HResultOnly(report), outHr, [&] {
        return GetSystemInterface()->VerifySecret(text, id, kind, secret, text2, text3, value, answer.Put());
    });
}

bool CMgtPrvWrapper::NotifyProvider(LONG source, BSTR event, LONG failed, LONG reserved, LONG reserved2, bool report,
                                    HRESULT* outHr)
{
    return Guarded(Report::HResultOnly(report), outHr,
                   [&] { return GetSystemInterface()->Notify(source, event, failed, reserved, reserved2); });
}

bool CMgtPrvWrapper::CreatePasswordResetFile(BSTR secret, BSTR path, LONG reserved, HRESULT* outHr, bool report)
{
    return Guarded(Report::All(report), outHr,
                   [&] { return GetPwdResetInterface()->CreateResetFile(secret, path, reserved); });
}

// --- Certificates

bool CMgtPrvWrapper::CreateCertificate(BSTR password, LONG parameter, ComPtr<IDispatch>& certificate, HRESULT* outHr,
                                       bool report)
{
    return Guarded(Report::HResultOnly(report), outHr,
                   [&] { return GetCertStoreInterface()->CreateCertificate(password, parameter, certificate.Put()); });
}

bool CMgtPrvWrapper::SetCertificateUsage(IDispatch* certificate, LONG usage, bool report, HRESULT* outHr)
{
    return Guarded(Report::All(report), outHr,
                   [&] { return GetCertStoreInterface()->SetCertificateUsage(certificate, usage); });
}

bool CMgtPrvWrapper::GetCertificates(LONG category, ComPtr<IDispatch>& collection, HRESULT* outHr, bool report)
{
    return Guarded(Report::NoneForHResult(report), outHr,
                   [&] { return GetCertStoreInterface()->GetCertificates(category, collection.Put()); });
}

HRESULT CMgtPrvWrapper::InvokeCertOpsSlot7(LONG purpose, ComPtr<IDispatch>& certificates, BSTR text, LONG flags)
{
    return GuardedResult(kCallerTells, [&] {
        return GetCertOpsInterface()->GetCertificatesFor(purpose, text, flags, certificates.Put());
    });
}

HRESULT CMgtPrvWrapper::GetCertificateProperty(IDispatch* certificate, LONG id, Variant& value, BSTR text, LONG index)
{
    return GuardedResult(kCallerTells, [&] {
        return GetCertOpsInterface()->GetCertificateProperty(certificate, id, text, index, value.Put());
    });
}

HRESULT CMgtPrvWrapper::InvokeCertOpsSlot9(IDispatch* certificate, LONG flags, VARIANT_BOOL& verdict, BSTR text,
                                           LONG reserved)
{
    return GuardedResult(kCallerTells, [&] {
        return GetCertOpsInterface()->ProtectPrivateKey(certificate, flags, text, reserved, &verdict);
    });
}

HRESULT CMgtPrvWrapper::InvokeCertOpsSlot10(IDispatch* certificate, LONG flags, VARIANT_BOOL& verdict, BSTR text,
                                            LONG reserved)
{
    return GuardedResult(kCallerTells, [&] {
        return GetCertOpsInterface()->DeleteCertificate(certificate, flags, text, reserved, &verdict);
    });
}

// --- Secure drives

bool CMgtPrvWrapper::GetPSDList(std::vector<std::wstring>& names, bool report)
{
    ComPtr<IDispatch> list;
    return Guarded(Report::All(report), nullptr, [&] { return GetPSDInterface()->GetDrives(0, list.Put()); }) &&
           ReadCollection(list, names);
}

bool CMgtPrvWrapper::GetPSDListIfInstalled(std::vector<std::wstring>& names)
{
    return IsPSDInstalled() && (!IsProviderMode() || GetPSDList(names));
}

bool CMgtPrvWrapper::SetPSDPassword(BSTR secret, BSTR item, LONG a, LONG b, HRESULT* outHr, bool report)
{
    return Guarded(Report::All(report), outHr, [&] { return GetPSDInterface()->SetPassword(secret, item, a, b); });
}

bool CMgtPrvWrapper::GetPSDItemFlags(BSTR item, BSTR text, LONG& flags, HRESULT* outHr, bool report, LONG reserved)
{
    return Guarded(Report::HResultOnly(report), outHr,
                   [&] { return GetPSDInterface()->GetFlags(item, text, reserved, &flags); });
}

bool CMgtPrvWrapper::GetPSDItemProperty(BSTR item, LONG id, Variant& value, HRESULT* outHr, bool report)
{
    return Guarded(Report::All(report), outHr, [&] { return GetPSDInterface()->GetProperty(item, id, value.Put()); });
}

bool CMgtPrvWrapper::RunPSDItemOperation(BSTR item, LONG operation, HRESULT* outHr, bool report)
{
    return Guarded(Report::All(report), outHr, [&] { return GetPSDInterface()->RunOperation(item, operation); });
}

// --- Authentication devices

bool CMgtPrvWrapper::GetModuleList(std::vector<std::wstring>& ids, HRESULT* outHr, LONG filter)
{
    ComPtr<IDispatch> list;
    return Guarded(Report::Always(), outHr,
                   [&] { return GetAuthDevicesInterface()->GetModules(filter, list.Put()); }) &&
           list && ReadCollection(list, ids);
}

bool CMgtPrvWrapper::GetUserDeviceProperty(DeviceProperty id, Variant& value, HRESULT* outHr, LONG reserved)
{
    return Guarded(Report::Always(), outHr,
                   [&] { return GetAuthDevicesInterface()->GetUserDeviceProperty(id, reserved, value.Put()); });
}

bool CMgtPrvWrapper::GetModuleProperty(BSTR module, DeviceProperty id, Variant& value, HRESULT* outHr, LONG reserved)
{
    return Guarded(Report::Always(), outHr,
                   [&] { return GetAuthDevicesInterface()->GetModuleProperty(module, id, reserved, value.Put()); });
}

bool CMgtPrvWrapper::SetDeviceProperty(BSTR device, DeviceProperty id, const Variant& value, HRESULT* outHr,
                                       LONG reserved)
{
    return Guarded(Report::Always(), outHr,
                   [&] { return GetAuthDevicesInterface()->SetDeviceProperty(device, id, value.Get(), reserved); });
}

// --- Secure e-mail

bool CMgtPrvWrapper::InvokeSecureMailSlot7(BSTR password, BSTR address, LONG flags, VARIANT* extra,
                                           ComPtr<IDispatch>& certificate, HRESULT* outHr, bool report)
{
    return Guarded(MailRule(report), outHr, [&] {
        return GetSecureMailInterface()->CreateCertificate(password, address, flags, extra, certificate.Put());
    });
}

bool CMgtPrvWrapper::InvokeSecureMailSlot8(const Variant& certificate, LONG usage, HRESULT* outHr, bool report,
                                           LONG reserved)
{
    return IsProviderMode() && Guarded(MailRule(report), outHr, [&] {
               return GetSecureMailInterface()->AssignCertificate(certificate.Get(), usage, reserved);
           });
}

bool CMgtPrvWrapper::GetSecureMailProperty(LONG id, Variant& value, HRESULT* outHr, bool report)
{
    return Guarded(MailRule(report), outHr, [&] { return GetSecureMailInterface()->GetProperty(id, value.Put()); });
}

bool CMgtPrvWrapper::InvokeSecureMailSlot10(const Variant& certificate, LONG flags, HRESULT* outHr, bool report)
{
    return !IsProviderMode() || Guarded(MailRule(report), outHr, [&] {
        return GetSecureMailInterface()->ReleaseCertificate(certificate.Get(), flags);
    });
}

bool CMgtPrvWrapper::InvokeSecureMailSlot11(LONG a, IDispatch* settings, HRESULT* outHr, bool report, LONG reserved)
{
    return !IsProviderMode() || Guarded(MailRule(report), outHr,
                                        [&] { return GetSecureMailInterface()->SaveSettings(a, settings, reserved); });
}

bool CMgtPrvWrapper::GetSecureMailValue(LONG kind, LONG reserved, Variant& value, HRESULT* outHr, bool report)
{
    return Guarded(MailRule(report), outHr,
                   [&] { return GetSecureMailInterface()->GetValue(kind, reserved, value.Put()); });
}
