// Outside programs, the restart of Windows, and single values of the product key.
#pragma once

#include "toolkit/Handles.h"

#include <string>
#include <vector>

// The command line of a pair of values: "%s" in the "_Cmd" value stands for the file that the "_Mod" value names.
// 0, or an HRESULT or a Win32 code; the command is then empty.
[[nodiscard]] DWORD GetExternalCommand(const std::wstring& commandValue, const std::wstring& moduleValue,
                                       std::wstring& command, bool systemLanguage = false);

// Starts a command line through the shell, which shows no message of its own. 0, or a Win32 code.
[[nodiscard]] DWORD RunCommand(HWND owner, const std::wstring& commandLine, bool waitUntilIdle = false,
                               const wchar_t* verb = nullptr);

// The two texts are shown only with `showErrors` and a parent.
[[nodiscard]] bool EnableShutdownPrivilege(bool showErrors = false, UINT tokenErrorId = 0, UINT adjustErrorId = 0,
                                           HWND parent = nullptr);
[[nodiscard]] bool RestartWindows(HWND parent, UINT exitFlags, UINT tokenErrorId, UINT adjustErrorId,
                                  UINT restartErrorId);
[[nodiscard]] HRESULT RegisterForRestart(const wchar_t* commandLine, DWORD flags);

// True when another password dialog of the suite runs; it is brought to the front. The first caller gets the event
// instead, and keeps it while its own dialog runs.
[[nodiscard]] bool IsPasswordDialogRunning(UniqueHandle& runningEvent);

// Fills in the language placeholder, when there is one. S_OK only when the file exists.
[[nodiscard]] HRESULT ResolveLocalizedPath(std::wstring& path);

[[nodiscard]] bool IsOemBackupRestoreEnabled();

// Text values of the GUI key. An empty value is read with success and changes nothing.
[[nodiscard]] bool ReadGuiStringValue(const wchar_t* name, std::wstring& value);
[[nodiscard]] bool ReadGuiIntValue(const wchar_t* name, int& value);
[[nodiscard]] bool ReadGuiIntList(const wchar_t* name, std::vector<int>& values);

// The build number of the installed version, or "n/a".
[[nodiscard]] std::wstring GetVersionText();

// The module that the product key names, only by a full path: 0, or an HRESULT or a Win32 code.
[[nodiscard]] DWORD LoadArchiveModule(UniqueModule& module);
[[nodiscard]] DWORD FreeArchiveModule(UniqueModule module);
