// Who the caller is, and who the computer's other users are. A DWORD result is a Win32 error, or 0.
#pragma once

#include "toolkit/Handles.h"

#include <string>
#include <vector>

// The thread's token while it impersonates, and else the process's. Opened for reading.
[[nodiscard]] DWORD OpenEffectiveToken(UniqueHandle& token);

// Empty, with the last error set, when it cannot be read. A null token is the effective one, here and below.
[[nodiscard]] std::vector<BYTE> GetTokenInformationAlloc(TOKEN_INFORMATION_CLASS kind, HANDLE token = nullptr);

[[nodiscard]] DWORD GetUserSidString(std::wstring& sid, HANDLE token = nullptr);
[[nodiscard]] DWORD GetComputerSidString(std::wstring& sid);
[[nodiscard]] DWORD GetComputerNameString(std::wstring& name);
[[nodiscard]] DWORD GetUserNameString(std::wstring& name);
// Empty when the token cannot be read.
[[nodiscard]] std::wstring GetLogonSessionText();

[[nodiscard]] bool IsAdministratorsMember();
[[nodiscard]] bool IsBackupOperatorsMember();
[[nodiscard]] bool IsLocalSystem();
[[nodiscard]] bool IsThreadNetworkService();
// Never with a filtered token, which `filtered` tells of.
[[nodiscard]] bool IsUserAdmin(bool* filtered = nullptr);

// `unchanged`: the privilege was like that already, or the process does not hold it.
[[nodiscard]] bool SetProcessPrivilege(const wchar_t* name, bool enable, bool& unchanged);

// A user's "DOMAIN\name" or, with `domainOnly`, the name of a domain or computer. E_FAIL for another kind of account.
[[nodiscard]] HRESULT GetAccountNameFromSid(const std::wstring& sid, std::wstring& name, bool domainOnly);

// Appends the SIDs of the users who have a profile on this computer.
[[nodiscard]] DWORD EnumerateUserProfileSids(std::vector<std::wstring>& sids);
// As it is stored, without variables expanded. Loads the user's hive for the moment, if it has to.
[[nodiscard]] HRESULT GetUserAppDataFolder(const std::wstring& sid, std::wstring& folder);
// Needs the privileges to back up and to restore.
[[nodiscard]] bool LoadUserHive(const std::wstring& sid, const std::wstring& hiveFile, bool load);
