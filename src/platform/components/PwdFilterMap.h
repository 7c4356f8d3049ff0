#pragma once

#include "com/PasswordFilter.h"
#include "toolkit/Com.h"

#include <map>
#include <string>

// The password-filter plug-ins of the run. The first one that refuses decides; one that fails does not object.
class CPwdFilterMap
{
public:
    // Finds the plug-ins. One that is not approved or cannot be made is left out without a word.
    void Load() noexcept;

    // False for a refusal; `message` then gets the plug-in's reason, if it gives one.
    [[nodiscard]] bool CheckChar(wchar_t character, DWORD keyFlags, std::wstring& message) const;
    [[nodiscard]] bool CheckPassword(const SecretString& password, std::wstring& message) const;

private:
    void Add(REFCLSID classId);
    template <typename Check>
    [[nodiscard]] bool Accepts(Check check, std::wstring& message) const;

    // By the path of their server, which is also the order in which they are asked.
    std::map<std::wstring, ComPtr<IPwdFilter>> m_filters;
};
