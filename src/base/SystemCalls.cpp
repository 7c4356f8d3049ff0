#include "base/SystemCalls.h"

#include "toolkit/Handles.h"

namespace
{
std::optional<LUID> CurrentLogonSession()
{
    UniqueHandle token;
    TOKEN_STATISTICS statistics{};
    DWORD size = 0;
    const bool known =
        (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Put()) ||
         (GetLastError() == ERROR_NO_TOKEN && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()))) &&
        GetTokenInformation(token.Get(), TokenStatistics, &statistics, sizeof statistics, &size);
    return known ? std::optional(statistics.AuthenticationId) : std::nullopt;
}

HWND OpenHtmlHelp(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data)
{
    // Loaded at the first use and never freed: a help window runs on a thread of the viewer's own.
    static const HMODULE viewer = LoadSystemModule(L"hhctrl.ocx").Detach();
    const auto htmlHelp = FindFunction<HWND WINAPI(HWND, const wchar_t*, UINT, DWORD_PTR)>(viewer, "HtmlHelpW");
    return htmlHelp ? htmlHelp(owner, file, command, data) : nullptr;
}
} // namespace

SystemCalls& System()
{
    static SystemCalls calls{
        .exitWindows = [](UINT flags) { return ExitWindowsEx(flags, 0); },
        .logonSession = CurrentLogonSession,
        .htmlHelp = OpenHtmlHelp,
        .fileEncryptionStatus = FileEncryptionStatusW,
        .decryptFile = [](const wchar_t* path) { return DecryptFileW(path, 0); },
    };
    return calls;
}
