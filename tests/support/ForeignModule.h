// A module that nobody approved, and the mark that its entry point leaves when it is loaded as code.
#pragma once

#include "toolkit/Win32.h"

#include <string>

constexpr const wchar_t* kForeignMark = L"C:\\standins\\foreign code ran";
// A class of no module of the suite, which tests register for the foreign module.
constexpr CLSID kForeignClass = {0x3A9E61C4, 0x0B7D, 0x4C25, {0x8E, 0x41, 0x6F, 0xD2, 0x19, 0xA7, 0x5B, 0x03}};

// Copies the module to the path, and forgets any mark of an earlier test.
void PlaceForeignModule(const std::wstring& path);
[[nodiscard]] bool ForeignCodeRan();

// Registers the foreign module as the server of its class.
void RegisterForeignClass(const std::wstring& path);
