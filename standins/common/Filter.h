// The stand-in password filter, as the installer and the tests know it.
#pragma once

#include "toolkit/Win32.h"

constexpr const wchar_t* kFilterServer = L"standin-filter.dll";
constexpr CLSID kFilterClass = {0x6D0B7A52, 0x3C1E, 0x4F86, {0xA4, 0x19, 0x5E, 0x72, 0xC8, 0x0D, 0x93, 0xB1}};
// A second class of the same server and category, which makes no filter. Its identifier sorts before the filter's.
constexpr CLSID kFilterSiblingClass = {0x1C5E0F3A, 0x7B42, 0x4D19, {0x9A, 0x6E, 0x2F, 0x8B, 0x4C, 0x71, 0xD0, 0xE5}};

namespace FilterText
{
constexpr const wchar_t* Tilde = L"Your organization does not allow the character ~. Use another one.";
constexpr const wchar_t* CommonWord =
    L"Your organization does not allow the word \"password\" in a password. Choose one that is harder to guess.";
} // namespace FilterText
