#include "base/approval/ModuleApproval.h"

#include "base/approval/SignedCatalog.h"
#include "base/approval/SignedFile.h"
#include "base/approval/TrustSettings.h"
#include "base/approval/VerifySignature.h"
#include "base/RegistryKey.h"
#include "toolkit/Com.h"
#include "toolkit/Text.h"

#include <algorithm>

#include <softpub.h>
#include <wintrust.h>

namespace
{
struct Verdict
{
    HRESULT result = S_OK;
    DWORD flags = 0;
};

bool WindowsTrustsMember(const std::wstring& path, const std::wstring& catalogPath)
{
    std::wstring tag = PathFindFileNameW(path.c_str());
    CharLowerW(tag.data());

    WINTRUST_CATALOG_INFO member{};
    member.cbStruct = sizeof member;
    member.pcwszCatalogFilePath = catalogPath.c_str();
    member.pcwszMemberTag = tag.c_str();
    member.pcwszMemberFilePath = path.c_str();

    WINTRUST_DATA request{};
    request.cbStruct = sizeof request;
    request.dwUIChoice = WTD_UI_NONE;
    request.fdwRevocationChecks = WTD_REVOKE_NONE;
    request.dwUnionChoice = WTD_CHOICE_CATALOG;
    request.pCatalog = &member;
    request.dwStateAction = WTD_STATEACTION_IGNORE;
    request.dwProvFlags = WTD_REVOCATION_CHECK_NONE;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    return WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &request) == ERROR_SUCCESS;
}

// The catalog beside a file, if it vouches for it. WinVerifyTrust is not enough: Wine's trusts an altered catalog, and
// a file that the catalog does not list.
std::optional<CSignedCatalog> VerifyFileTrust(const std::wstring& path)
{
    try
    {
        const std::wstring catalogPath = path + L".cat";
        CSignedCatalog catalog(catalogPath);
        if (catalog.Lists(ReadSignedFile(path, kMaxModuleSize)) && WindowsTrustsMember(path, catalogPath))
        {
            return catalog;
        }
    }
    catch (const CodedError&)
    {
        // A file that is missing or malformed vouches for nothing.
    }
    return std::nullopt;
}

bool Matches(const auto& found, const auto& expected)
{
    return !expected.empty() && std::ranges::equal(found, expected);
}

bool VerifySignerKey(const CSignedCatalog& catalog)
{
    return std::ranges::any_of(kTrust.rootKeys, [&](ByteView pinned) { return Matches(catalog.RootKey(), pinned); });
}

bool VerifySignerCertificate(const CSignedCatalog& catalog)
{
    return Matches(catalog.SignerOrganization(), kTrust.signerOrganization) &&
           Matches(catalog.IssuerOrganization(), kTrust.issuerOrganization) && VerifySignerKey(catalog);
}

Verdict VerifyAuthenticodeSigner(const std::wstring& path)
{
    const std::optional<CSignedCatalog> catalog = VerifyFileTrust(path);
    if (!catalog)
    {
        return {E_FAIL, ApprovalFlag::CatalogNotTrusted};
    }
    return VerifySignerCertificate(*catalog) ? Verdict{} : Verdict{S_FALSE, ApprovalFlag::WrongSigner};
}

Verdict VerifyDetachedSignature(const std::wstring& path)
{
    try
    {
        const bool verified = CVerifySignature(path.c_str()).VerifyDetached();
        return verified ? Verdict{} : Verdict{S_FALSE, ApprovalFlag::NoProductSignature};
    }
    catch (const CVerifySignatureException&)
    {
        return {E_FAIL, ApprovalFlag::ProductCheckRaised};
    }
}

Verdict VerifySdkDetachedSignature(const std::wstring& path)
{
    const bool verified = ZQTESKSDK::CVerifySignature(path.c_str()).VerifyDetached();
    return verified ? Verdict{} : Verdict{S_FALSE, ApprovalFlag::NoSdkSignature};
}

// The first check that passes approves the file.
HRESULT Approve(const std::wstring& path, std::initializer_list<Verdict (*)(const std::wstring&)> checks,
                DWORD* flags) noexcept
{
    Verdict sum{E_FAIL};
    try
    {
        for (auto check = checks.begin(); check != checks.end() && sum.result != S_OK; ++check)
        {
            const Verdict verdict = (*check)(path);
            sum = {verdict.result, sum.flags + verdict.flags};
        }
    }
    catch (...)
    {
        sum = {E_FAIL, ApprovalFlag::Unexpected};
    }
    if (flags)
    {
        *flags = sum.flags;
    }
    return sum.result;
}
} // namespace

HRESULT GetComServerPath(const std::wstring& classIdText, std::wstring& path) noexcept
{
    path.clear();
    const auto find = [&] {
        CRegistryKey server(HKEY_CLASSES_ROOT, Format(L"CLSID\\%s\\InprocServer32", classIdText).c_str());
        std::wstring registered;
        // COM would look for a relative path elsewhere than we do, and load another file than the approved one.
        if (!server.QueryStringValue(nullptr, registered) || PathIsRelativeW(registered.c_str()))
        {
            return E_FAIL;
        }
        wchar_t longForm[MAX_PATH]{};
        const DWORD length = GetLongPathNameW(registered.c_str(), longForm, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
        {
            return E_FAIL;
        }
        path = longForm;
        return S_OK;
    };
    return ResultOf(find, E_FAIL);
}

HRESULT GetComServerPathFromClsid(REFCLSID classId, std::wstring& path) noexcept
{
    return ResultOf([&] { return GetComServerPath(GuidToText(classId), path); }, E_FAIL);
}

HRESULT VerifyModule(const std::wstring& path, DWORD* flags) noexcept
{
    return Approve(path, {VerifyAuthenticodeSigner, VerifyDetachedSignature, VerifySdkDetachedSignature}, flags);
}

HRESULT VerifyModuleAuthenticode(const std::wstring& path, DWORD* flags) noexcept
{
    return Approve(path, {VerifyAuthenticodeSigner}, flags);
}
