// Which Windows this is.
#pragma once

#include "toolkit/Win32.h"

enum class WindowsRelease : UINT
{
    Win2000,
    Win2000Professional,
    XP,
    XPHome,
    XPServicePack2,
    Vista,
    XPServicePack1,
    XPClient,
    Win7,
    VistaClient,
    Win8,
};

// Without `orLater`, exactly that release.
[[nodiscard]] bool IsWindowsVersionAtLeast(WindowsRelease release, bool orLater = true);
[[nodiscard]] bool IsNotHomeEdition();
[[nodiscard]] bool IsWow64();
[[nodiscard]] HRESULT GetProductType(DWORD& productType);

// An object of a local server whose calls are encrypted and carry the caller's current identity. When only the second
// part fails, the object has been handed out all the same.
[[nodiscard]] HRESULT CreateSecureLocalServer(CLSID classId, REFIID interfaceId, void** object);
