// The TPM's cryptographic provider, as far as the secure drive needs it: it takes the user's password as its PIN, and
// opens the user's key only while it has one. It does no cryptography.
#include "base/RegistryKey.h"
#include "com/CertificateValues.h"
#include "standins/common/Devices.h"
#include "standins/common/ProviderStore.h"
#include "standins/common/StandIn.h"

#include <wincrypt.h>

#include <tuple>

namespace
{
// There is nothing behind a context or a key, so all have the same handle.
constexpr ULONG_PTR kHandle = 1;

// The PIN holds for the whole process. One that was never taken back is told to the journal at its end.
struct Pin
{
    ~Pin()
    {
        if (isHeld)
        {
            std::ignore = ResultOf([] { WriteJournal(L"Leaked the user's password to the cryptographic provider"); });
        }
    }

    std::atomic<bool> isHeld = false;
} g_pin;

// Windows would unload this module with its last context, and the PIN with it.
HMODULE KeepLoaded()
{
    HMODULE module = nullptr;
    ThrowLastErrorIf(!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                         reinterpret_cast<const wchar_t*>(&g_pin), &module));
    return module;
}

std::wstring RegistryPath()
{
    return Format(L"Software\\Microsoft\\Cryptography\\Defaults\\Provider\\%s", KeyProviderName::Tpm);
}

bool UserHasDevice(const Values& state)
{
    return state.Text(ProviderKey::Device(DeviceProperty::UserDevice)).starts_with(L'{');
}

template <typename Work>
BOOL Answer(const wchar_t* call, Work work) noexcept
{
    const HRESULT result = Journaled(call, work);
    SetLastError(result);
    return SUCCEEDED(result);
}
} // namespace

extern "C" BOOL WINAPI CPAcquireContext(HCRYPTPROV* context, const char*, DWORD, void*)
{
    return Answer(L"Csp.AcquireContext", [&] {
        KeepLoaded();
        Require(ProviderStore().Read().contains(ProviderKey::KeyVerifier), NTE_BAD_KEYSET);
        *context = kHandle;
    });
}

extern "C" BOOL WINAPI CPReleaseContext(HCRYPTPROV, DWORD)
{
    return Answer(L"Csp.ReleaseContext", [] {});
}

extern "C" BOOL WINAPI CPSetProvParam(HCRYPTPROV, DWORD parameter, const BYTE* pin, DWORD)
{
    return Answer(pin ? L"Csp.SetPin" : L"Csp.ClearPin", [&] {
        Require(parameter == PP_KEYEXCHANGE_PIN, NTE_BAD_TYPE);
        Require(!pin || IsKeySecret(ProviderStore().Read(), Widen(reinterpret_cast<const char*>(pin), CP_ACP)),
                NTE_PERM);
        g_pin.isHeld = pin != nullptr;
    });
}

extern "C" BOOL WINAPI CPGetUserKey(HCRYPTPROV, DWORD, HCRYPTKEY* key)
{
    // A device answers for its user by itself. Anyone else would have to be asked, and there is no dialog for that.
    return Answer(L"Csp.GetUserKey", [&] {
        Require(g_pin.isHeld || UserHasDevice(ProviderStore().Read()), NTE_SILENT_CONTEXT);
        *key = kHandle;
    });
}

extern "C" BOOL WINAPI CPDestroyKey(HCRYPTPROV, HCRYPTKEY)
{
    return TRUE;
}

// Windows loads no provider that lacks one of its functions, so all the others are exported as these. Each takes as
// many arguments as the functions it stands for, since a 32-bit caller leaves clearing them to the callee.
namespace
{
BOOL Unsupported()
{
    SetLastError(NTE_NOT_SUPPORTED);
    return FALSE;
}
} // namespace

using Word = ULONG_PTR;
// clang-format off
extern "C" BOOL WINAPI Unsupported2(Word, Word) { return Unsupported(); }
extern "C" BOOL WINAPI Unsupported3(Word, Word, Word) { return Unsupported(); }
extern "C" BOOL WINAPI Unsupported4(Word, Word, Word, Word) { return Unsupported(); }
extern "C" BOOL WINAPI Unsupported5(Word, Word, Word, Word, Word) { return Unsupported(); }
extern "C" BOOL WINAPI Unsupported6(Word, Word, Word, Word, Word, Word) { return Unsupported(); }
extern "C" BOOL WINAPI Unsupported7(Word, Word, Word, Word, Word, Word, Word) { return Unsupported(); }
extern "C" BOOL WINAPI Unsupported8(Word, Word, Word, Word, Word, Word, Word, Word) { return Unsupported(); }
// clang-format on

STDAPI DllRegisterServer()
{
    return ResultOf([] {
        wchar_t path[MAX_PATH]{};
        GetModuleFileNameW(KeepLoaded(), path, MAX_PATH);
        CRegistryKey key;
        Require(key.Create(HKEY_LOCAL_MACHINE, RegistryPath().c_str()) && key.SetStringValue(L"Image Path", path) &&
                    key.SetDWORDValue(L"Type", PROV_RSA_FULL),
                E_ACCESSDENIED);
    });
}

STDAPI DllUnregisterServer()
{
    return ResultOf([] { RegDeleteKeyW(HKEY_LOCAL_MACHINE, RegistryPath().c_str()); });
}
