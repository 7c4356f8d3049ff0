/*
 * Lays a connection's uncommitted changes over the shared store, and guards the user key against
 * guessing. Reading takes a fresh copy of the store and applies the open changes to it; Change
 * records just the names whose values differ afterwards, and Commit applies those to the store.
 * Begin has to come first, as Change, Commit and Rollback are refused without a transaction. The
 * count of wrong secrets bypasses all this and goes straight to the store, so no rollback takes it
 * back.
 */
#include "standins/provider/Session.h"

#include "base/Settings.h"
#include "com/ErrorCodes.h"
#include "standins/common/Devices.h"
#include "standins/common/StandIn.h"

#include <algorithm>
#include <ctime>

namespace
{
constexpr HRESULT kWrongTransactionState = __HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
constexpr DWORD kDefaultLockoutSeconds = 600;

DWORD Now()
{
    return static_cast<DWORD>(std::time(nullptr));
}

// A name without a value is a removal, so the old entry is erased first and written again only if
// there is a new value.
template <typename Changes>
void Apply(const Changes& changes, Values& values)
{
    for (const auto& [name, value] : changes)
    {
        values.erase(name);
        if (value)
        {
            values[name] = *value;
        }
    }
}
} // namespace

DWORD PolicyNumber(Policy id)
{
    DWORD value = 0;
    ThrowIfFailed(CHVPolicy().GetDWORD(id, value));
    return value;
}

Defence Defence::Read()
{
    const Values state = ProviderStore().Read();
    const DWORD now = Now();
    const DWORD until = state.Number(ProviderKey::LockedUntil);
    // Zero means that no lockout was set, and the failures still count. With a lockout until 1000
    // and a clock at 1000, it is over: the failures read as 0, and the next wrong secret is the
    // first again.
    const bool lockoutIsOver = until != 0 && until <= now;
    return {lockoutIsOver ? 0 : state.Number(ProviderKey::Failures),
            PolicyNumber(Policy::DictionaryAttackThresholdUser), until > now ? until - now : 0};
}

Values Session::Read() const
{
    Values values = ProviderStore().Read();
    if (m_changes)
    {
        Apply(*m_changes, values);
    }
    return values;
}

void Session::Change(const std::function<void(Values&)>& change)
{
    Require(m_changes.has_value(), kWrongTransactionState);
    // Includes what the transaction has changed so far, so successive changes build on each other.
    // The work is done on a copy, and if it throws, nothing has been recorded.
    const Values before = Read();
    Values after = before;
    change(after);
    for (const auto& [name, value] : before)
    {
        if (!after.contains(name))
        {
            (*m_changes)[name] = std::nullopt;
        }
    }
    for (const auto& [name, value] : after)
    {
        if (!before.contains(name) || before.at(name) != value)
        {
            (*m_changes)[name] = value;
        }
    }
}

void Session::Set(const std::wstring& name, const std::wstring& value)
{
    Change([&](Values& values) { values[name] = value; });
}

void Session::Begin()
{
    Require(!m_changes, kWrongTransactionState);
    m_changes.emplace();
}

void Session::Commit()
{
    Require(m_changes.has_value(), kWrongTransactionState);
    // Only the changed names are written, onto the store as it is now. What other connections have
    // committed under other names since Begin is kept.
    ProviderStore().Update([this](Values& values) { Apply(*m_changes, values); });
    // Comes after the update, so the transaction stays open if that throws.
    m_changes.reset();
}

void Session::Rollback()
{
    Require(m_changes.has_value(), kWrongTransactionState);
    m_changes.reset();
}

bool Session::HasComponent(const std::wstring& name) const
{
    return std::ranges::count(Read().List(ProviderKey::Components), name) != 0;
}

bool Session::OpensKey(std::wstring_view secret) const
{
    const Defence defence = Defence::Read();
    // A locked TPM refuses even the right secret, and the attempt neither counts nor extends the
    // lockout.
    Require(defence.secondsLocked == 0, TpmError::DefendLockRunning);
    Require(HasKey(), NTE_NO_KEY);

    const bool opens = IsKeySecret(Read(), secret);
    // With a threshold of 3 and 2 failures so far, a wrong secret makes 3 and locks for
    // LockoutSeconds, or 600 seconds if that is not set. A right one sets the count back to 0.
    const DWORD failures = opens ? 0 : defence.failures + 1;
    ProviderStore().Update([&](Values& state) {
        const DWORD lockout = state.Number(ProviderKey::LockoutSeconds, kDefaultLockoutSeconds);
        state.SetNumber(ProviderKey::Failures, failures);
        state.SetNumber(ProviderKey::LockedUntil, failures >= defence.threshold ? Now() + lockout : 0);
    });
    return opens;
}

void Session::RequireSecret(std::wstring_view secret) const
{
    Require(OpensKey(secret), TssError::WrongSecret);
}

void Session::RequireSecretOrDevice(std::wstring_view secret) const
{
    // A secret that is given is tested even when the device is there. An empty one without the
    // device goes to RequireSecret like any other.
    if (!secret.empty() || !IsUsersDeviceAtHand(Read()))
    {
        RequireSecret(secret);
    }
}
