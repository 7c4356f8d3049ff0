/*
 * Fills one table of callable Windows functions, which System hands out by reference, so a member
 * replaced there is replaced for later callers too. Functions that fit a member's signature go in
 * directly; the rest get a small wrapper.
 */
#include "base/SystemCalls.h"

#include "base/Accounts.h"
#include "toolkit/Handles.h"

namespace
{
std::optional<LUID> CurrentLogonSession()
{
    const std::vector<BYTE> statistics = GetTokenInformationAlloc(TokenStatistics);
    if (statistics.empty())
    {
        return std::nullopt;
    }
    // The LUID is copied out before the buffer that holds it is freed.
    return reinterpret_cast<const TOKEN_STATISTICS*>(statistics.data())->AuthenticationId;
}

BOOL GetVolumeFlags(const wchar_t* root, DWORD* flags)
{
    return GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, flags, nullptr, 0);
}

HWND OpenHtmlHelp(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data)
{
    // Loaded at the first use and never freed: a help window runs on a thread of the viewer's own.
    static const HMODULE viewer = LoadSystemModule(L"hhctrl.ocx").Detach();
    // Looked up by name at run time, so the program has no import that must resolve at start.
    // Without the function, the result is a null window.
    const auto htmlHelp = FindFunction<HWND WINAPI(HWND, const wchar_t*, UINT, DWORD_PTR)>(viewer, "HtmlHelpW");
    return htmlHelp ? htmlHelp(owner, file, command, data) : nullptr;
}

BOOL DisableEncryption(const wchar_t* folder, BOOL disable)
{
    const auto function = FindFunction<BOOL WINAPI(const wchar_t*, BOOL)>(L"advapi32.dll", "EncryptionDisable");
    return function && function(folder, disable);
}
} // namespace

SystemCalls& System()
{
    // Built at the first call. The initialisers must keep the order of the struct's members.
    // Nothing locks the table, so replace a member only while no other thread uses it.
    static SystemCalls calls{
        .exitWindows = [](UINT flags) { return ExitWindowsEx(flags, 0); },
        .logonSession = CurrentLogonSession,
        .htmlHelp = OpenHtmlHelp,
        .getVolumeFlags = GetVolumeFlags,
        .encryptFile = EncryptFileW,
        .fileEncryptionStatus = FileEncryptionStatusW,
        .decryptFile = [](const wchar_t* path) { return DecryptFileW(path, 0); },
        .encryptionDisable = DisableEncryption,
        .getLogicalDriveStrings = GetLogicalDriveStringsW,
        .getDriveType = GetDriveTypeW,
    };
    return calls;
}
