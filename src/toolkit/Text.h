// Formatting, comparing and taking apart wide texts.
#pragma once

#include "toolkit/Win32.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// One argument of Format: a text, a character or an integer.
struct FormatArgument
{
    FormatArgument(std::wstring_view value) : text(value), isText(true) {}
    FormatArgument(const std::wstring& value) : text(value), isText(true) {}
    FormatArgument(const wchar_t* value) : text(value), isText(true) {}
    template <std::integral Integer>
    FormatArgument(Integer value) : number(static_cast<long long>(value)), bits(static_cast<unsigned long long>(value))
    {
        if constexpr (sizeof(Integer) < sizeof bits)
        {
            bits = static_cast<std::uint32_t>(bits); // so that a failing HRESULT prints as eight digits
        }
    }

    std::wstring_view text;
    bool isText = false;
    long long number = 0;
    unsigned long long bits = 0;
};

[[nodiscard]] std::wstring FormatList(std::wstring_view pattern, std::initializer_list<FormatArgument> arguments);

// printf for patterns that come from outside, such as a translation. It knows %s (always wide), %c, %d, %i, %u, %x, %X
// and %%, with a width or a precision. An argument is shown as what it is, whatever the directive claims, and a
// directive without an argument stays as it is.
template <typename... Arguments>
[[nodiscard]] std::wstring Format(std::wstring_view pattern, const Arguments&... arguments)
{
    return FormatList(pattern, {FormatArgument(arguments)...});
}

void ReplaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to);

// Keeps empty pieces, so an empty text is one empty piece.
[[nodiscard]] std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator);

[[nodiscard]] std::wstring_view Trim(std::wstring_view text);
[[nodiscard]] bool Contains(std::wstring_view text, std::wstring_view part);
[[nodiscard]] bool EqualsIgnoringCase(std::wstring_view left, std::wstring_view right);

// Characters that the code page lacks become look-alikes or question marks.
[[nodiscard]] std::string Narrow(std::wstring_view text, UINT codePage = CP_UTF8);
[[nodiscard]] std::wstring Widen(std::string_view text, UINT codePage = CP_UTF8);

constexpr const wchar_t* kLineBreak = L"\r\n";
