// The user key. What these operations add to the provider client's is the choice of the secret.
#include "platform/data/Data.h"

#include "platform/components/EAProvider.h"

#include <tuple>

namespace
{
const SecretString& FirstSet(const SecretString& first, const SecretString& second)
{
    return first.IsEmpty() ? second : first;
}
} // namespace

// The password that was proved stays for the change to be reversed, but opens the key no more.
const SecretString& CData::GetUserPassword() const
{
    return IsNowDeviceKey() ? m_passphrase : FirstSet(m_password, m_passphrase);
}

const SecretString& CData::GetNewPassword() const
{
    return IsNowDeviceKey() ? m_passphrase : m_password;
}

const SecretString& CData::GetCommittedPassword() const
{
    if (!m_keySecretChanged || m_keySecretCommitted)
    {
        return GetUserPassword();
    }
    // The secret that the change replaced. A device's own is left to the device to give.
    return IsPasswordDevice() ? m_password : m_passphrase;
}

bool CData::IsNowDeviceKey() const
{
    return m_keySecretChanged && IsPasswordDevice();
}

bool CData::CreateUserKey()
{
    const SecretString& secret = FirstSet(m_password, m_deviceSecret);
    const ScopeExit handBack([&] { HandBackSecret(secret); });
    return !IsProviderMode() || CMgtPrvWrapper::CreateUserKey(Bstr(secret).Get(), 0, nullptr, true);
}

bool CData::DeleteUserKey()
{
    return !IsProviderMode() || CMgtPrvWrapper::DeleteUserKey();
}

bool CData::VerifyUserKeyPassword(HRESULT* outHr, bool report)
{
    bool valid = false;
    return IsProviderMode() &&
           CMgtPrvWrapper::VerifyUserKeyPassword(Bstr(GetUserPassword()).Get(), valid, outHr, report) && valid;
}

bool CData::ChangeUserKeySecret(bool reverse)
{
    const SecretString& proof = m_useDevice ? m_deviceSecret : m_passphrase;
    const SecretString& oldSecret = IsPasswordDevice() ? m_password : proof;
    const SecretString& newSecret = IsPasswordDevice() ? m_deviceSecret : FirstSet(m_newDeviceSecret, m_password);
    const ScopeExit handBack([&] {
        HandBackSecret(oldSecret);
        HandBackSecret(newSecret);
    });
    const bool changed =
        !IsProviderMode() || CMgtPrvWrapper::ChangeUserKeySecret(Bstr(reverse ? newSecret : oldSecret).Get(),
                                                                 Bstr(reverse ? oldSecret : newSecret).Get());
    if (changed)
    {
        m_keySecretChanged = !reverse;
        m_keySecretCommitted = false;
    }
    return changed;
}

bool CData::CreatePasswordResetFile(HRESULT* outHr)
{
    if (m_useDevice && !(PassPassphraseToModule() && GetModuleSecret()))
    {
        return false;
    }
    const SecretString& secret = m_useDevice ? m_deviceSecret : FirstSet(m_passphrase, m_password);
    const ScopeExit handBack([&] { HandBackSecret(secret); });
    return !IsProviderMode() ||
           CMgtPrvWrapper::CreatePasswordResetFile(Bstr(secret).Get(), Bstr(m_passwordResetPath).Get(), 0, outHr, true);
}

// Takes any member that has served as a secret; only those that came from a device go back.
void CData::HandBackSecret(const SecretString& secret) const
{
    if (m_module && (&secret == &m_deviceSecret || &secret == &m_newDeviceSecret))
    {
        std::ignore = CEAProvider::HandBackSecret(secret); // the work that it served for is done either way
    }
}

bool CData::VerifySecret(LONG id, LONG kind, Variant& answer, HRESULT* outHr, const std::wstring& text2,
                         const std::wstring& text3, LONG value)
{
    const Bstr secret(kind == SecretCheck::ByDeviceSecret ? m_deviceSecret.View() : L"");
    return !IsProviderMode() || CMgtPrvWrapper::VerifySecret(Bstr(L"").Get(), id, kind, answer, secret.Get(),
                                                             Bstr(text2).Get(), Bstr(text3).Get(), value, outHr, true);
}
