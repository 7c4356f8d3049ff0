#include "base/Accounts.h"

#include "tests/support/Installation.h"

TEST(Accounts, NameTheCallerTheSameWayByEveryRoute)
{
    std::wstring sid;
    std::wstring user;
    std::wstring account;
    ASSERT_EQ(GetUserSidString(sid), 0U);
    ASSERT_EQ(GetUserNameString(user), 0U);
    EXPECT_EQ(GetAccountNameFromSid(sid, account, false), S_OK);
    EXPECT_TRUE(account.ends_with(L'\\' + user));
    EXPECT_EQ(GetAccountNameFromSid(sid, account, true), E_FAIL);
    EXPECT_EQ(GetAccountNameFromSid(L"S-1-5-32-544", account, false), E_FAIL);
    EXPECT_FALSE(IsLocalSystem() || IsThreadNetworkService());
    EXPECT_EQ(GetLogonSessionText().size(), 17U);

    EXPECT_EQ(GetTokenInformationAlloc(TokenSessionId).size(), sizeof(DWORD));
    EXPECT_TRUE(GetTokenInformationAlloc(TokenUser, GetCurrentThread()).empty());
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST(Accounts, FindALoggedOnUsersDataFolderThroughTheProfileList)
{
    std::wstring sid;
    ASSERT_EQ(GetUserSidString(sid), 0U);
    const std::wstring list = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";
    SetMachineValue((list + sid).c_str(), L"ProfileImagePath", L"C:\\users\\someone");
    SetMachineValue((list + L"no SID").c_str(), L"ProfileImagePath", L"C:\\users\\nobody");
    Texts sids;
    EXPECT_EQ(EnumerateUserProfileSids(sids), 0U);
    EXPECT_EQ(sids, Texts{sid});

    std::wstring folder;
    EXPECT_EQ(GetUserAppDataFolder(sid, folder), S_OK);
    EXPECT_TRUE(Mentions(folder, L"AppData"));
    EXPECT_EQ(GetUserAppDataFolder(L"no SID", folder), E_FAIL) << "there is no hive to load";
    EXPECT_EQ(GetUserAppDataFolder(L"", folder), E_INVALIDARG);
}

TEST(Accounts, TellWhetherAPrivilegeHasChanged)
{
    bool unchanged = false;
    ASSERT_TRUE(SetProcessPrivilege(SE_BACKUP_NAME, false, unchanged));
    EXPECT_TRUE(SetProcessPrivilege(SE_BACKUP_NAME, true, unchanged) && !unchanged);
    EXPECT_FALSE(SetProcessPrivilege(L"SeNoSuchPrivilege", true, unchanged));
}
