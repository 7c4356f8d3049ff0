// No outside module is loaded unless it is approved here. Only S_OK is an approval: S_FALSE is a refusal too.
#pragma once

#include "toolkit/Win32.h"

#include <string>

// Which checks a module failed, added up.
namespace ApprovalFlag
{
constexpr DWORD CatalogNotTrusted = 0x001; // there is none, it is damaged, or it does not list the module
constexpr DWORD WrongSigner = 0x002;
constexpr DWORD NoProductSignature = 0x010;
constexpr DWORD ProductCheckRaised = 0x020;
constexpr DWORD NoSdkSignature = 0x100;
constexpr DWORD Unexpected = 0x003; // in place of the sum
} // namespace ApprovalFlag

// The file of a class's in-process server, in its long form. E_FAIL unless it is registered by a full path and exists.
[[nodiscard]] HRESULT GetComServerPath(const std::wstring& classIdText, std::wstring& path) noexcept;
[[nodiscard]] HRESULT GetComServerPathFromClsid(REFCLSID classId, std::wstring& path) noexcept;

// By the signed catalog beside the file, or else by either kind of detached signature.
[[nodiscard]] HRESULT VerifyModule(const std::wstring& path, DWORD* flags = nullptr) noexcept;
// By the catalog alone, as device modules must be.
[[nodiscard]] HRESULT VerifyModuleAuthenticode(const std::wstring& path, DWORD* flags = nullptr) noexcept;
