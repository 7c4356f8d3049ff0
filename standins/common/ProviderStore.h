// The provider's state, which scenarios and tests set up and look at too.
#pragma once

#include "com/ProviderValues.h"
#include "standins/common/Store.h"

[[nodiscard]] inline Store ProviderStore()
{
    return Store(L"provider");
}

namespace ProviderKey
{
constexpr const wchar_t* Components = L"components"; // of "efs", "drive" and "email"
constexpr const wchar_t* Devices = L"devices";       // of "smart-card", "biometric" and class ids
constexpr const wchar_t* TpmMaker = L"tpm.maker";
constexpr const wchar_t* SelfTestResult = L"tpm.self-test"; // present: the test fails
constexpr const wchar_t* Enrollment = L"user.enrollment";   // what a server says

constexpr const wchar_t* KeyVerifier = L"key.verifier"; // present: the user has a key

constexpr const wchar_t* PasswordReset = L"password-reset";     // not 0: the administrator has prepared it
constexpr const wchar_t* ResetVerifier = L"key.reset-verifier"; // of the token in the one reset file that is valid

// A VARTYPE: the type in which the provider answers with the number of a policy, a setting, a platform property's
// item or record, a drive's flag, a certificate's state, key length or count, or the flags and options of S/MIME
// settings. When it is absent, that is VT_UI4 for the first four, VT_INT for a drive's flag and VT_I4 for the
// others.
constexpr const wchar_t* NumberType = L"number-type";

constexpr const wchar_t* Failures = L"defence.failures";
constexpr const wchar_t* LockoutSeconds = L"defence.lockout-seconds";
constexpr const wchar_t* LockedUntil = L"defence.locked-until";

// Present, it is the answer in place of the one that the provider would work out.
[[nodiscard]] inline std::wstring Property(PlatformProperty id)
{
    return L"property." + std::to_wstring(static_cast<DWORD>(id));
}

[[nodiscard]] inline std::wstring Value(ProviderValue id)
{
    return L"value." + std::to_wstring(static_cast<DWORD>(id));
}

[[nodiscard]] inline std::wstring Device(DeviceProperty id)
{
    return L"device." + std::to_wstring(static_cast<LONG>(id));
}
} // namespace ProviderKey
