/*
 * Wraps one registry key and turns the system's status codes into plain answers of true or false,
 * with the latest code kept by Record. The queries, apart from QueryExpandedValue, go through
 * Query, which also checks the stored type, and the setters go through Set. With no key open,
 * queries, setters and enumerations answer false without a system call. Open and Create give up
 * the earlier key even when they fail.
 */
#include "base/RegistryKey.h"

#include <tuple>

CRegistryKey::CRegistryKey(HKEY parent, const wchar_t* subKey, REGSAM access)
{
    std::ignore = Open(parent, subKey, access); // IsOpen tells
}

bool CRegistryKey::Record(LSTATUS result)
{
    m_lastResult = result;
    return result == ERROR_SUCCESS;
}

bool CRegistryKey::Open(HKEY parent, const wchar_t* subKey, REGSAM access)
{
    m_valueIndex = 0;
    // Keeps the earlier key open until the end of the call, since it may serve as the parent.
    const UniqueKey held = std::move(m_key);
    UniqueKey threadUser;
    // The predefined key is tied to the process, so a thread that acts for another user needs that
    // user's hive opened explicitly. If that fails, the predefined key is used.
    if (parent == HKEY_CURRENT_USER && RegOpenCurrentUser(access, threadUser.Put()) == ERROR_SUCCESS)
    {
        parent = threadUser.Get();
    }
    parent = parent ? parent : held.Get();
    return parent && Record(RegOpenKeyExW(parent, subKey, 0, access, m_key.Put()));
}

// A key that already exists is opened, and isVolatile then changes nothing. The view can choose
// the 32-bit or the 64-bit registry.
bool CRegistryKey::Create(HKEY parent, const wchar_t* subKey, bool isVolatile, REGSAM view)
{
    const UniqueKey held = std::move(m_key);
    parent = parent ? parent : held.Get();
    const DWORD options = isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE;
    return parent && subKey &&
           Record(RegCreateKeyExW(parent, subKey, 0, nullptr, options, KEY_ALL_ACCESS | view, nullptr, m_key.Put(),
                                  nullptr));
}

bool CRegistryKey::Close()
{
    // Detached first, so that m_key does not close the handle a second time.
    return m_key && Record(RegCloseKey(m_key.Detach()));
}

bool CRegistryKey::Query(const wchar_t* name, DWORD expectedType, void* buffer, DWORD& size)
{
    DWORD type = REG_NONE;
    if (!m_key || !Record(RegQueryValueExW(m_key.Get(), name, nullptr, &type, static_cast<BYTE*>(buffer), &size)))
    {
        return false;
    }
    // REG_EXPAND_SZ passes as text, with its variables left as they stand. On any other mismatch
    // the buffer may already have been written, so callers must not use it.
    return (type == REG_EXPAND_SZ ? REG_SZ : type) == expectedType || Record(ERROR_INVALID_DATA);
}

bool CRegistryKey::QueryStringValue(const wchar_t* name, std::wstring& value, const wchar_t* fallback)
{
    DWORD size = 0;
    if (Query(name, REG_SZ, nullptr, size))
    {
        // Stored text need not end with a null, hence the spare character. For "abc" with its
        // terminator, 8 bytes give room for 5 characters; 4 are kept, and the cut at the first
        // null leaves 3.
        std::wstring stored(size / sizeof(wchar_t) + 1, L'\0');
        if (Query(name, REG_SZ, stored.data(), size))
        {
            stored.resize(size / sizeof(wchar_t));
            value = stored.substr(0, stored.find(L'\0'));
            return true;
        }
    }
    value = fallback;
    return false;
}

bool CRegistryKey::QueryPathValue(const wchar_t* name, std::wstring& value)
{
    wchar_t text[MAX_PATH]{};
    DWORD size = sizeof text;
    if (!Query(name, REG_SZ, text, size))
    {
        return false;
    }
    // An odd number of bytes or a missing terminator is refused, not repaired: a path of 4
    // characters must come as 10 bytes with text[4] null. Zero bytes are an empty path.
    if (size % sizeof(wchar_t) != 0 || (size != 0 && text[size / sizeof(wchar_t) - 1] != L'\0'))
    {
        return Record(ERROR_INVALID_DATA);
    }
    value = text;
    return true;
}

bool CRegistryKey::QueryExpandedValue(const wchar_t* name, std::wstring& value)
{
    // Asks the system directly, as Query would hide which of the two text types was found.
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (!m_key || !Record(RegQueryValueExW(m_key.Get(), name, nullptr, &type, nullptr, &size)))
    {
        return false;
    }
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!Record(RegQueryValueExW(m_key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size)))
    {
        return false;
    }
    text.resize(wcsnlen(text.c_str(), size / sizeof(wchar_t)));
    if (type == REG_EXPAND_SZ)
    {
        std::wstring expanded(ExpandEnvironmentStringsW(text.c_str(), nullptr, 0), L'\0');
        const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), expanded.size());
        // Both lengths count the terminator: %SystemRoot%\a gives 13 where the folder is
        // C:\Windows. They differ if the environment changed between the calls.
        if (expanded.empty() || length != expanded.size())
        {
            return Record(ERROR_INVALID_DATA);
        }
        expanded.pop_back();
        text = std::move(expanded);
    }
    else if (type != REG_SZ)
    {
        return Record(ERROR_INVALID_DATA);
    }
    value = std::move(text);
    return true;
}

bool CRegistryKey::QueryDWORDValue(const wchar_t* name, DWORD& value, DWORD fallback)
{
    DWORD size = sizeof value;
    const bool read = Query(name, REG_DWORD, &value, size) && (size == sizeof value || Record(ERROR_INVALID_DATA));
    value = read ? value : fallback;
    return read;
}

bool CRegistryKey::QueryBinaryValue(const wchar_t* name, void* buffer, DWORD& size)
{
    const bool read = Query(name, REG_BINARY, buffer, size);
    // A buffer that is too small also gives 0 here, so the size needed must come from
    // QueryBinaryValueSize.
    size = read ? size : 0;
    return read;
}

bool CRegistryKey::QueryBinaryValueSize(const wchar_t* name, DWORD& size)
{
    size = 0;
    return QueryBinaryValue(name, nullptr, size);
}

bool CRegistryKey::Set(const wchar_t* name, DWORD type, const void* data, size_t size)
{
    return m_key &&
           Record(RegSetValueExW(m_key.Get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)));
}

bool CRegistryKey::SetStringValue(const wchar_t* name, const std::wstring& text, bool multiString)
{
    // A list needs one null after its last string and one more for its own end: "a", null, "b" is
    // stored as 5 characters, or 10 bytes.
    const std::wstring stored = text + std::wstring(multiString ? 2 : 1, L'\0');
    return Set(name, multiString ? REG_MULTI_SZ : REG_SZ, stored.data(), stored.size() * sizeof(wchar_t));
}

bool CRegistryKey::SetDWORDValue(const wchar_t* name, DWORD value)
{
    return Set(name, REG_DWORD, &value, sizeof value);
}

bool CRegistryKey::SetBinaryValue(const wchar_t* name, std::span<const BYTE> data)
{
    return Set(name, REG_BINARY, data.data(), data.size());
}

bool CRegistryKey::DeleteValue(const wchar_t* name)
{
    return m_key && Record(RegDeleteValueW(m_key.Get(), name));
}

bool CRegistryKey::DeleteSubKey(const wchar_t* name, bool recursive)
{
    // Without `recursive`, the system refuses a key that still has subkeys.
    return m_key && (recursive ? DeleteKeyTree(m_key.Get(), name, true) : Record(RegDeleteKeyW(m_key.Get(), name)));
}

bool CRegistryKey::DeleteKeyTree(HKEY parent, const wchar_t* subKey, bool recursive)
{
    // Without a name, the system would empty the parent.
    return recursive && subKey && *subKey && Record(RegDeleteTreeW(parent, subKey));
}

// The index moves on at each call, so deleting a value during the loop skips the one that takes
// its place. At the end of the values, GetLastResult is ERROR_NO_MORE_ITEMS.
bool CRegistryKey::EnumValue(std::wstring& name, DWORD& type)
{
    wchar_t text[MAX_PATH]{};
    DWORD length = MAX_PATH;
    const bool found =
        m_key && Record(RegEnumValueW(m_key.Get(), m_valueIndex++, text, &length, nullptr, &type, nullptr, nullptr));
    name = text;
    return found;
}

bool CRegistryKey::EnumKey(std::wstring& name)
{
    wchar_t text[MAX_PATH]{};
    // Key names have at most 255 characters, so this is room enough.
    DWORD length = MAX_PATH;
    const bool found =
        m_key && Record(RegEnumKeyExW(m_key.Get(), m_keyIndex++, text, &length, nullptr, nullptr, nullptr, nullptr));
    name = text;
    return found;
}
