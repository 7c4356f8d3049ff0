#pragma once

#include "base/LanguageModules.h"

#include <initializer_list>
#include <string>

constexpr DWORD kSecondsPerMinute = 60;
constexpr DWORD kSecondsPerHour = 60 * kSecondsPerMinute;

enum class SecretKind
{
    Password,
    Passphrase,
};

// Whose failed attempts are told of. Only the texts for the user's tell a password from a passphrase.
enum class AttemptCounter
{
    Owner = 1,
    User = 2,
};

enum class MessageStyle
{
    Full,
    Brief, // one sentence
};

enum class LineEnds
{
    MessageBox,  // "\n"
    EditControl, // "\r\n"
};

// What the TPM says about its defence against dictionary attacks.
struct DictionaryAttackState
{
    bool infoAvailable = false;
    bool countersAvailable = true;
    bool lockedOut = false;
    bool timedLockout = true;
    BYTE failedCount = 0;
    BYTE thresholdCount = 0;
    DWORD lockoutSeconds = 0;
};

// Composes what the user reads when a secret is refused: that it was wrong, how many attempts are left, and for how
// long the TPM is locked.
class CDAMessageHelperBase
{
public:
    // Without a text module it loads one, and raises E_FAIL when it cannot.
    CDAMessageHelperBase(AttemptCounter counter, HMODULE textModule, MessageStyle style);

    [[nodiscard]] std::wstring BuildAuthFailMessage(SecretKind kind, LineEnds lineEnds) const;
    // Raises E_FAIL when the counters say that there is no lock-out.
    [[nodiscard]] std::wstring BuildLockoutMessage(LineEnds lineEnds) const;
    [[nodiscard]] std::wstring FormatPart(UINT part, LineEnds lineEnds) const;

    // HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED) without information, E_NOTIMPL without counters.
    [[nodiscard]] HRESULT GetRemainingAttempts(DWORD& remaining) const;

    // Wakes the suite's programs that show the lock-out, if any listen.
    static void SignalStateChanged();

protected:
    [[nodiscard]] std::wstring PlatformText(UINT id) const;

    AttemptCounter m_counter;
    DictionaryAttackState m_state;

private:
    [[nodiscard]] bool HasDetails() const;
    [[nodiscard]] std::wstring Compose(std::initializer_list<UINT> parts, LineEnds lineEnds) const;
    [[nodiscard]] std::wstring FormatLockoutTime() const;

    MessageStyle m_style;
    PlatformTextModule m_textModule;
    DWORD m_displayLockoutThreshold = 0; // shorter lock-outs, in seconds, are told without their time
};

[[nodiscard]] constexpr bool IsFlagSet(DWORD value, DWORD mask)
{
    return (value & mask) != 0;
}

constexpr void SetFlag(DWORD& value, DWORD mask, bool set)
{
    value = set ? value | mask : value & ~mask;
}
