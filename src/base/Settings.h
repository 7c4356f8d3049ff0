// Policies and settings: registry values that are asked for by id and always have a default.
#pragma once

#include "base/SettingIds.h"

#include <span>
#include <string>
#include <variant>

enum class SettingScope
{
    Machine = 1,
    User = 2,
    Enforceable = 3, // the machine's "_Enforced" value, else the user's value, else the machine's
};

// Policies and settings share one range of numbers.
struct SettingId
{
    constexpr SettingId(Policy id) : value(static_cast<DWORD>(id)) {}
    constexpr SettingId(Setting id) : value(static_cast<DWORD>(id)) {}
    constexpr explicit SettingId(DWORD id) : value(id) {}
    bool operator==(const SettingId&) const = default;

    DWORD value;
};

struct sSettingEntry
{
    using Default = std::variant<DWORD, const wchar_t*>;

    DWORD id;
    SettingScope scope;
    const wchar_t* name;
    Default fallback; // its kind is the row's
};

// Reads and writes the rows of one table. An id that the table lacks, or one of the other kind, gives E_INVALIDARG.
class CCMNSetting
{
public:
    // `isDefault` asks for the default on the way in, and tells whether the value is the default on the way out.
    [[nodiscard]] HRESULT GetDWORD(SettingId id, DWORD& value, bool& isDefault) const;
    [[nodiscard]] HRESULT GetDWORD(SettingId id, DWORD& value) const;
    // With environment variables and the suite's folder macros filled in.
    [[nodiscard]] HRESULT GetString(SettingId id, std::wstring& value, bool& isDefault) const;

    [[nodiscard]] bool GetValueName(SettingId id, std::wstring& name) const;
    // The row's index, or -1.
    [[nodiscard]] int FindRow(SettingId id) const;

    [[nodiscard]] bool ReadDWORD(HKEY root, const std::wstring& name, DWORD& value) const;
    [[nodiscard]] bool ReadString(HKEY root, const std::wstring& name, std::wstring& value) const;

    // The scope names the hive, and must be one that the row is read from. Enforced values are never changed.
    [[nodiscard]] HRESULT SetDWORD(SettingId id, DWORD value, SettingScope scope) const;
    [[nodiscard]] HRESULT SetString(SettingId id, const std::wstring& value, SettingScope scope) const;
    [[nodiscard]] HRESULT DeleteValue(SettingId id, SettingScope scope) const;

protected:
    CCMNSetting(const wchar_t* keyPath, std::span<const sSettingEntry> table, REGSAM view)
        : m_keyPath(keyPath), m_table(table), m_view(view)
    {
    }

private:
    [[nodiscard]] const sSettingEntry* Find(SettingId id) const;
    template <typename Write>
    [[nodiscard]] HRESULT WriteRow(SettingId id, SettingScope scope, Write write) const;

    const wchar_t* m_keyPath;
    std::span<const sSettingEntry> m_table;
    REGSAM m_view;
};

class CHVPolicy : public CCMNSetting
{
public:
    CHVPolicy();
};

class CHVSetting : public CCMNSetting
{
public:
    CHVSetting();
};
