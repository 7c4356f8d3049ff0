// The suite's failure codes that the wizard tells apart. Their texts are in the message tables.
#pragma once

#include <windows.h>

// A failed TPM command: the family, plus the TPM 1.2 return code.
namespace TpmError
{
constexpr WORD Family = 0xE028;

constexpr HRESULT AuthFail = 0xE0280001;
constexpr HRESULT Deactivated = 0xE0280006;
constexpr HRESULT Disabled = 0xE0280007;
constexpr HRESULT BadOrdinal = 0xE028000A;
constexpr HRESULT FailedSelfTest = 0xE028001C;
constexpr HRESULT Auth2Fail = 0xE028001D;
constexpr HRESULT DefendLockRunning = 0xE0280803;
} // namespace TpmError

// The suite's own codes.
namespace TssError
{
constexpr WORD Family = 0xE029;

constexpr HRESULT WrongOwnerSecret = 0xE0290010;
constexpr HRESULT WrongSecret = 0xE0290011;
constexpr HRESULT PasswordTooSimple = 0xE0290013;
constexpr HRESULT PassphraseTooSimple = 0xE0290014;
constexpr HRESULT SecretNotUsable = 0xE0290016;
constexpr HRESULT GenericTpmFailure = 0xE0290180;
} // namespace TssError
