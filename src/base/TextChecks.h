// Judges typed secrets, and reads and writes a few small texts.
#pragma once

#include "toolkit/Win32.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// S_OK when at least three of upper case, lower case, digits and other characters occur; else S_FALSE or a failure.
[[nodiscard]] HRESULT IsStringentPassword(std::wstring_view password);
[[nodiscard]] HRESULT IsStringentText(const wchar_t* text, int length);

// Whether the text comes back unchanged from the thread's ANSI code page.
[[nodiscard]] bool IsAnsiRepresentable(std::wstring_view text);

// Overwrites the characters and keeps the length.
void WipeString(std::wstring& text) noexcept;

// For example 2024-01-31T23:59:58.007.
[[nodiscard]] std::wstring GetUtcTimestamp();

// The decimal number that the text begins with, after any white space.
[[nodiscard]] std::optional<int> ParseInt(const std::wstring& text);

// The numbers between the commas; 0 for a piece that is none. False when there is no piece at all.
[[nodiscard]] bool ParseIntList(std::wstring_view text, std::vector<int>& values);
