// The module from which dialogs, strings and bitmaps are loaded.
#pragma once

#include "toolkit/Win32.h"

#include <optional>
#include <string>

// The program itself, until another module is set; null sets the program again.
[[nodiscard]] HMODULE GetResourceModule();
void SetResourceModule(HMODULE module);

// A string of any length, from the given module or else from the resource module.
[[nodiscard]] std::optional<std::wstring> FindString(UINT id, HMODULE module = nullptr);

// A text of a module's message table or, without a module, of the system's. Inserts such as %1 stay as they are.
[[nodiscard]] std::optional<std::wstring> FindMessage(HRESULT code, HMODULE module = nullptr, LANGID language = 0);

// The program file's name without folder and extension.
[[nodiscard]] std::wstring GetProgramName();

// The caption of a message box that is given none: the program's name, until a title is set.
[[nodiscard]] std::wstring GetApplicationTitle();
void SetApplicationTitle(std::wstring title);
