// The hand-over of the user's password to the cryptographic provider, which would otherwise ask for it.
#include "platform/components/PSDControl.h"

#include "base/Hashing.h"
#include "com/ErrorCodes.h"
#include "platform/provider/Certificate.h"
#include "platform/provider/MgtPrvWrapper.h"

#include <wincrypt.h>

namespace
{
// Empty when the user has no certificate.
std::wstring FindKeyContainer(CMgtPrvWrapper& provider)
{
    ComPtr<IDispatch> list;
    ThrowIfFailed(provider.GetCertificates(CertCategory::CurrentEfs, list, nullptr, false) && list ? S_OK : E_FAIL);
    const CertificateCollection certificates(list);
    const LONG count = certificates.Count();
    if (count == 0)
    {
        return {};
    }
    // More than one would leave the password's owner to chance.
    ThrowIfFailed(count == 1 ? S_OK : E_FAIL);
    std::wstring container = certificates.Item(1).KeyContainer();
    ThrowIfFailed(container.empty() ? E_FAIL : S_OK);
    return container;
}

// In the ANSI code page, and terminated.
SecretBytes ToPin(std::wstring_view password)
{
    const auto convert = [&](BYTE* buffer, int size) {
        return WideCharToMultiByte(CP_ACP, 0, password.data(), static_cast<int>(password.size()),
                                   reinterpret_cast<char*>(buffer), size, nullptr, nullptr);
    };
    const int size = convert(nullptr, 0);
    SecretBytes pin(size + 1);
    convert(pin.data(), size);
    return pin;
}

UniqueCryptProvider AcquireContext(const std::wstring& container)
{
    UniqueCryptProvider context;
    ThrowLastErrorIf(
        !CryptAcquireContextW(context.Put(), container.c_str(), KeyProviderName::Tpm, PROV_RSA_FULL, CRYPT_SILENT));
    return context;
}

// An empty password takes the PIN back.
void SetPin(const UniqueCryptProvider& context, const SecretString& password)
{
    const SecretBytes pin = ToPin(password.View());
    if (!CryptSetProvParam(context.Get(), PP_KEYEXCHANGE_PIN, password.IsEmpty() ? nullptr : pin.data(), 0))
    {
        const HRESULT error = LastErrorResult();
        throw HResultError(error == NTE_PERM ? TssError::WrongSecret : error);
    }
}
} // namespace

bool CPSDControl::PassPasswordToCSP(const SecretString& password)
{
    // Taking the password back must depend neither on the management provider's answering once more nor on the
    // cryptographic provider's opening another context, so the one that took it is kept until then, and after a
    // failure for the next try.
    if (password.IsEmpty())
    {
        if (m_pinContext)
        {
            SetPin(m_pinContext, password);
            m_pinContext.Reset();
        }
        return true;
    }
    const std::wstring container = FindKeyContainer(m_provider);
    if (container.empty())
    {
        return false;
    }
    UniqueCryptProvider context = AcquireContext(container);
    SetPin(context, password);
    m_pinContext = std::move(context);
    return true;
}
