#include "base/RegistryKey.h"
#include "base/Settings.h"
#include "tests/support/Installation.h"

using Registry = InstalledTest;

TEST_F(Registry, ADamagedValueGivesTheDefaultOrJustItsCharacters)
{
    UniqueKey raw;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, raw.Put()), ERROR_SUCCESS);
    const auto store = [&](const wchar_t* name, DWORD type, std::wstring_view data) {
        RegSetValueExW(raw.Get(), name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       data.size() * sizeof(wchar_t));
    };
    store(L"unterminated", REG_SZ, {L"abcX", 3});
    store(L"expandable", REG_EXPAND_SZ, {L"%TEMP%", 7});
    store(L"short", REG_DWORD, L"x");
    store(L"long", REG_SZ, std::wstring(MAX_PATH, L'x') + L'\0');

    CRegistryKey key(HKEY_LOCAL_MACHINE, kProductKey);
    std::wstring text;
    DWORD number = 0;
    EXPECT_TRUE(key.QueryStringValue(L"unterminated", text) && text == L"abc");
    EXPECT_TRUE(key.QueryStringValue(L"expandable", text) && text == L"%TEMP%");
    EXPECT_TRUE(!key.QueryStringValue(L"short", text, L"default") && text == L"default");
    EXPECT_TRUE(!key.QueryDWORDValue(L"short", number, 9) && number == 9);
    EXPECT_TRUE(!key.QueryDWORDValue(L"expandable", number, 8) && number == 8);
    EXPECT_FALSE(key.QueryPathValue(L"unterminated", text));
    EXPECT_EQ(key.GetLastResult(), ERROR_INVALID_DATA);
    EXPECT_FALSE(key.QueryPathValue(L"long", text));
    EXPECT_EQ(key.GetLastResult(), ERROR_MORE_DATA);
}

TEST_F(Registry, WritesListsAndDeletes)
{
    CRegistryKey key;
    EXPECT_FALSE(key.Open(nullptr, L"x"));
    EXPECT_FALSE(key.Close());
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, kLanguageKey) && key.Open(HKEY_CURRENT_USER, kProductKey));
    EXPECT_FALSE(key.SetDWORDValue(L"x", 1)) << "opened for reading";
    ASSERT_TRUE(key.Open(nullptr, nullptr, KEY_ALL_ACCESS));

    const BYTE bytes[] = {1, 2, 3};
    BYTE small[2];
    DWORD size = 0;
    ASSERT_TRUE(key.SetBinaryValue(L"bytes", bytes));
    EXPECT_TRUE(key.QueryBinaryValueSize(L"bytes", size) && size == 3);
    EXPECT_TRUE(!key.QueryBinaryValue(L"bytes", small, size = sizeof small) && size == 0);

    std::wstring name;
    DWORD type = 0;
    EXPECT_TRUE(key.EnumValue(name, type) && name == L"bytes" && type == REG_BINARY && !key.EnumValue(name, type));
    EXPECT_TRUE(key.EnumKey(name) && name == L"GUI");
    EXPECT_FALSE(key.DeleteSubKey(L"GUI", false));
    EXPECT_TRUE(key.DeleteSubKey(L"GUI", true));
}

TEST_F(Registry, PoliciesFollowTheirScopeAndNeverFallBelowAMinimum)
{
    const CHVPolicy policies;
    const auto read = [&](Policy id) {
        DWORD value = 0;
        bool isDefault = false;
        EXPECT_EQ(policies.GetDWORD(id, value, isDefault), S_OK);
        return std::pair<int, bool>(value, isDefault);
    };
    EXPECT_EQ(read(Policy::UserPwdMin), std::pair(6, true));
    SetPolicy(L"UserPwdMin", 4);
    EXPECT_EQ(read(Policy::UserPwdMin), std::pair(6, true));
    SetPolicy(L"UserPwdMin", 8);
    EXPECT_EQ(read(Policy::UserPwdMin), std::pair(8, false));
    EXPECT_EQ(policies.SetDWORD(Policy::UserPwdMin, 12, SettingScope::User), S_OK);
    EXPECT_EQ(read(Policy::UserPwdMin), std::pair(12, false));
    SetPolicy(L"UserPwdMin_Enforced", 10);
    EXPECT_EQ(read(Policy::UserPwdMin), std::pair(10, false));

    WriteRegistry(HKEY_CURRENT_USER, kPolicyKey, {{L"OwnerPwdMax", L"9"}});
    EXPECT_EQ(read(Policy::OwnerPwdMax), std::pair(256, true)) << "a user cannot set a machine policy";
    EXPECT_EQ(policies.SetDWORD(Policy::OwnerPwdMax, 9, SettingScope::User), E_INVALIDARG);
    EXPECT_EQ(policies.DeleteValue(Policy::UserPwdMin, SettingScope::User), S_OK);

    DWORD value = 1;
    EXPECT_EQ(policies.GetDWORD(SettingId(9999), value), E_INVALIDARG);
    EXPECT_EQ(policies.GetDWORD(Policy::CertificateRequest, value), E_INVALIDARG);
    EXPECT_EQ(value, 0U);
}

TEST_F(Registry, TextSettingsHaveTheirMacrosFilledIn)
{
    std::wstring path;
    bool isDefault = false;
    ASSERT_EQ(CHVSetting().GetString(Setting::PathPlatformKeys, path, isDefault), S_OK);
    EXPECT_EQ(path, L"C:\\ProgramData\\Morvanta\\Quorvel 2.0\\PlatformKeyData");

    SetMachineValue(kProductKey, L"PathUserKeys", std::wstring(MAX_PATH, L'x'));
    EXPECT_EQ(CHVSetting().GetString(Setting::PathUserKeys, path, isDefault = false), E_FAIL);
}
