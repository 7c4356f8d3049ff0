#pragma once

#include "toolkit/Win32.h"

#include <string>

// Prints a text, with margins of one inch, on a printer that the user picks. False also when the user cancels.
[[nodiscard]] bool PrintText(HWND parent, const std::wstring& text, const std::wstring& documentName);
