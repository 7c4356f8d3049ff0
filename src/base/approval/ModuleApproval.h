// No outside module is loaded unless it is approved here. Only S_OK is an approval: S_FALSE is a refusal too.
#pragma once

#include "toolkit/Com.h"

#include <functional>
#include <string>

// Which checks a module failed, added up.
namespace ApprovalFlag
{
constexpr DWORD CatalogNotTrusted = 0x001; // there is none, it is damaged, or it does not list the module
constexpr DWORD WrongSigner = 0x002;
constexpr DWORD NoProductSignature = 0x010;
constexpr DWORD ProductCheckRaised = 0x020;
constexpr DWORD NoSdkSignature = 0x100;
constexpr DWORD Unexpected = 0x003; // in place of the sum
} // namespace ApprovalFlag

// The file of a class's in-process server, in its long form, with the variables of a REG_EXPAND_SZ value filled in as
// COM fills them in. E_FAIL unless it is registered by a full path and exists.
[[nodiscard]] HRESULT GetComServerPath(const std::wstring& classIdText, std::wstring& path) noexcept;
[[nodiscard]] HRESULT GetComServerPathFromClsid(REFCLSID classId, std::wstring& path) noexcept;

// By the signed catalog beside the file, or else by either kind of detached signature.
[[nodiscard]] HRESULT VerifyModule(const std::wstring& path, DWORD* flags = nullptr) noexcept;
// By the catalog alone, as device modules must be.
[[nodiscard]] HRESULT VerifyModuleAuthenticode(const std::wstring& path, DWORD* flags = nullptr) noexcept;

enum class ApprovalChecks
{
    Any,         // VerifyModule
    CatalogOnly, // VerifyModuleAuthenticode
};

// Called with the registered path of each approved module, its file still held, at the moment before the loader maps
// it. Only a test sets it, to do at that very moment what somebody else might; null otherwise.
using BeforeMappingHook = std::function<void(const std::wstring& path)>;
void SetBeforeMappingHook(BeforeMappingHook hook);

// The in-process server of a class, approved and loaded in one step. Its file is held from the first read until the
// loader has mapped it, and the loader maps it by the path that the held file has, so only the approved bytes can be
// loaded, whatever folder is re-pointed meanwhile. The registration is read once: objects come from the module's own
// class object, and COM never looks the class up again, so nothing that it would follow on the way (another class that
// the class is treated as, a name, a per-user key) leads anywhere. The module stays loaded for the rest of the process,
// as COM keeps a server whose objects may still be out.
class CApprovedServer
{
public:
    // Raises E_FAIL for a class whose server is not registered at a full path, cannot be read or is not approved.
    CApprovedServer(REFCLSID classId, ApprovalChecks checks);

    [[nodiscard]] const std::wstring& Path() const { return m_path; }

    // Whether the class can live in the calling thread's apartment. COM would make it in another one and hand out a
    // proxy; here it is refused instead.
    [[nodiscard]] bool SuitsApartment() const;

    // Raises E_FAIL where the class does not suit the apartment, and the module's failures.
    template <typename Interface>
    [[nodiscard]] ComPtr<Interface> CreateInstance() const
    {
        ComPtr<Interface> object;
        ThrowIfFailed(Create(__uuidof(Interface), object.PutVoid()));
        return object;
    }

private:
    using GetClassObject = HRESULT WINAPI(REFCLSID, REFIID, void**);

    [[nodiscard]] HRESULT Create(REFIID interfaceId, void** object) const noexcept;

    CLSID m_classId;
    std::wstring m_path;
    std::wstring m_threadingModel;
    GetClassObject* m_getClassObject = nullptr;
};
