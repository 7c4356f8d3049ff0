#include "base/approval/VerifySignature.h"

#include "base/approval/ModuleApproval.h"
#include "base/approval/SignedFile.h"
#include "base/approval/TrustSettings.h"
#include "base/RegistryKey.h"
#include "toolkit/Com.h"
#include "toolkit/Text.h"

namespace
{
constexpr const wchar_t* kSignatureExtension = L".zqsign";
constexpr size_t kMaxMessageLength = 1023;

std::vector<BYTE> ReadPatiently(const std::wstring& path, DWORD maxSize, int attempts)
{
    constexpr DWORD kPauseMilliseconds = 500;
    for (;; Sleep(kPauseMilliseconds))
    {
        std::vector<BYTE> bytes;
        const HRESULT result = ResultOf([&] { bytes = ReadSignedFile(path, maxSize); });
        if (result != HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) || --attempts == 0)
        {
            ThrowIfFailed(result);
            return bytes;
        }
    }
}
} // namespace

CVerifySignatureException::CVerifySignatureException(const wchar_t* message)
    : m_message(
          std::wstring_view(message && *message ? message : L"Error verifying signature").substr(0, kMaxMessageLength))
{
}

CDetachedVerifier::CDetachedVerifier(const Scheme& scheme, const wchar_t* modulePath) : m_scheme(scheme)
{
    m_lastResult = modulePath ? SetModulePath(modulePath) : E_INVALIDARG;
}

CDetachedVerifier::CDetachedVerifier(const Scheme& scheme, REFCLSID classId) : m_scheme(scheme)
{
    m_lastResult = FindModule(classId);
}

// A path that is too long is never cut: what is left could name another, properly signed file.
HRESULT CDetachedVerifier::SetModulePath(std::wstring_view path)
{
    if (path.size() >= MAX_PATH)
    {
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    m_modulePath = path;
    return S_OK;
}

HRESULT CDetachedVerifier::FindModule(REFCLSID classId)
{
    constexpr std::wstring_view kFileScheme = L"file:///";

    UniqueTaskMemory<wchar_t*> userType;
    if (SUCCEEDED(OleRegGetUserType(classId, USERCLASSTYPE_FULL, userType.Put())) && userType)
    {
        m_userTypeName = userType.Get();
    }
    m_classIdText = GuidToText(classId);

    // For a managed class the server is the run time, and the module is named beside it.
    CRegistryKey server(HKEY_CLASSES_ROOT, Format(L"CLSID\\%s\\InProcServer32", m_classIdText).c_str());
    std::wstring path;
    if (server.QueryStringValue(L"CodeBase", path))
    {
        path.erase(0, EqualsIgnoringCase(path.substr(0, kFileScheme.size()), kFileScheme) ? kFileScheme.size() : 0);
    }
    else if (const HRESULT result = GetComServerPath(m_classIdText, path); FAILED(result))
    {
        return result;
    }
    return SetModulePath(path);
}

std::optional<std::wstring> CDetachedVerifier::SignaturePath() const
{
    std::wstring path = m_modulePath + kSignatureExtension;
    return SUCCEEDED(m_lastResult) && path.size() < MAX_PATH ? std::optional(std::move(path)) : std::nullopt;
}

bool CDetachedVerifier::VerifyDetached() const
{
    const std::optional<std::wstring> signaturePath = SignaturePath();
    return signaturePath && VerifyFileSignature(m_modulePath, *signaturePath);
}

bool CDetachedVerifier::VerifyDetached(ByteView module) const
{
    const std::optional<std::wstring> signaturePath = SignaturePath();
    return signaturePath && MatchesSignature(module, *signaturePath);
}

bool CDetachedVerifier::VerifyFileSignature(const std::wstring& path, const std::wstring& signaturePath) const
{
    std::vector<BYTE> module;
    return SUCCEEDED(ResultOf([&] { module = ReadPatiently(path, kMaxModuleSize, m_scheme.attempts); })) &&
           MatchesSignature(module, signaturePath);
}

bool CDetachedVerifier::MatchesSignature(ByteView module, const std::wstring& signaturePath) const
{
    const auto verify = [&] {
        const std::vector<BYTE> signature = ReadPatiently(signaturePath, kMaxSignatureSize, m_scheme.attempts);
        CHash hash(m_scheme.algorithm);
        hash.Add(module);
        return hash.IsSignedBy(m_scheme.publicKey, signature) ? S_OK : S_FALSE;
    };
    return ResultOf(verify) == S_OK;
}

bool CDetachedVerifier::FileExists(const std::wstring& path)
{
    return static_cast<bool>(UniqueHandle(CreateFileW(path.c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
}

CDetachedVerifier::Scheme CVerifySignature::ProductScheme()
{
    return {.algorithm = CALG_MD5, .publicKey = kTrust.productKey, .attempts = 1};
}

void CVerifySignature::VerifyWithFolderSignature() const
{
    if (m_classIdText.empty())
    {
        throw CVerifySignatureException();
    }
    const std::wstring stem(m_modulePath.c_str(), PathFindExtensionW(m_modulePath.c_str()) - m_modulePath.c_str());
    if (const std::wstring signaturePath = stem + kSignatureExtension; FileExists(signaturePath))
    {
        if (!VerifyFileSignature(m_modulePath, signaturePath))
        {
            throw CVerifySignatureException();
        }
    }
    else if (!VerifyDetached())
    {
        throw CVerifySignatureException(L"Component is not ZQ digitally signed");
    }
}

ZQTESKSDK::CVerifySignature::CVerifySignature(REFCLSID classId) : CDetachedVerifier(SdkScheme(), classId)
{
    ReplaceAll(m_modulePath, L"/", L"\\");
}

CDetachedVerifier::Scheme ZQTESKSDK::CVerifySignature::SdkScheme()
{
    return {.algorithm = CALG_SHA1, .publicKey = kTrust.sdkKey, .attempts = 5};
}
