#pragma once

#include "base/SettingIds.h"
#include "standins/common/ProviderStore.h"

#include <memory>

// One connection's view of the provider's state: what has been committed, and its own open transaction on top of that.
class Session
{
public:
    [[nodiscard]] Values Read() const;
    // Refused outside a transaction.
    void Change(const std::function<void(Values&)>& change);
    void Set(const std::wstring& name, const std::wstring& value);

    void Begin();
    void Commit();
    void Rollback();

    [[nodiscard]] bool HasKey() const { return Read().contains(ProviderKey::KeyVerifier); }
    [[nodiscard]] bool HasComponent(const std::wstring& name) const;

    // Whether the secret opens the user key. A wrong one is counted, in or out of a transaction; a locked TPM refuses.
    [[nodiscard]] bool OpensKey(std::wstring_view secret) const;
    // The same, but a wrong secret is refused.
    void RequireSecret(std::wstring_view secret) const;
    // For work that the provider also does without a secret, when it finds the user's device and can ask that itself.
    void RequireSecretOrDevice(std::wstring_view secret) const;

private:
    // Empty outside a transaction. A name without a value has been removed.
    std::optional<std::map<std::wstring, std::optional<std::wstring>>> m_changes;
};

using SharedSession = std::shared_ptr<Session>;

// The TPM's defence against guessing.
struct Defence
{
    [[nodiscard]] static Defence Read();

    DWORD failures;
    DWORD threshold;
    DWORD secondsLocked;
};

[[nodiscard]] DWORD PolicyNumber(Policy id);
