// Where the suite's wizards last wrote their files, so that they can offer the same place again.
#pragma once

#include "base/RegistryKey.h"

enum class LastWritten
{
    Backup = 0,
    SecureDriveBackup = 1,
    PasswordResetFile = 2,
    PasswordResetToken = 3, // this and the next are the computer's, not the user's
    EmergencyRecoveryToken = 4,
};

// Writes the path with KEY_WRITE, and reads it otherwise. One that is not remembered is read as empty.
[[nodiscard]] bool AccessLastWrittenLocation(LastWritten file, std::wstring& path, REGSAM access);

// Creates the key, unless it is only to be read.
[[nodiscard]] bool OpenLastWrittenFileKey(CRegistryKey& key, HKEY root, REGSAM access);
