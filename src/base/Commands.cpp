#include "base/Commands.h"

#include "base/CustString.h"
#include "base/Files.h"
#include "base/LanguageModules.h"
#include "base/Libraries.h"
#include "base/RegistryKey.h"
#include "base/SystemCalls.h"
#include "base/TextChecks.h"
#include "resource/Common.h"
#include "toolkit/Errors.h"
#include "toolkit/Wnd.h"

namespace
{
void ShowErrorOver(HWND parent, UINT textId)
{
    if (parent)
    {
        ShowMessageBox(parent, CCustString(LoadResString(textId)), GetWindowString(parent), MB_ICONERROR);
    }
}

DWORD ReadProductPath(const wchar_t* name, std::wstring& value)
{
    CRegistryKey key(HKEY_LOCAL_MACHINE, kProductKey);
    return key.QueryPathValue(name, value) ? ERROR_SUCCESS : key.GetLastResult();
}
} // namespace

DWORD GetExternalCommand(const std::wstring& commandValue, const std::wstring& moduleValue, std::wstring& command,
                         bool systemLanguage)
{
    if (commandValue.empty() || moduleValue.empty())
    {
        return E_INVALIDARG;
    }
    command.clear();
    std::wstring module;
    if (const HRESULT result = GetResourceDllPath(moduleValue, module, systemLanguage); FAILED(result))
    {
        return result;
    }
    const DWORD error = ReadProductPath(commandValue.c_str(), command);
    ReplaceAll(command, L"%s", module);
    return error;
}

DWORD RunCommand(HWND owner, const std::wstring& commandLine, bool waitUntilIdle, const wchar_t* verb)
{
    constexpr DWORD kIdleTimeout = 5000;
    if (commandLine.empty())
    {
        return ERROR_INVALID_FUNCTION;
    }
    const wchar_t* arguments = PathGetArgsW(commandLine.c_str());
    const std::wstring program(Trim({commandLine.c_str(), arguments}));

    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask =
        SEE_MASK_UNICODE | SEE_MASK_FLAG_NO_UI | (waitUntilIdle ? SEE_MASK_NOASYNC | SEE_MASK_NOCLOSEPROCESS : 0);
    execute.hwnd = owner;
    execute.lpVerb = verb;
    execute.lpFile = program.c_str();
    execute.lpParameters = arguments;
    execute.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&execute))
    {
        return LastError();
    }
    if (const UniqueHandle process{waitUntilIdle ? execute.hProcess : nullptr})
    {
        WaitForInputIdle(process.Get(), kIdleTimeout);
    }
    return ERROR_SUCCESS;
}

bool EnableShutdownPrivilege(bool showErrors, UINT tokenErrorId, UINT adjustErrorId, HWND parent)
{
    const HWND errorParent = showErrors ? parent : nullptr;
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put()))
    {
        ShowErrorOver(errorParent, tokenErrorId);
        return false;
    }

    // For an account without the privilege the adjustment succeeds, and only the last error tells.
    TOKEN_PRIVILEGES privileges{.PrivilegeCount = 1, .Privileges = {{.Luid = {}, .Attributes = SE_PRIVILEGE_ENABLED}}};
    const bool enabled = LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
                         AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr) &&
                         GetLastError() == ERROR_SUCCESS;
    if (!enabled)
    {
        ShowErrorOver(errorParent, adjustErrorId);
    }
    return enabled;
}

bool RestartWindows(HWND parent, UINT exitFlags, UINT tokenErrorId, UINT adjustErrorId, UINT restartErrorId)
{
    if (!EnableShutdownPrivilege(true, tokenErrorId, adjustErrorId, parent))
    {
        return false;
    }
    const bool requested = System().exitWindows(exitFlags);
    if (!requested)
    {
        ShowErrorOver(parent, restartErrorId);
    }
    return requested;
}

HRESULT RegisterForRestart(const wchar_t* commandLine, DWORD flags)
{
    const auto registerRestart =
        FindFunction<HRESULT WINAPI(PCWSTR, DWORD)>(L"Kernel32.dll", "RegisterApplicationRestart");
    return registerRestart ? registerRestart(commandLine, flags) : LastErrorResult();
}

bool IsPasswordDialogRunning(UniqueHandle& runningEvent)
{
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, L"EVENT/MRV/PasswordDlgRunning/"));
    if (GetLastError() != ERROR_ALREADY_EXISTS)
    {
        runningEvent = std::move(event);
        return false;
    }
    const HWND dialog = FindWindowWithProperty(LoadText(IDS_PASSWORD_DIALOG_PROPERTY));
    if (dialog)
    {
        SetForegroundWindow(dialog);
    }
    return dialog != nullptr;
}

HRESULT ResolveLocalizedPath(std::wstring& path)
{
    if (path.empty())
    {
        return E_INVALIDARG;
    }
    if (HasLanguagePlaceholder(path))
    {
        path = ResolveLanguageDllPath(GetUserDefaultUILanguage(), path);
        return path.empty() ? E_FAIL : S_OK;
    }
    return AnyFileMatches(path) ? S_OK : E_FAIL;
}

bool IsOemBackupRestoreEnabled()
{
    std::wstring plugin;
    const bool hasPlugin =
        CRegistryKey(HKEY_LOCAL_MACHINE, kProductKey).QueryStringValue(L"C_HvMgtShellPlugin", plugin);

    const std::wstring oemKey = std::wstring(kGuiKey) + L"\\ZQPL";
    DWORD enabled = 0;
    CRegistryKey(HKEY_LOCAL_MACHINE, oemKey.c_str()).QueryDWORDValue(L"ZQPLBackupRestore", enabled, hasPlugin);
    return enabled != 0;
}

bool ReadGuiStringValue(const wchar_t* name, std::wstring& value)
{
    std::wstring text;
    const bool read = CRegistryKey(HKEY_LOCAL_MACHINE, kGuiKey).QueryStringValue(name, text);
    if (!text.empty())
    {
        value = text;
    }
    return read;
}

bool ReadGuiIntValue(const wchar_t* name, int& value)
{
    std::wstring text;
    const bool read = ReadGuiStringValue(name, text);
    value = ParseInt(text).value_or(value);
    return read;
}

bool ReadGuiIntList(const wchar_t* name, std::vector<int>& values)
{
    std::wstring text;
    return ReadGuiStringValue(name, text) && (text.empty() || ParseIntList(text, values));
}

std::wstring GetVersionText()
{
    constexpr size_t kBuildLength = 4;
    std::wstring version;
    const size_t first =
        ReadProductPath(L"Version", version) == ERROR_SUCCESS ? version.find(L'.') : std::wstring::npos;
    const size_t second = first != std::wstring::npos ? version.find(L'.', first + 1) : first;
    const std::wstring build = second != std::wstring::npos ? version.substr(second + 1, kBuildLength) : L"";
    return build.empty() ? L"n/a" : build;
}

DWORD LoadArchiveModule(UniqueModule& module)
{
    std::wstring path;
    if (const DWORD error = ReadProductPath(L"C_MRVHVArc", path))
    {
        return error;
    }
    // A relative path would be looked for along the search path for programs, which anyone may have put a file on.
    if (!IsFullPath(path))
    {
        return E_FAIL;
    }
    module = LoadModuleWithItsLibraries(path);
    return module ? ERROR_SUCCESS : LastError();
}

DWORD FreeArchiveModule(UniqueModule module)
{
    if (!module)
    {
        return ERROR_INVALID_PARAMETER;
    }
    return FreeLibrary(module.Detach()) ? ERROR_SUCCESS : LastError();
}
