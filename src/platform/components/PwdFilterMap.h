#pragma once

#include "base/approval/ModuleApproval.h"
#include "com/PasswordFilter.h"
#include "toolkit/Com.h"

#include <map>
#include <string>
#include <thread>
#include <vector>

// The password-filter plug-ins of the run. The first one that refuses decides; one that fails does not object.
class CPwdFilterMap
{
public:
    CPwdFilterMap() = default;
    CPwdFilterMap(const CPwdFilterMap&) = delete; // the search writes into this one
    CPwdFilterMap& operator=(const CPwdFilterMap&) = delete;

    // Starts looking for the plug-ins on a thread of its own: that goes through every registered class, which takes
    // longer than the rest of the start. The search approves and loads their servers; the first check waits for it, or
    // searches itself, and makes the plug-ins from the servers that it loaded. One that is not approved, or cannot be
    // made in the user interface's apartment, is left out without a word.
    void StartLoading() noexcept;

    // False for a refusal; `message` then gets the plug-in's reason, if it gives one.
    [[nodiscard]] bool CheckChar(wchar_t character, DWORD keyFlags, std::wstring& message) const;
    [[nodiscard]] bool CheckPassword(const SecretString& password, std::wstring& message) const;

private:
    [[nodiscard]] static std::vector<CApprovedServer> FindApproved() noexcept;
    // Loads them, once.
    [[nodiscard]] const std::map<std::wstring, ComPtr<IPwdFilter>>& Filters() const;
    template <typename Check>
    [[nodiscard]] bool Accepts(Check check, std::wstring& message) const;

    // By the path of their server, which is also the order in which they are asked.
    mutable std::map<std::wstring, ComPtr<IPwdFilter>> m_filters;
    mutable std::vector<CApprovedServer> m_approved; // by the search, until it has been joined
    mutable bool m_made = false;
    mutable std::jthread m_search;
};
