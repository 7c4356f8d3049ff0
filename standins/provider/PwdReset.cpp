// The password reset file. It holds a random token, and the provider keeps what recognizes that token.
#include "standins/provider/Interfaces.h"

#include "standins/common/Verifier.h"

namespace
{
constexpr size_t kTokenSize = 32;
constexpr const wchar_t* kFilePattern = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                        L"<PasswordReset token=\"%s\"/>\r\n";

class CPwdReset : public ProviderObject<IMgtPrvPwdReset>
{
public:
    using ProviderObject::ProviderObject;

    STDMETHODIMP CreateResetFile(BSTR secret, BSTR path, LONG) noexcept override
    {
        return Journaled(Format(L"PwdReset.CreateResetFile %s", ViewOf(path)), [&] {
            Require(m_session->Read().Number(ProviderKey::PasswordReset) != 0, HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
            m_session->RequireSecret(ViewOf(secret));

            // The file is no part of the transaction: after a rollback it is still there, and void.
            const std::wstring token = ToHex(RandomBytes(kTokenSize));
            m_session->Set(ProviderKey::ResetVerifier, MakeVerifier(token));
            WriteTextFile(std::wstring(ViewOf(path)), Format(kFilePattern, token));
        });
    }

    STDMETHODIMP Slot7() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot8() noexcept override { return E_NOTIMPL; }
};
} // namespace

ComPtr<IMgtPrvPwdReset> MakePwdReset(SharedSession session)
{
    return MakeCom<CPwdReset>(std::move(session));
}
