#pragma once

#include "toolkit/Win32.h"

#include <functional>
#include <optional>

// The few calls into Windows that change the whole computer or need what not every computer has. They go through here,
// so that something else can be put in their place.
struct SystemCalls
{
    std::function<BOOL(UINT flags)> exitWindows;
    std::function<std::optional<LUID>()> logonSession; // of the calling thread
    std::function<HWND(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data)> htmlHelp;
    std::function<BOOL(const wchar_t* root, DWORD* flags)> getVolumeFlags;
    std::function<BOOL(const wchar_t* path)> encryptFile;
    std::function<BOOL(const wchar_t* path, DWORD* status)> fileEncryptionStatus;
    std::function<BOOL(const wchar_t* path)> decryptFile;
    std::function<BOOL(const wchar_t* folder, BOOL disable)> encryptionDisable;
    std::function<DWORD(DWORD size, wchar_t* roots)> getLogicalDriveStrings;
    std::function<UINT(const wchar_t* root)> getDriveType;
};

[[nodiscard]] SystemCalls& System();
