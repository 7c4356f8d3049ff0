#include "platform/provider/DAMessageHelper.h"

#include "base/CustString.h"
#include "com/ErrorCodes.h"
#include "resource/Common.h"
#include "resource/PlatformTexts.h"

#include <algorithm>

namespace
{
// A TPM of this version or an older one has no defence that it could tell about.
constexpr double kLastVersionWithoutDefence = 1.1;

bool IsRefusedSecret(HRESULT code)
{
    return code == TpmError::AuthFail || code == TssError::WrongOwnerSecret || code == TssError::WrongSecret;
}

std::wstring FormatTimeLeft(DWORD seconds)
{
    if (seconds == 0)
    {
        return LoadText(IDS_DEFENCE_NO_TIME);
    }
    if (seconds < kSecondsPerMinute)
    {
        return FormatText(IDS_DEFENCE_SECONDS, seconds);
    }
    if (seconds < kSecondsPerHour)
    {
        return FormatText(IDS_DEFENCE_MINUTES, seconds / kSecondsPerMinute, seconds % kSecondsPerMinute);
    }
    return FormatText(IDS_DEFENCE_HOURS, seconds / kSecondsPerHour, seconds % kSecondsPerHour / kSecondsPerMinute);
}
} // namespace

CDAMessageHelper::CDAMessageHelper(CMgtPrvWrapper& provider, HMODULE textModule, AttemptCounter counter,
                                   MessageStyle style)
    : CDAMessageHelperBase(counter, textModule, style), m_provider(provider)
{
    m_state.infoAvailable = provider.IsDAStatusAvailable();
    m_state.countersAvailable = provider.IsTpmMakerMatch();
}

DWORD CDAMessageHelper::RefreshState()
{
    DWORD state = 0;
    HRESULT result = E_FAIL;
    if (!m_provider.GetPlatformProperty(PlatformProperty::DictionaryAttackState, state, true, &result, false))
    {
        throw HResultError(result);
    }

    m_state.lockedOut = state == DefenceState::Locked || state == DefenceState::LockedUntilRestart;
    if (state <= DefenceState::NoCounters)
    {
        m_state.infoAvailable = HasDefenceInfo(state);
    }
    if (state == DefenceState::NoCounters && m_provider.GetPlatformVersion() > kLastVersionWithoutDefence)
    {
        m_state.infoAvailable = true;
        m_state.countersAvailable = false;
    }
    return state;
}

std::vector<DWORD> CDAMessageHelper::ReadNumbers(PropertyItem item, DWORD selector)
{
    std::vector<DWORD> values;
    HRESULT result = E_FAIL;
    if (!m_provider.GetPropertyValues(item, selector, values, &result, false))
    {
        throw HResultError(result);
    }
    return values;
}

DWORD CDAMessageHelper::ReadLockoutSeconds()
{
    const std::vector<DWORD> values = ReadNumbers(PropertyItems::LockoutSeconds, 0);
    return values.empty() ? 0 : values.front();
}

void CDAMessageHelper::ReadCounters()
{
    const std::vector<DWORD> record = ReadNumbers(PropertyItems::LockoutRecords, static_cast<DWORD>(m_counter));
    if (record.size() > LockoutField::Flags)
    {
        m_state.thresholdCount = LOBYTE(record[LockoutField::Threshold]);
        m_state.failedCount = LOBYTE(record[LockoutField::Failures]);
        m_state.timedLockout = IsFlagSet(record[LockoutField::Flags], LockoutField::TimedFlag);
    }
}

bool CDAMessageHelper::BuildAuthFailureText(SecretKind kind, std::wstring& text, HRESULT code, LineEnds lineEnds,
                                            HRESULT* outHr)
{
    const bool hasText = IsRefusedSecret(code) || code == TpmError::DefendLockRunning;
    const auto build = [&] {
        RefreshState();
        const bool readable = m_state.countersAvailable && m_state.infoAvailable;
        if (IsRefusedSecret(code))
        {
            if (readable)
            {
                ReadCounters();
            }
            text = BuildAuthFailMessage(kind, lineEnds);
        }
        else if (hasText)
        {
            m_state.lockoutSeconds = readable ? ReadLockoutSeconds() : 0;
            text = BuildLockoutMessage(lineEnds);
        }
    };
    return (hasText || code == TpmError::Auth2Fail) && m_provider.Guarded(Report::Always(), outHr, build) && hasText;
}

bool CDAMessageHelper::CheckLockoutState(HRESULT code, std::wstring& text) const
{
    DWORD remaining = 0;
    const bool isFinal = SUCCEEDED(GetRemainingAttempts(remaining)) && remaining == 0 && m_state.timedLockout &&
                         code != TpmError::DefendLockRunning;
    if (isFinal)
    {
        ReplaceAll(text, L"\n", kLineBreak);
    }
    return !isFinal;
}

std::wstring CDAMessageHelper::GetAttemptsWarningText()
{
    DWORD warnFrom = 0;
    if (!m_state.infoAvailable || FAILED(CHVSetting().GetDWORD(Setting::DARemainingAttemptsWarning, warnFrom)) ||
        warnFrom == 0)
    {
        return {};
    }

    const std::wstring warning = PlatformText(IDS_ATTEMPTS_WARNING);
    DWORD state = 0;
    HRESULT result = E_FAIL;
    if (!m_provider.GetPlatformProperty(PlatformProperty::DictionaryAttackState, state, true, &result, false))
    {
        // Some TPMs defend themselves by switching off.
        return result == TpmError::Deactivated || result == TpmError::Disabled ? Format(warning, 0) : L"";
    }

    // The warning is a courtesy, so what keeps it away is not the run's failure.
    std::vector<DWORD> record;
    if (!HasDefenceInfo(state) ||
        !m_provider.GetLockoutInfo(static_cast<int>(m_counter), record, nullptr, true, false) ||
        record.size() <= LockoutField::Flags)
    {
        return {};
    }
    m_state.timedLockout = IsFlagSet(record[LockoutField::Flags], LockoutField::TimedFlag);
    const int remaining =
        std::max(static_cast<int>(record[LockoutField::Threshold] - record[LockoutField::Failures]), 1);
    return static_cast<DWORD>(remaining) <= warnFrom ? Format(warning, remaining) : L"";
}

bool CDAMessageHelper::GetLockoutStatusText(std::wstring& text)
{
    return m_provider.Guarded(Report::Always(), nullptr, [&] {
        const DWORD state = RefreshState();
        ThrowIfFailed(state == DefenceState::Unknown || state == DefenceState::Unsupported ? E_FAIL : S_OK);

        const bool locked = state != DefenceState::Counting && state != DefenceState::NoCounters;
        text = Format(L"%s\r\n  %s\r\n%s\r\n  %s\r\n", LoadText(IDS_DEFENCE_HEADING),
                      LoadText(locked ? IDS_DEFENCE_LOCKED : IDS_DEFENCE_NOT_LOCKED),
                      LoadText(IDS_DEFENCE_TIME_HEADING), FormatTimeLeft(locked ? ReadLockoutSeconds() : 0));
    });
}

void ShowAttemptsWarning(CMgtPrvWrapper& provider, const CWnd& page, int iconId, int textId, HMODULE textModule,
                         AttemptCounter counter)
{
    std::wstring warning;
    if (page.Item(iconId) && page.Item(textId) && SUCCEEDED(ResultOf([&] {
            warning = CDAMessageHelper(provider, textModule, counter).GetAttemptsWarningText();
        })))
    {
        page.SetItemText(textId, warning);
        page.ShowItem(iconId, !warning.empty());
        page.ShowItem(textId, !warning.empty());
    }
}
