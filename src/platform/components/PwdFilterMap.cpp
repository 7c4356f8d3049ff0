#include "platform/components/PwdFilterMap.h"

#include <tuple>

#include <comcat.h>

void CPwdFilterMap::StartLoading() noexcept
{
    if (!m_made && !m_search.joinable())
    {
        // Without a thread, the first check looks for them itself.
        std::ignore = ResultOf([this] {
            m_search = std::jthread([this] {
                const Apartment apartment(COINIT_MULTITHREADED);
                m_approved = FindApproved();
            });
        });
    }
}

std::vector<CApprovedServer> CPwdFilterMap::FindApproved() noexcept
{
    constexpr ULONG kWhateverTheyRequire = ~0UL;
    std::vector<CApprovedServer> approved;
    // The wizard works without filters, and keeps those that it found before a failure.
    std::ignore = ResultOf([&] {
        CATID category = CATID_PwdFilter;
        ComPtr<IEnumGUID> classes;
        ThrowIfFailed(CreateInstance<ICatInformation>(CLSID_StdComponentCategoriesMgr)
                          ->EnumClassesOfCategories(1, &category, kWhateverTheyRequire, nullptr, classes.Put()));
        for (CLSID classId{}; classes->Next(1, &classId, nullptr) == S_OK;)
        {
            std::ignore = ResultOf([&] { approved.emplace_back(classId, ApprovalChecks::Any); });
        }
    });
    return approved;
}

const std::map<std::wstring, ComPtr<IPwdFilter>>& CPwdFilterMap::Filters() const
{
    if (!m_made)
    {
        m_made = true;
        if (m_search.joinable())
        {
            m_search.join();
        }
        else
        {
            m_approved = FindApproved();
        }
        // A second class of a server that is in the map already is left out, but one that makes no filter leaves the
        // place to the next.
        for (const CApprovedServer& server : m_approved)
        {
            ComPtr<IPwdFilter> filter;
            if (!m_filters.contains(server.Path()) &&
                SUCCEEDED(ResultOf([&] { filter = server.CreateInstance<IPwdFilter>(); })))
            {
                m_filters.emplace(server.Path(), filter);
            }
        }
    }
    return m_filters;
}

template <typename Check>
bool CPwdFilterMap::Accepts(Check check, std::wstring& message) const
{
    for (const auto& [path, filter] : Filters())
    {
        LONG refusal = 0;
        DWORD detail = 0;
        DWORD unused = 0;
        if (check(*filter.Get(), &refusal, &detail, &unused) == S_OK && refusal != 0)
        {
            Bstr text;
            if (filter->GetRefusalText(refusal, GetUserDefaultUILanguage(), text.Put(), &detail, 0, &unused) == S_OK)
            {
                message = text.Text();
            }
            return false;
        }
    }
    return true;
}

bool CPwdFilterMap::CheckChar(wchar_t character, DWORD keyFlags, std::wstring& message) const
{
    constexpr UINT kSimpleBeep = 0xFFFFFFFF;
    const auto check = [&](IPwdFilter& filter, LONG* refusal, DWORD* detail, DWORD* unused) {
        return filter.CheckChar(character, keyFlags, refusal, detail, 0, unused);
    };
    const bool accepted = VkKeyScanW(character) == VK_BACK || Accepts(check, message);
    if (!accepted)
    {
        MessageBeep(kSimpleBeep);
    }
    return accepted;
}

bool CPwdFilterMap::CheckPassword(const SecretString& password, std::wstring& message) const
{
    const Bstr text(password);
    const auto check = [&](IPwdFilter& filter, LONG* refusal, DWORD* detail, DWORD* unused) {
        return filter.CheckPassword(text.Get(), refusal, detail, 0, unused);
    };
    return Accepts(check, message);
}
