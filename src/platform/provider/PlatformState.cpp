// What the provider client reads about the platform, and keeps.
#include "platform/provider/MgtPrvWrapper.h"

#include "base/Commands.h"
#include "base/CustString.h"
#include "com/ErrorCodes.h"

#include <algorithm>
#include <cwchar>

namespace
{
// Only our own TPMs tell their failure counters.
constexpr std::wstring_view kOwnMaker = L"Morvanta";

bool IsCached(PlatformProperty id)
{
    using enum PlatformProperty;
    return (id >= TpmState && id <= EnhancedAuthState && id != Property5) || id == DictionaryAttackState ||
           id == OperationMode || id == SecureEmailState;
}

bool IsLockoutEntity(int entity)
{
    constexpr int kLowest = -1;
    constexpr int kHighest = 8;
    return entity >= kLowest && entity <= kHighest;
}

// The fields of a record, in whichever integer type the provider gives them; those that are no number are empty.
std::vector<std::optional<DWORD>> ReadFields(const ComPtr<IMgtPrvRecord>& record)
{
    LONG count = 0;
    ThrowIfFailed(record->GetCount(&count));
    std::vector<std::optional<DWORD>> fields;
    for (LONG index = 0; index < count; ++index)
    {
        Variant field;
        ThrowIfFailed(record->GetValue(index, 0, field.Put()));
        fields.push_back(field.AsInteger());
    }
    return fields;
}
} // namespace

bool CMgtPrvWrapper::ReadPlatformInfo()
{
    // An older provider does not know this property, so its failure is none of the user's concern.
    DWORD mode = 0;
    m_isServerManaged = QueryPlatformProperty(PlatformProperty::OperationMode, mode, nullptr, false) &&
                        mode == OperationMode::ServerManaged;
    m_hasOemBackup = !m_isServerManaged && IsOemBackupRestoreEnabled();

    std::wstring text;
    if (GetPlatformInfo(PlatformInfo::TpmCategory, PlatformInfo::Maker, PlatformInfo::AsText, text))
    {
        m_isOwnTpm = text == kOwnMaker;
    }
    if (GetPlatformInfo(PlatformInfo::TpmCategory, PlatformInfo::Version, PlatformInfo::AsText, text))
    {
        m_platformVersion = std::wcstod(text.c_str(), nullptr);
    }

    std::vector<std::wstring> components;
    m_hasSecureDrive = GetComponentList(components) && std::ranges::count(components, Component::SecureDrive) != 0;

    DWORD defence = 0;
    const bool read = QueryPlatformProperty(PlatformProperty::DictionaryAttackState, defence);
    m_hasDefenceState = read && HasDefenceInfo(defence);
    return read;
}

bool HasDefenceInfo(DWORD state)
{
    return state != DefenceState::Unknown && state != DefenceState::Unsupported && state != DefenceState::NoCounters;
}

bool CMgtPrvWrapper::QueryPlatformProperty(PlatformProperty id, DWORD& value, HRESULT* outHr, bool report)
{
    DWORD answer = 0;
    const bool read =
        Guarded(Report::HResultOnly(report), outHr, [&] { return GetUserInterface()->GetProperty(id, &answer); });
    UpdatePropertyCache(id, read ? answer : 0);
    value = read ? answer : value;
    return read;
}

void CMgtPrvWrapper::UpdatePropertyCache(PlatformProperty id, DWORD value)
{
    if (IsCached(id))
    {
        m_properties[id] = value;
    }
}

bool CMgtPrvWrapper::GetPlatformProperty(PlatformProperty id, DWORD& value, bool refresh, HRESULT* outHr, bool report)
{
    if (refresh && IsProviderMode() && !QueryPlatformProperty(id, value, outHr, report))
    {
        return false;
    }
    value = IsCached(id) ? CachedProperty(id) : value;
    return IsCached(id) || id == PlatformProperty::Property5;
}

DWORD CMgtPrvWrapper::CachedProperty(PlatformProperty id) const
{
    constexpr DWORD kNotTested = 0xFFFFFFFF;
    const auto found = m_properties.find(id);
    return found != m_properties.end() ? found->second : id == PlatformProperty::SelfTest ? kNotTested : 0;
}

DWORD CMgtPrvWrapper::FreshProperty(PlatformProperty id)
{
    DWORD value = 0;
    return GetPlatformProperty(id, value, true) ? value : 0;
}

bool CMgtPrvWrapper::GetValue(ProviderValue id, DWORD& value, HRESULT* outHr, LONG parameter)
{
    const bool read =
        Guarded(Report::Always(), outHr, [&] { return GetSystemInterface()->GetValue(id, parameter, &value); });
    if (read && id == ProviderValue::PendingChange)
    {
        m_pendingChange = value;
    }
    return read;
}

bool CMgtPrvWrapper::GetCachedValue(ProviderValue id, DWORD& value, bool refresh)
{
    if ((refresh && IsProviderMode() && !GetValue(id, value)) || id != ProviderValue::PendingChange)
    {
        return false;
    }
    value = m_pendingChange;
    return true;
}

bool CMgtPrvWrapper::GetPropertyItem(PropertyItem item, Variant& value, HRESULT* outHr, bool report, LONG parameter)
{
    return Guarded(Report::HResultOnly(report), outHr, [&] {
        return GetUserInterface()->GetPropertyItem(item.property, item.index, parameter, value.Put());
    });
}

bool CMgtPrvWrapper::GetPropertyValues(PropertyItem item, DWORD selector, std::vector<DWORD>& values, HRESULT* outHr,
                                       bool report, LONG parameter)
{
    Variant value;
    if (IsProviderMode() && !GetPropertyItem(item, value, outHr, report, parameter))
    {
        return false;
    }
    if (const auto number = value.AsInteger())
    {
        values.push_back(*number);
    }
    const auto records = value.AsObject();
    return !records || ReadNumberCollection(records, selector, values, outHr, report);
}

bool CMgtPrvWrapper::ReadLockoutItem(PropertyItem item, Variant& value, LONG parameter, HRESULT* outHr, bool report)
{
    return !IsProviderMode() || (GetPropertyItem(item, value, outHr, report, parameter) &&
                                 ReadLockoutRecords(value.AsObject(), outHr, report));
}

void CMgtPrvWrapper::CopyLockoutList(int entity, std::vector<DWORD>& values, HRESULT* outHr) const
{
    if (const auto list = m_lockoutLists.find(entity); list != m_lockoutLists.end())
    {
        values = list->second;
    }
    if (outHr)
    {
        *outHr = S_OK;
    }
}

bool CMgtPrvWrapper::GetLockoutInfo(int entity, std::vector<DWORD>& values, HRESULT* outHr, bool refresh, bool report,
                                    DWORD* level)
{
    constexpr DWORD kOrdinaryLevel = 3;
    constexpr DWORD kSevereLevel = 5;

    values.clear();
    Variant item;
    const bool read = !refresh || ReadLockoutItem(PropertyItems::LockoutRecords, item, 0, outHr, report);
    if (read)
    {
        CopyLockoutList(entity, values, outHr);
    }
    if (level)
    {
        const bool severe = std::ranges::any_of(m_lockoutLists, [](const auto& entry) {
            const std::vector<DWORD>& list = entry.second;
            return list.size() > LockoutField::Flags && (list[LockoutField::Flags] & LockoutField::SevereFlag);
        });
        *level = !read ? 0 : severe ? kSevereLevel : kOrdinaryLevel;
    }
    return read;
}

bool CMgtPrvWrapper::GetLockoutDetails(int entity, std::vector<DWORD>& values, Variant& item, bool refresh,
                                       LONG parameter, HRESULT* outHr, bool report)
{
    values.clear();
    const bool read = !refresh || ReadLockoutItem(PropertyItems::LockoutDetails, item, parameter, outHr, report);
    if (read)
    {
        CopyLockoutList(entity, values, outHr);
    }
    return read;
}

bool CMgtPrvWrapper::GetPolicy(SettingId id, Variant& value, HRESULT* outHr, bool report)
{
    if (!Guarded(Report::HResultOnly(report), outHr,
                 [&] { return GetSystemInterface()->GetPolicy(id.value, value.Put()); }))
    {
        return false;
    }
    if (id == Setting::HvHelp)
    {
        std::wstring path = value.AsText().value_or(L"");
        if (ResolveLocalizedPath(path) != S_OK)
        {
            return false;
        }
        value = Variant::FromText(path);
    }
    return true;
}

DWORD CMgtPrvWrapper::GetPasswordFieldPolicy()
{
    constexpr DWORD kNotRead = 0xFFFFFFFF;
    if (IsProviderMode() && !m_passwordFieldPolicy)
    {
        Variant value;
        const bool read = GetPolicy(Policy::EnableStringentPasswordFieldSecurity, value);
        m_passwordFieldPolicy = read ? value.AsNumber().value_or(0) : 0;
    }
    return m_passwordFieldPolicy.value_or(kNotRead);
}

bool CMgtPrvWrapper::GetPlatformInfo(LONG category, LONG item, LONG flag, std::wstring& text)
{
    Bstr answer;
    const bool read = Guarded(Report::Always(), nullptr, [&] {
        return GetSystemInterface()->GetPlatformInfo(category, item, flag, answer.Put());
    });
    text = answer.Text();
    return read;
}

bool CMgtPrvWrapper::GetComponentList(std::vector<std::wstring>& ids, bool report)
{
    if (!m_components)
    {
        ComPtr<IDispatch> list;
        std::vector<std::wstring> read;
        if (!Guarded(Report::All(report), nullptr, [&] { return GetSystemInterface()->GetComponents(list.Put()); }) ||
            !list || !ReadCollection(list, read))
        {
            return false;
        }
        m_components = std::move(read);
    }
    ids = *m_components;
    return true;
}

bool CMgtPrvWrapper::GetSystemStringList(LONG id, std::vector<std::wstring>& strings)
{
    ComPtr<IDispatch> list;
    return Guarded(Report::Always(), nullptr, [&] { return GetSystemInterface()->GetStringList(id, list.Put()); }) &&
           ReadCollection(list, strings);
}

bool CMgtPrvWrapper::ReadCollection(const ComPtr<IDispatch>& collection, std::vector<std::wstring>& strings)
{
    const auto readList = [&](const ComPtr<IMgtPrvValueList>& list) {
        LONG count = 0;
        ThrowIfFailed(list->GetCount(&count));
        for (LONG index = 0; index < count; ++index)
        {
            Bstr text;
            ThrowIfFailed(list->GetString(index, text.Put()));
            strings.push_back(text.Text());
        }
    };
    return !collection || Guarded(Report::Always(), nullptr, [&] {
        strings.clear();
        ForEachInCollection<IMgtPrvValueList>(collection, readList);
    });
}

bool CMgtPrvWrapper::ReadNumberCollection(const ComPtr<IDispatch>& collection, DWORD selector,
                                          std::vector<DWORD>& values, HRESULT* outHr, bool report)
{
    const auto readRecord = [&](const ComPtr<IMgtPrvRecord>& record) {
        const auto fields = ReadFields(record);
        if (IsLockoutEntity(static_cast<int>(selector)) && !fields.empty() &&
            fields.front().value_or(selector) != selector)
        {
            return;
        }
        for (const std::optional<DWORD>& field : fields)
        {
            if (field)
            {
                values.push_back(*field);
            }
        }
    };
    return !collection || Guarded(Report::HResultOnly(report), outHr, [&] {
        values.clear();
        ForEachInCollection<IMgtPrvRecord>(collection, readRecord);
    });
}

bool CMgtPrvWrapper::ReadLockoutRecords(const ComPtr<IDispatch>& collection, HRESULT* outHr, bool report)
{
    const auto readRecord = [&](const ComPtr<IMgtPrvRecord>& record) {
        const auto fields = ReadFields(record);
        for (const std::optional<DWORD>& field : fields)
        {
            ThrowIfFailed(field ? S_OK : E_INVALIDARG);
            if (const int entity = static_cast<int>(*fields[LockoutField::Entity]); IsLockoutEntity(entity))
            {
                m_lockoutLists[entity].push_back(*field);
            }
        }
    };
    return !collection || Guarded(Report::HResultOnly(report), outHr, [&] {
        ClearLists();
        ForEachInCollection<IMgtPrvRecord>(collection, readRecord);
    });
}

CMgtPrvWrapper::SelfTest CMgtPrvWrapper::CheckPlatformProperty6(UINT stringId, bool report)
{
    DWORD value = 0;
    HRESULT result = S_OK;
    if (stringId == 0 || (QueryPlatformProperty(PlatformProperty::SelfTest, value, &result, false) && result == S_OK))
    {
        return {};
    }

    SelfTest test;
    test.hasProblem = true;
    Variant description;
    if (result != TpmError::FailedSelfTest)
    {
        test.readFailed = true;
        AddError({result, ErrorSourceProvider});
    }
    else if (GetPropertyItem(PropertyItems::SelfTestResult, description))
    {
        // The test has failed, whether or not the TPM can say why.
        test.text = FormatText(stringId, description.AsText().value_or(L""));
        if (report)
        {
            AddError({test.text, ErrorSourceProvider});
        }
    }
    else
    {
        test.readFailed = true;
    }
    return test;
}
