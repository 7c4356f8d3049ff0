// The user key. What these operations add to the provider client's is the choice of the secret.
#include "platform/data/Data.h"

#include <utility>

namespace
{
const SecretString& FirstSet(const SecretString& first, const SecretString& second)
{
    return first.IsEmpty() ? second : first;
}
} // namespace

const SecretString& CData::GetUserPassword() const
{
    return FirstSet(m_password, m_passphrase);
}

bool CData::CreateUserKey()
{
    return !IsProviderMode() ||
           CMgtPrvWrapper::CreateUserKey(Bstr(FirstSet(m_password, m_deviceSecret)).Get(), 0, nullptr, true);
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
    Bstr oldSecret(IsPasswordDevice() ? m_password : proof);
    Bstr newSecret(IsPasswordDevice() ? m_deviceSecret : FirstSet(m_newDeviceSecret, m_password));
    if (reverse)
    {
        std::swap(oldSecret, newSecret);
    }
    return !IsProviderMode() || CMgtPrvWrapper::ChangeUserKeySecret(oldSecret.Get(), newSecret.Get());
}

bool CData::CreatePasswordResetFile(HRESULT* outHr)
{
    const Bstr secret(m_useDevice ? m_deviceSecret : FirstSet(m_passphrase, m_password));
    return !IsProviderMode() ||
           CMgtPrvWrapper::CreatePasswordResetFile(secret.Get(), Bstr(m_passwordResetPath).Get(), 0, outHr, true);
}

bool CData::VerifySecret(LONG id, LONG kind, Variant& answer, HRESULT* outHr, const std::wstring& text2,
                         const std::wstring& text3, LONG value)
{
    const Bstr secret(kind == SecretCheck::ByDeviceSecret ? m_deviceSecret.View() : L"");
    return !IsProviderMode() || CMgtPrvWrapper::VerifySecret(Bstr(L"").Get(), id, kind, answer, secret.Get(),
                                                             Bstr(text2).Get(), Bstr(text3).Get(), value, outHr, true);
}
