#pragma once

#include "base/DAMessageHelperBase.h"
#include "base/HvError.h"
#include "toolkit/Secret.h"

#include <optional>

class CData;

// What a new password or passphrase must be like.
struct SecretRules
{
    // What cannot be read keeps its default; the failure is queued.
    [[nodiscard]] static SecretRules Read(CData& data, SecretKind kind);

    [[nodiscard]] std::wstring Describe() const;
    // The message about the first rule that the secret breaks.
    [[nodiscard]] std::optional<CHvError> Check(const SecretString& secret) const;
    [[nodiscard]] CHvError Mismatch() const;

    SecretKind kind = SecretKind::Password;
    DWORD shortest = 6;
    DWORD longest = 256;
    bool mustBeComplex = false;
};
