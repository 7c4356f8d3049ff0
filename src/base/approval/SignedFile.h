// Reading modules and their signatures, none of which can be believed yet.
#pragma once

#include "base/Hashing.h"

// Far above any honest file, and low enough to hold it in memory.
constexpr DWORD kMaxModuleSize = 256 * 1024 * 1024;
constexpr DWORD kMaxSignatureSize = 16 * 1024 * 1024;

// Raises the failure, also for a file that is larger than `maxSize`.
[[nodiscard]] std::vector<BYTE> ReadSignedFile(const std::wstring& path, DWORD maxSize);

// The digest by which a catalog lists a program: that of all but its checksum and its embedded signature. Raises
// TRUST_E_SUBJECT_FORM_UNKNOWN for anything that is no program.
[[nodiscard]] std::vector<BYTE> AuthenticodeDigest(ByteView image, ALG_ID algorithm);
