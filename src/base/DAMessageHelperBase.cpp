#include "base/DAMessageHelperBase.h"

#include "base/CustString.h"
#include "base/Settings.h"
#include "resource/PlatformTexts.h"
#include "toolkit/Errors.h"

#include <algorithm>

namespace
{
// Parts that are no strings.
constexpr UINT kBreak = 0xFFFFFFFF;
constexpr UINT kBlank = 0xFFFFFFFE;
} // namespace

CDAMessageHelperBase::CDAMessageHelperBase(AttemptCounter counter, HMODULE textModule, MessageStyle style)
    : m_counter(counter), m_style(style), m_textModule(textModule)
{
    ThrowIfFailed(CHVSetting().GetDWORD(Setting::DADisplayLockOutTime, m_displayLockoutThreshold));
}

std::wstring CDAMessageHelperBase::PlatformText(UINT id) const
{
    return LoadText(id, m_textModule.Get());
}

bool CDAMessageHelperBase::HasDetails() const
{
    return m_state.infoAvailable && m_state.countersAvailable && m_state.timedLockout;
}

std::wstring CDAMessageHelperBase::Compose(std::initializer_list<UINT> parts, LineEnds lineEnds) const
{
    std::wstring text;
    for (const UINT part : parts)
    {
        text += FormatPart(part, lineEnds);
    }
    return text;
}

std::wstring CDAMessageHelperBase::BuildAuthFailMessage(SecretKind kind, LineEnds lineEnds) const
{
    const bool locked = m_state.countersAvailable && m_state.lockedOut;
    if (locked)
    {
        SignalStateChanged();
    }

    const bool forUser = m_counter == AttemptCounter::User;
    const bool passphrase = forUser && kind == SecretKind::Passphrase;
    if (m_style == MessageStyle::Brief)
    {
        const UINT plain = passphrase ? IDS_BRIEF_WRONG_PASSPHRASE : IDS_BRIEF_WRONG_PASSWORD;
        const UINT counted = passphrase ? IDS_BRIEF_PASSPHRASE_ATTEMPTS : IDS_BRIEF_PASSWORD_ATTEMPTS;
        const UINT detailed = locked ? IDS_BRIEF_TRIED_WHILE_LOCKED : counted;
        return FormatPart(HasDetails() ? detailed : plain, lineEnds);
    }

    const UINT wrong = passphrase ? IDS_WRONG_PASSPHRASE : IDS_WRONG_PASSWORD;
    if (!HasDetails())
    {
        return FormatPart(wrong, lineEnds);
    }
    const std::wstring text = locked
                                  ? Compose({IDS_TPM_LOCKED, kBreak, IDS_TRIED_WHILE_LOCKED}, lineEnds)
                                  : Compose({wrong, kBreak, IDS_ATTEMPTS_LEFT, kBlank, IDS_LOCKS_AFTERWARDS}, lineEnds);
    return forUser ? text + Compose({kBreak, IDS_FORGOTTEN_SECRET_HINT}, lineEnds) : text;
}

std::wstring CDAMessageHelperBase::BuildLockoutMessage(LineEnds lineEnds) const
{
    if (m_state.countersAvailable && !m_state.lockedOut)
    {
        throw HResultError(E_FAIL);
    }

    const bool brief = m_style == MessageStyle::Brief;
    if (!m_state.infoAvailable)
    {
        return FormatPart(brief ? IDS_BRIEF_WRONG_PASSWORD : IDS_WRONG_PASSWORD, lineEnds);
    }
    if (brief)
    {
        return FormatPart(HasDetails() ? IDS_BRIEF_LOCKED_SECONDS : IDS_BRIEF_LOCKED, lineEnds);
    }
    const UINT duration = HasDetails() ? IDS_LOCKED_SECONDS : IDS_LOCKED_FOR_A_WHILE;
    const UINT advice = m_counter == AttemptCounter::User ? IDS_LOCKOUT_USER_ADVICE : IDS_LOCKOUT_OWNER_ADVICE;
    return Compose({IDS_TPM_LOCKED, kBreak, duration, kBreak, advice}, lineEnds);
}

std::wstring CDAMessageHelperBase::FormatPart(UINT part, LineEnds lineEnds) const
{
    const int remaining = m_state.thresholdCount - m_state.failedCount;
    switch (part)
    {
    case kBreak:
        return lineEnds == LineEnds::MessageBox ? L"\n" : kLineBreak;
    case kBlank:
        return L" ";
    case IDS_ATTEMPTS_LEFT:
        return remaining > 1 ? Format(PlatformText(part), remaining) : PlatformText(IDS_ONE_ATTEMPT_LEFT);
    case IDS_BRIEF_PASSWORD_ATTEMPTS:
    case IDS_BRIEF_PASSPHRASE_ATTEMPTS:
        return Format(PlatformText(part), std::max(remaining, 1));
    case IDS_LOCKED_SECONDS:
    case IDS_BRIEF_LOCKED_SECONDS:
        return FormatLockoutTime();
    default:
        return PlatformText(part);
    }
}

std::wstring CDAMessageHelperBase::FormatLockoutTime() const
{
    const auto text = [&](UINT full, UINT brief) { return PlatformText(m_style == MessageStyle::Full ? full : brief); };
    const DWORD seconds = m_state.lockoutSeconds;
    if (seconds <= m_displayLockoutThreshold)
    {
        return text(IDS_LOCKED_FOR_A_WHILE, IDS_BRIEF_LOCKED);
    }
    if (seconds <= kSecondsPerMinute)
    {
        return Format(text(IDS_LOCKED_SECONDS, IDS_BRIEF_LOCKED_SECONDS), seconds);
    }
    if (seconds <= kSecondsPerHour)
    {
        return Format(text(IDS_LOCKED_MINUTES, IDS_BRIEF_LOCKED_MINUTES), seconds / kSecondsPerMinute,
                      seconds % kSecondsPerMinute);
    }
    return Format(text(IDS_LOCKED_HOURS, IDS_BRIEF_LOCKED_HOURS), seconds / kSecondsPerHour,
                  seconds % kSecondsPerHour / kSecondsPerMinute);
}

HRESULT CDAMessageHelperBase::GetRemainingAttempts(DWORD& remaining) const
{
    if (!m_state.infoAvailable)
    {
        return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    }
    if (!m_state.countersAvailable)
    {
        return E_NOTIMPL;
    }
    remaining = m_state.lockedOut ? 0 : std::max(m_state.thresholdCount - m_state.failedCount, 0);
    return S_OK;
}

void CDAMessageHelperBase::SignalStateChanged()
{
    constexpr DWORD kPulseMilliseconds = 10;
    const UniqueHandle event(OpenEventW(EVENT_ALL_ACCESS, FALSE, L"Global\\EVENT/MRV/HvDAStateChanged"));
    if (event && SetEvent(event.Get()))
    {
        Sleep(kPulseMilliseconds);
        ResetEvent(event.Get());
    }
}
