#include "base/Accounts.h"

#include "base/RegistryKey.h"
#include "toolkit/Errors.h"
#include "toolkit/Text.h"

#include <lmcons.h>
#include <sddl.h>

#include <algorithm>
#include <span>
#include <tuple>

namespace
{
constexpr const wchar_t* kProfileListKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr const wchar_t* kShellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

DWORD ErrorUnless(BOOL succeeded)
{
    return succeeded ? ERROR_SUCCESS : LastError();
}

DWORD ReadTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& block)
{
    // Not every Windows tells the size of these two.
    DWORD size = sizeof(DWORD);
    if (kind != TokenSessionId && kind != TokenSandBoxInert && !GetTokenInformation(token, kind, nullptr, 0, &size) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    {
        return LastError();
    }
    block.resize(size);
    return ErrorUnless(GetTokenInformation(token, kind, block.data(), size, &size));
}

template <typename Structure>
const Structure& As(const std::vector<BYTE>& block)
{
    return *reinterpret_cast<const Structure*>(block.data());
}

DWORD SidToText(PSID sid, std::wstring& text)
{
    UniqueLocal<wchar_t*> converted;
    if (!ConvertSidToStringSidW(sid, converted.Put()))
    {
        return LastError();
    }
    text = converted.Get();
    return ERROR_SUCCESS;
}

DWORD LookUpSidOf(const std::wstring& account, std::wstring& text)
{
    BYTE sid[SECURITY_MAX_SID_SIZE]{};
    wchar_t domain[MAX_PATH]{};
    DWORD sidSize = sizeof sid;
    DWORD domainSize = MAX_PATH;
    SID_NAME_USE use{};
    return LookupAccountNameW(nullptr, account.c_str(), sid, &sidSize, domain, &domainSize, &use) ? SidToText(sid, text)
                                                                                                  : LastError();
}

template <DWORD longest>
DWORD ReadName(BOOL(WINAPI* read)(wchar_t*, DWORD*), std::wstring& name)
{
    wchar_t text[longest + 1]{};
    DWORD size = longest + 1;
    const DWORD error = ErrorUnless(read(text, &size));
    return FAILED(ResultOf([&] { name = text; })) ? ERROR_OUTOFMEMORY : error;
}

bool IsMemberOf(WELL_KNOWN_SID_TYPE group)
{
    BYTE sid[SECURITY_MAX_SID_SIZE]{};
    DWORD size = sizeof sid;
    BOOL isMember = FALSE;
    return CreateWellKnownSid(group, nullptr, sid, &size) && CheckTokenMembership(nullptr, sid, &isMember) && isMember;
}

HRESULT ReadText(CRegistryKey& key, const wchar_t* name, std::wstring& text)
{
    if (key.IsOpen() && key.QueryStringValue(name, text))
    {
        return S_OK;
    }
    const LSTATUS error = key.GetLastResult();
    return error == ERROR_SUCCESS || error == ERROR_INVALID_DATA ? E_FAIL : HRESULT_FROM_WIN32(error);
}

HRESULT FindHiveFile(const std::wstring& sid, std::wstring& file)
{
    constexpr DWORD kLongestPath = 1024;
    CRegistryKey profile(HKEY_LOCAL_MACHINE, Format(L"%s\\%s", kProfileListKey, sid).c_str());
    std::wstring folder;
    if (const HRESULT result = ReadText(profile, L"ProfileImagePath", folder); FAILED(result))
    {
        return result;
    }
    wchar_t expanded[kLongestPath]{};
    const DWORD size = ExpandEnvironmentStringsW((folder + L"\\ntuser.dat").c_str(), expanded, kLongestPath);
    if (size == 0 || size > kLongestPath)
    {
        return LastErrorResult();
    }
    file = expanded;
    return S_OK;
}

// Does the work with the privilege, and leaves that as it was.
template <typename Work>
HRESULT WithPrivilege(const wchar_t* name, const Work& work)
{
    bool unchanged = false;
    if (!SetProcessPrivilege(name, true, unchanged))
    {
        return E_FAIL;
    }
    const HRESULT result = ResultOf(work);
    return unchanged || SetProcessPrivilege(name, false, unchanged) ? result : E_FAIL;
}
} // namespace

DWORD OpenEffectiveToken(UniqueHandle& token)
{
    DWORD error = ErrorUnless(OpenThreadToken(GetCurrentThread(), TOKEN_READ, TRUE, token.Put()));
    if (error == ERROR_ACCESS_DENIED)
    {
        error = ErrorUnless(OpenThreadToken(GetCurrentThread(), TOKEN_READ, FALSE, token.Put()));
    }
    return error == ERROR_NO_TOKEN ? ErrorUnless(OpenProcessToken(GetCurrentProcess(), TOKEN_READ, token.Put()))
                                   : error;
}

std::vector<BYTE> GetTokenInformationAlloc(TOKEN_INFORMATION_CLASS kind, HANDLE token)
{
    UniqueHandle effective;
    std::vector<BYTE> block;
    DWORD error = token ? ERROR_SUCCESS : OpenEffectiveToken(effective);
    if (error == ERROR_SUCCESS)
    {
        error = ReadTokenInformation(token ? token : effective.Get(), kind, block);
    }
    if (error != ERROR_SUCCESS)
    {
        effective.Reset();
        block.clear();
        SetLastError(error);
    }
    return block;
}

DWORD GetUserSidString(std::wstring& sid, HANDLE token)
{
    const std::vector<BYTE> user = GetTokenInformationAlloc(TokenUser, token);
    return user.empty() ? LastError() : SidToText(As<TOKEN_USER>(user).User.Sid, sid);
}

DWORD GetComputerSidString(std::wstring& sid)
{
    std::wstring name;
    if (const DWORD error = GetComputerNameString(name))
    {
        return error;
    }
    // In a domain, the computer's account is its name and a dollar sign.
    const DWORD error = LookUpSidOf(name, sid);
    return error == ERROR_NONE_MAPPED ? LookUpSidOf(name + L'$', sid) : error;
}

DWORD GetComputerNameString(std::wstring& name)
{
    return ReadName<MAX_COMPUTERNAME_LENGTH>(GetComputerNameW, name);
}

DWORD GetUserNameString(std::wstring& name)
{
    return ReadName<UNLEN>(GetUserNameW, name);
}

std::wstring GetLogonSessionText()
{
    const std::vector<BYTE> statistics = GetTokenInformationAlloc(TokenStatistics);
    if (statistics.empty())
    {
        return {};
    }
    const LUID session = As<TOKEN_STATISTICS>(statistics).AuthenticationId;
    return Format(L"%.8x:%.8x", session.HighPart, session.LowPart);
}

bool IsAdministratorsMember()
{
    return IsMemberOf(WinBuiltinAdministratorsSid);
}

bool IsBackupOperatorsMember()
{
    return IsMemberOf(WinBuiltinBackupOperatorsSid);
}

bool IsLocalSystem()
{
    return IsMemberOf(WinLocalSystemSid);
}

bool IsThreadNetworkService()
{
    UniqueHandle token;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_READ, TRUE, token.Put()))
    {
        return false;
    }
    const std::vector<BYTE> user = GetTokenInformationAlloc(TokenUser, token.Get());
    return !user.empty() && IsWellKnownSid(As<TOKEN_USER>(user).User.Sid, WinNetworkServiceSid);
}

bool IsUserAdmin(bool* filtered)
{
    const std::vector<BYTE> block = GetTokenInformationAlloc(TokenGroups);
    const auto deniesOnly = [](const SID_AND_ATTRIBUTES& group) {
        return (group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY) != 0;
    };
    const bool isFiltered =
        block.empty() ||
        std::ranges::any_of(std::span(+As<TOKEN_GROUPS>(block).Groups, As<TOKEN_GROUPS>(block).GroupCount), deniesOnly);
    if (filtered)
    {
        *filtered = isFiltered;
    }
    return !isFiltered && IsAdministratorsMember();
}

bool SetProcessPrivilege(const wchar_t* name, bool enable, bool& unchanged)
{
    UniqueHandle token;
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    TOKEN_PRIVILEGES changed{};
    DWORD size = 0;
    const bool adjusted = OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put()) &&
                          LookupPrivilegeValueW(nullptr, name, &wanted.Privileges[0].Luid) &&
                          AdjustTokenPrivileges(token.Get(), FALSE, &wanted, sizeof changed, &changed, &size);
    unchanged = changed.PrivilegeCount == 0;
    return adjusted;
}

HRESULT GetAccountNameFromSid(const std::wstring& sid, std::wstring& name, bool domainOnly)
{
    UniqueLocal<PSID> binary;
    wchar_t account[UNLEN + 1]{};
    wchar_t domain[MAX_PATH]{};
    DWORD accountSize = UNLEN + 1;
    DWORD domainSize = MAX_PATH;
    SID_NAME_USE use{};
    if (!ConvertStringSidToSidW(sid.c_str(), binary.Put()) ||
        !LookupAccountSidW(nullptr, binary.Get(), account, &accountSize, domain, &domainSize, &use))
    {
        return LastErrorResult();
    }
    if (domainOnly ? use != SidTypeComputer && use != SidTypeDomain : use != SidTypeUser)
    {
        return E_FAIL;
    }
    name = domainOnly ? std::wstring(domain) : Format(L"%s\\%s", domain, account);
    return S_OK;
}

DWORD EnumerateUserProfileSids(std::vector<std::wstring>& sids)
{
    CRegistryKey profiles(HKEY_LOCAL_MACHINE, kProfileListKey);
    if (!profiles.IsOpen())
    {
        return profiles.GetLastResult();
    }
    for (std::wstring sid, name; profiles.EnumKey(sid);)
    {
        if (SUCCEEDED(GetAccountNameFromSid(sid, name, false)))
        {
            sids.push_back(sid);
        }
    }
    return ERROR_SUCCESS;
}

bool LoadUserHive(const std::wstring& sid, const std::wstring& hiveFile, bool load)
{
    // The two failures that say that the user has logged on meanwhile.
    const LSTATUS result =
        load ? RegLoadKeyW(HKEY_USERS, sid.c_str(), hiveFile.c_str()) : RegUnLoadKeyW(HKEY_USERS, sid.c_str());
    return result == ERROR_SUCCESS || result == (load ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED);
}

HRESULT GetUserAppDataFolder(const std::wstring& sid, std::wstring& folder)
{
    std::wstring hiveFile;
    if (const HRESULT result = sid.empty() ? E_INVALIDARG : FindHiveFile(sid, hiveFile); FAILED(result))
    {
        return result;
    }

    const std::wstring keyPath = Format(L"%s\\%s", sid, kShellFoldersKey);
    const auto read = [&] {
        CRegistryKey folders(HKEY_USERS, keyPath.c_str());
        return ReadText(folders, L"APPDATA", folder);
    };
    if (CRegistryKey(HKEY_USERS, keyPath.c_str()).IsOpen())
    {
        return read();
    }

    const auto loadAndRead = [&] {
        if (!LoadUserHive(sid, hiveFile, true))
        {
            return E_FAIL;
        }
        // A hive that stays loaded takes nothing from the answer.
        const ScopeExit unload([&] { std::ignore = LoadUserHive(sid, hiveFile, false); });
        return read();
    };
    return WithPrivilege(SE_RESTORE_NAME, [&] { return WithPrivilege(SE_BACKUP_NAME, loadAndRead); });
}
