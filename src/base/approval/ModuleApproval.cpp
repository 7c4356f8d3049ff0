#include "base/approval/ModuleApproval.h"

#include "base/approval/SignedCatalog.h"
#include "base/approval/SignedFile.h"
#include "base/approval/TrustSettings.h"
#include "base/approval/VerifySignature.h"
#include "base/Files.h"
#include "base/Libraries.h"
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

// A module's file, held open from its reading on, so that every check and the loader see the bytes that were read. On a
// share, the server decides whether the file can change while it is held, so the hold would prove nothing: a path to
// one, or a file that turns out to lie on one, raises E_ACCESSDENIED.
struct HeldFile
{
    explicit HeldFile(std::wstring path) : path(std::move(path))
    {
        RefuseShare(this->path);
        handle = OpenSignedFile(this->path);
        finalPath = FinalPathOf(handle.Get());
        RefuseShare(finalPath);
        bytes = ReadSignedFile(handle.Get(), kMaxModuleSize);
    }

    static void RefuseShare(const std::wstring& path) { ThrowIfFailed(IsOnLocalDrive(path) ? S_OK : E_ACCESSDENIED); }

    std::wstring path;
    UniqueHandle handle;
    std::wstring finalPath; // where the held file is
    std::vector<BYTE> bytes;
};

using Check = Verdict (*)(const HeldFile&);

struct Registration
{
    std::wstring path;
    std::wstring threadingModel;
};

// A relative path is refused: the loader would look for it along the search path for programs, where anyone may have
// put a file.
std::optional<Registration> ReadRegistration(const std::wstring& classIdText)
{
    CRegistryKey server(HKEY_CLASSES_ROOT, Format(L"CLSID\\%s\\InprocServer32", classIdText).c_str());
    std::wstring registered;
    if (!server.QueryExpandedValue(nullptr, registered) || !IsFullPath(registered))
    {
        return std::nullopt;
    }
    wchar_t longForm[MAX_PATH]{};
    const DWORD length = GetLongPathNameW(registered.c_str(), longForm, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
    {
        return std::nullopt;
    }
    Registration registration{.path = longForm, .threadingModel = {}};
    server.QueryStringValue(L"ThreadingModel", registration.threadingModel);
    return registration;
}

bool WindowsTrustsMember(const HeldFile& file, const std::wstring& catalogPath)
{
    const std::wstring& path = file.path;
    std::wstring tag = PathFindFileNameW(path.c_str());
    CharLowerW(tag.data());

    WINTRUST_CATALOG_INFO member{};
    member.cbStruct = sizeof member;
    member.pcwszCatalogFilePath = catalogPath.c_str();
    member.pcwszMemberTag = tag.c_str();
    member.pcwszMemberFilePath = path.c_str();
    member.hMemberFile = file.handle.Get();

    WINTRUST_DATA request{};
    request.cbStruct = sizeof request;
    request.dwUIChoice = WTD_UI_NONE;
    request.fdwRevocationChecks = WTD_REVOKE_NONE;
    request.dwUnionChoice = WTD_CHOICE_CATALOG;
    request.pCatalog = &member;
    request.dwStateAction = WTD_STATEACTION_IGNORE;
    request.dwProvFlags = WTD_REVOCATION_CHECK_NONE;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    ThrowLastErrorIf(!SetFilePointerEx(file.handle.Get(), {}, nullptr, FILE_BEGIN)); // it reads on from the position
    return WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &request) == ERROR_SUCCESS;
}

// The catalog beside a file, if it vouches for it. WinVerifyTrust is not enough: Wine's trusts an altered catalog, and
// a file that the catalog does not list.
std::optional<CSignedCatalog> VerifyFileTrust(const HeldFile& file)
{
    try
    {
        const std::wstring catalogPath = file.path + L".cat";
        CSignedCatalog catalog(catalogPath);
        if (catalog.Lists(file.bytes) && WindowsTrustsMember(file, catalogPath))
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

Verdict VerifyAuthenticodeSigner(const HeldFile& file)
{
    const std::optional<CSignedCatalog> catalog = VerifyFileTrust(file);
    if (!catalog)
    {
        return {E_FAIL, ApprovalFlag::CatalogNotTrusted};
    }
    return VerifySignerCertificate(*catalog) ? Verdict{} : Verdict{S_FALSE, ApprovalFlag::WrongSigner};
}

Verdict VerifyDetachedSignature(const HeldFile& file)
{
    try
    {
        const bool verified = CVerifySignature(file.path.c_str()).VerifyDetached(file.bytes);
        return verified ? Verdict{} : Verdict{S_FALSE, ApprovalFlag::NoProductSignature};
    }
    catch (const CVerifySignatureException&)
    {
        return {E_FAIL, ApprovalFlag::ProductCheckRaised};
    }
}

Verdict VerifySdkDetachedSignature(const HeldFile& file)
{
    const bool verified = ZQTESKSDK::CVerifySignature(file.path.c_str()).VerifyDetached(file.bytes);
    return verified ? Verdict{} : Verdict{S_FALSE, ApprovalFlag::NoSdkSignature};
}

constexpr std::initializer_list<Check> kAnyCheck = {VerifyAuthenticodeSigner, VerifyDetachedSignature,
                                                    VerifySdkDetachedSignature};
constexpr std::initializer_list<Check> kCatalogOnly = {VerifyAuthenticodeSigner};

// The first check that passes approves the file.
HRESULT Approve(const HeldFile& file, std::initializer_list<Check> checks, DWORD* flags) noexcept
{
    Verdict sum{E_FAIL};
    try
    {
        for (auto check = checks.begin(); check != checks.end() && sum.result != S_OK; ++check)
        {
            const Verdict verdict = (*check)(file);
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

HRESULT Approve(const std::wstring& path, std::initializer_list<Check> checks, DWORD* flags) noexcept
{
    std::optional<HeldFile> file;
    if (const HRESULT result = ResultOf([&] { file.emplace(path); }); FAILED(result))
    {
        if (flags)
        {
            *flags = ApprovalFlag::Unexpected;
        }
        return E_FAIL;
    }
    return Approve(*file, checks, flags);
}

BeforeMappingHook g_beforeMapping;

// What a class's ThreadingModel asks of the apartment that makes its objects.
bool Suits(std::wstring_view model, APTTYPE apartment)
{
    const bool singleThreaded = apartment == APTTYPE_STA || apartment == APTTYPE_MAINSTA;
    if (model.empty() || EqualsIgnoringCase(model, L"Single"))
    {
        return apartment == APTTYPE_MAINSTA;
    }
    return EqualsIgnoringCase(model, L"Both") || (EqualsIgnoringCase(model, L"Apartment") && singleThreaded) ||
           (EqualsIgnoringCase(model, L"Free") && apartment == APTTYPE_MTA) ||
           (EqualsIgnoringCase(model, L"Neutral") && apartment == APTTYPE_NA);
}
} // namespace

void SetBeforeMappingHook(BeforeMappingHook hook)
{
    g_beforeMapping = std::move(hook);
}

HRESULT GetComServerPath(const std::wstring& classIdText, std::wstring& path) noexcept
{
    path.clear();
    const auto find = [&] {
        const std::optional<Registration> registration = ReadRegistration(classIdText);
        path = registration ? registration->path : L"";
        return registration ? S_OK : E_FAIL;
    };
    return ResultOf(find, E_FAIL);
}

HRESULT GetComServerPathFromClsid(REFCLSID classId, std::wstring& path) noexcept
{
    return ResultOf([&] { return GetComServerPath(GuidToText(classId), path); }, E_FAIL);
}

HRESULT VerifyModule(const std::wstring& path, DWORD* flags) noexcept
{
    return Approve(path, kAnyCheck, flags);
}

HRESULT VerifyModuleAuthenticode(const std::wstring& path, DWORD* flags) noexcept
{
    return Approve(path, kCatalogOnly, flags);
}

// --- Approved servers

CApprovedServer::CApprovedServer(REFCLSID classId, ApprovalChecks checks) : m_classId(classId)
{
    const auto load = [&] {
        const std::optional<Registration> registration = ReadRegistration(GuidToText(classId));
        ThrowIfFailed(registration ? S_OK : E_FAIL);
        m_path = registration->path;
        m_threadingModel = registration->threadingModel;

        const HeldFile file(m_path);
        const bool approved = Approve(file, checks == ApprovalChecks::Any ? kAnyCheck : kCatalogOnly, nullptr) == S_OK;
        ThrowIfFailed(approved ? S_OK : E_FAIL);
        // The loader opens the file once more, for reading, which is all that the held handle shares. It is given the
        // path where the held file is, so that a folder link re-pointed since the reading leads it nowhere else. It
        // looks for the module's own libraries beside it and in Windows' folder, and nowhere else. The module is never
        // freed: its objects may outlive us.
        if (g_beforeMapping)
        {
            g_beforeMapping(m_path);
        }
        const HMODULE module = LoadModuleWithItsLibraries(file.finalPath).Detach();
        m_getClassObject = FindFunction<GetClassObject>(module, "DllGetClassObject");
        ThrowIfFailed(m_getClassObject ? S_OK : E_FAIL);
    };
    ThrowIfFailed(ResultOf(load) == S_OK ? S_OK : E_FAIL);
}

bool CApprovedServer::SuitsApartment() const
{
    APTTYPE apartment{};
    APTTYPEQUALIFIER qualifier{};
    return SUCCEEDED(CoGetApartmentType(&apartment, &qualifier)) && Suits(m_threadingModel, apartment);
}

HRESULT CApprovedServer::Create(REFIID interfaceId, void** object) const noexcept
{
    *object = nullptr;
    if (!SuitsApartment())
    {
        return E_FAIL;
    }
    return ResultOf([&] {
        ComPtr<IClassFactory> factory;
        ThrowIfFailed(m_getClassObject(m_classId, __uuidof(IClassFactory), factory.PutVoid()));
        return factory->CreateInstance(nullptr, interfaceId, object);
    });
}
