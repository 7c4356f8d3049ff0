#pragma once

#include "toolkit/Handles.h"

#include <span>
#include <string>

// The suite's keys, below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
constexpr const wchar_t* kProductKey = L"Software\\Morvanta\\Quorvel";
constexpr const wchar_t* kPolicyKey = L"Software\\Policies\\Morvanta\\Quorvel";
constexpr const wchar_t* kGuiKey = L"Software\\Morvanta\\Quorvel\\GUI";
constexpr const wchar_t* kLanguageKey = L"Software\\Morvanta\\Quorvel\\GUI\\Language";
constexpr const wchar_t* kCustomizationKey = L"Software\\Morvanta\\Quorvel\\GUI\\Customization";
constexpr const wchar_t* kVolatileDataKey = L"Software\\Morvanta\\Quorvel\\VolatileData";
// In the user's own hive: for each device, the new record that a run wrote there and has not yet committed.
constexpr const wchar_t* kUnsettledRecordsKey = L"Software\\Morvanta\\Quorvel\\GUI\\UnsettledRecords";
// In the user's own hive: the secure drives that have not yet been handed over to the user's current certificate.
constexpr const wchar_t* kDrivesToMoveKey = L"Software\\Morvanta\\Quorvel\\GUI\\DrivesToMove";
// In the user's own hive: the secure drives that a run made and did not keep.
constexpr const wchar_t* kDrivesLeftKey = L"Software\\Morvanta\\Quorvel\\GUI\\DrivesLeft";

// One open registry key. Nothing here throws: an operation answers false and leaves the reason in GetLastResult.
class CRegistryKey
{
public:
    CRegistryKey() = default;
    // Opens at once. When that fails, every query answers its default.
    CRegistryKey(HKEY parent, const wchar_t* subKey, REGSAM access = KEY_READ);

    // A null parent is the key held; a null subkey opens the parent again, with other rights. HKEY_CURRENT_USER is the
    // hive of the user whom the thread represents.
    [[nodiscard]] bool Open(HKEY parent, const wchar_t* subKey, REGSAM access = KEY_READ);
    [[nodiscard]] bool Create(HKEY parent, const wchar_t* subKey, bool isVolatile = false, REGSAM view = 0);
    bool Close();
    [[nodiscard]] bool IsOpen() const { return static_cast<bool>(m_key); }
    [[nodiscard]] LSTATUS GetLastResult() const { return m_lastResult; }

    // These two always set the value, so a caller that is content with the default need not look at the result.
    bool QueryStringValue(const wchar_t* name, std::wstring& value, const wchar_t* fallback = L"");
    bool QueryDWORDValue(const wchar_t* name, DWORD& value, DWORD fallback = 0);

    // Stricter, for paths and commands: a terminated text of fewer than MAX_PATH characters.
    [[nodiscard]] bool QueryPathValue(const wchar_t* name, std::wstring& value);

    // As the system reads a file's path: a REG_EXPAND_SZ value with its variables filled in, a REG_SZ value as it is.
    [[nodiscard]] bool QueryExpandedValue(const wchar_t* name, std::wstring& value);

    // `size` is the buffer's on the way in, and the value's, or 0, on the way out.
    [[nodiscard]] bool QueryBinaryValue(const wchar_t* name, void* buffer, DWORD& size);
    [[nodiscard]] bool QueryBinaryValueSize(const wchar_t* name, DWORD& size);

    [[nodiscard]] bool SetStringValue(const wchar_t* name, const std::wstring& text, bool multiString = false);
    [[nodiscard]] bool SetDWORDValue(const wchar_t* name, DWORD value);
    [[nodiscard]] bool SetBinaryValue(const wchar_t* name, std::span<const BYTE> data);

    [[nodiscard]] bool DeleteValue(const wchar_t* name);
    [[nodiscard]] bool DeleteSubKey(const wchar_t* name, bool recursive);
    // Does nothing unless `recursive` is set.
    [[nodiscard]] bool DeleteKeyTree(HKEY parent, const wchar_t* subKey, bool recursive);

    void ResetValueEnum() { m_valueIndex = 0; }
    void ResetKeyEnum() { m_keyIndex = 0; }
    [[nodiscard]] bool EnumValue(std::wstring& name, DWORD& type);
    [[nodiscard]] bool EnumKey(std::wstring& name);

private:
    bool Record(LSTATUS result);
    bool Query(const wchar_t* name, DWORD expectedType, void* buffer, DWORD& size);
    bool Set(const wchar_t* name, DWORD type, const void* data, size_t size);

    UniqueKey m_key;
    DWORD m_valueIndex = 0;
    DWORD m_keyIndex = 0;
    LSTATUS m_lastResult = ERROR_SUCCESS;
};
