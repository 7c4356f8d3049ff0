/*
 * Reads and writes settings that a table describes, with a name, a scope and a default in each
 * row. A read walks the registry places that the row's scope allows, takes the first value found
 * and otherwise the default; texts then have their macros filled in. A write or deletion goes to
 * the one hive that the caller names, if the row allows it. The key is opened anew for each
 * access, so no registry state is kept between calls.
 */
#include "base/Settings.h"

#include "base/RegistryKey.h"
#include "toolkit/Text.h"

#include <algorithm>

namespace
{
// An administrator may ask for longer secrets than the default, never for shorter ones.
constexpr SettingId kMinimumRows[] = {Policy::OwnerPwdMin, Policy::EmRecTokenPwdMin, Policy::UserPwdMin, Policy::PwdMin,
                                      Policy::UserPassphraseMin};

// Calls `read(root, name)` for each place of the row, in the order of precedence, until it answers true.
template <typename Read>
bool ReadFirst(const sSettingEntry& row, Read read)
{
    // An Enforceable row named X is looked for as X_Enforced for the machine, as X for the user,
    // then as X for the machine. A Machine or User row has just its own hive.
    const std::wstring name = row.name;
    return (row.scope == SettingScope::Enforceable && read(HKEY_LOCAL_MACHINE, name + L"_Enforced")) ||
           (row.scope != SettingScope::Machine && read(HKEY_CURRENT_USER, name)) ||
           (row.scope != SettingScope::User && read(HKEY_LOCAL_MACHINE, name));
}

bool ExpandMacros(std::wstring& text)
{
    wchar_t buffer[MAX_PATH]{};
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), buffer, MAX_PATH);
    // The size counts the terminator; above MAX_PATH, the text did not fit.
    if (size == 0 || size > MAX_PATH)
    {
        return false;
    }
    text = buffer;

    // Windows leaves a name that is no environment variable as it stands, so this macro is still
    // in the text here.
    constexpr std::wstring_view kCommonData = L"%COMMONAPPDATA%";
    if (Contains(text, kCommonData))
    {
        if (SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK)
        {
            return false;
        }
        ReplaceAll(text, kCommonData, buffer);
    }
    ReplaceAll(text, L"\\%QRVLN%", L"\\Quorvel 2.0");
    return true;
}

bool IsHive(SettingScope scope)
{
    return scope == SettingScope::Machine || scope == SettingScope::User;
}

// An Enforceable row may be written in either hive, but Enforceable itself is no place to write
// to, so the _Enforced value cannot be changed from here.
bool Covers(const sSettingEntry* row, SettingScope scope)
{
    return row && scope != SettingScope::Enforceable &&
           (row->scope == scope || row->scope == SettingScope::Enforceable);
}

// Anything but Machine ends up in the user's hive, so callers check IsHive as well.
HKEY RootOf(SettingScope scope)
{
    return scope == SettingScope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}
} // namespace

int CCMNSetting::FindRow(SettingId id) const
{
    const auto row = std::ranges::find(m_table, id.value, &sSettingEntry::id);
    return row != m_table.end() ? static_cast<int>(row - m_table.begin()) : -1;
}

const sSettingEntry* CCMNSetting::Find(SettingId id) const
{
    const int index = FindRow(id);
    return index >= 0 ? &m_table[index] : nullptr;
}

bool CCMNSetting::GetValueName(SettingId id, std::wstring& name) const
{
    const sSettingEntry* row = Find(id);
    name = row ? row->name : L"";
    return row != nullptr;
}

bool CCMNSetting::ReadDWORD(HKEY root, const std::wstring& name, DWORD& value) const
{
    return CRegistryKey(root, m_keyPath, KEY_READ | m_view).QueryDWORDValue(name.c_str(), value);
}

bool CCMNSetting::ReadString(HKEY root, const std::wstring& name, std::wstring& value) const
{
    return CRegistryKey(root, m_keyPath, KEY_READ | m_view).QueryStringValue(name.c_str(), value);
}

HRESULT CCMNSetting::GetDWORD(SettingId id, DWORD& value, bool& isDefault) const
{
    value = 0;
    const sSettingEntry* row = Find(id);
    const DWORD* fallback = row ? std::get_if<DWORD>(&row->fallback) : nullptr;
    // An unknown id and a row whose default has another type are refused alike.
    if (!fallback)
    {
        return E_INVALIDARG;
    }

    const auto read = [&](HKEY root, const std::wstring& name) { return ReadDWORD(root, name, value); };
    const bool isMinimum = std::ranges::count(kMinimumRows, id) != 0;
    // A true isDefault on the way in forces the default without reading. A value below its minimum
    // does not send the search on to the next place: with a default of 8, a stored 6 gives 8 and
    // sets isDefault, while a stored 12 stands.
    isDefault = isDefault || !ReadFirst(*row, read) || (isMinimum && value < *fallback);
    value = isDefault ? *fallback : value;
    return S_OK;
}

HRESULT CCMNSetting::GetDWORD(SettingId id, DWORD& value) const
{
    bool isDefault = false;
    return GetDWORD(id, value, isDefault);
}

HRESULT CCMNSetting::GetString(SettingId id, std::wstring& value, bool& isDefault) const
{
    value.clear();
    const sSettingEntry* row = Find(id);
    const auto* fallback = row ? std::get_if<const wchar_t*>(&row->fallback) : nullptr;
    if (!fallback)
    {
        return E_INVALIDARG;
    }

    std::wstring text;
    const auto read = [&](HKEY root, const std::wstring& name) { return ReadString(root, name, text); };
    isDefault = isDefault || !ReadFirst(*row, read);
    if (isDefault)
    {
        text = *fallback;
    }
    // A default is expanded just like a stored text. On failure the caller's value stays empty.
    if (!ExpandMacros(text))
    {
        return E_FAIL;
    }
    value = text;
    return S_OK;
}

template <typename Write>
HRESULT CCMNSetting::WriteRow(SettingId id, SettingScope scope, Write write) const
{
    const sSettingEntry* row = Find(id);
    if (!Covers(row, scope) || !IsHive(scope))
    {
        return E_INVALIDARG;
    }
    CRegistryKey key(RootOf(scope), m_keyPath, KEY_WRITE | m_view);
    // The key is created only where it is missing; any other failure, such as denied access, ends
    // the write.
    const bool open = key.IsOpen() || (key.GetLastResult() == ERROR_FILE_NOT_FOUND &&
                                       key.Create(RootOf(scope), m_keyPath, false, m_view));
    return open && write(key, row->name) ? S_OK : E_FAIL;
}

// Minimums are applied on reading, not here: a smaller value is stored, and GetDWORD then answers
// the default.
HRESULT CCMNSetting::SetDWORD(SettingId id, DWORD value, SettingScope scope) const
{
    return WriteRow(id, scope, [&](CRegistryKey& key, const wchar_t* name) { return key.SetDWORDValue(name, value); });
}

// Macros are stored as they stand and filled in by GetString.
HRESULT CCMNSetting::SetString(SettingId id, const std::wstring& value, SettingScope scope) const
{
    return WriteRow(id, scope, [&](CRegistryKey& key, const wchar_t* name) { return key.SetStringValue(name, value); });
}

HRESULT CCMNSetting::DeleteValue(SettingId id, SettingScope scope) const
{
    const sSettingEntry* row = Find(id);
    if (!Covers(row, scope))
    {
        return E_INVALIDARG;
    }
    const REGSAM access = DELETE | KEY_SET_VALUE | m_view;
    // A key or value that does not exist is E_FAIL too. After a deletion, reads go on to the next
    // place or the default.
    return IsHive(scope) && CRegistryKey(RootOf(scope), m_keyPath, access).DeleteValue(row->name) ? S_OK : E_FAIL;
}
