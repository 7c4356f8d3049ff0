// Reading modules and their signatures, none of which can be believed yet.
#pragma once

#include "base/Hashing.h"
#include "toolkit/Handles.h"

// Far above any honest file, and low enough to hold it in memory.
constexpr DWORD kMaxModuleSize = 256 * 1024 * 1024;
constexpr DWORD kMaxSignatureSize = 16 * 1024 * 1024;

// For reading only. While the handle is held, nobody can write, replace or delete the file: it shares reading alone.
// Raises the failure.
[[nodiscard]] UniqueHandle OpenSignedFile(const std::wstring& path);

// Where the file is now, whatever links and re-pointed folders led to it, in the plain form that the loader takes.
// Raises the failure.
[[nodiscard]] std::wstring FinalPathOf(HANDLE file);

// All of it, from the start. Raises the failure, also for a file that is larger than `maxSize`.
[[nodiscard]] std::vector<BYTE> ReadSignedFile(HANDLE file, DWORD maxSize);
[[nodiscard]] std::vector<BYTE> ReadSignedFile(const std::wstring& path, DWORD maxSize);

// The digest by which a catalog lists a program: that of all but its checksum and its embedded signature. Raises
// TRUST_E_SUBJECT_FORM_UNKNOWN for anything that is no program.
[[nodiscard]] std::vector<BYTE> AuthenticodeDigest(ByteView image, ALG_ID algorithm);
