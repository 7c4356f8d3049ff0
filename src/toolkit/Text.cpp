#include "toolkit/Text.h"

#include <algorithm>
#include <cwchar>
#include <optional>

namespace
{
struct Directive
{
    size_t length = 0;
    bool zeroFill = false;
    size_t width = 0;
    size_t precision = 0;
    wchar_t type = 0;
};

// `text` begins with the percent sign.
std::optional<Directive> ParseDirective(std::wstring_view text)
{
    constexpr size_t kWidestField = 64;
    size_t at = 1;
    const auto skip = [&](std::wstring_view any) {
        const bool found = at < text.size() && any.find(text[at]) != std::wstring_view::npos;
        at += found;
        return found;
    };
    const auto number = [&] {
        size_t value = 0;
        while (skip(L"0123456789"))
        {
            value = std::min(value * 10 + (text[at - 1] - L'0'), kWidestField);
        }
        return value;
    };

    Directive directive;
    directive.zeroFill = skip(L"0");
    directive.width = number();
    directive.precision = skip(L".") ? number() : 0;
    skip(L"lh");
    if (!skip(L"sScdiuxX"))
    {
        return std::nullopt;
    }
    directive.type = text[at - 1];
    directive.length = at;
    return directive;
}

std::wstring Digits(unsigned long long value, wchar_t type)
{
    const std::wstring_view digits = type == L'x'   ? L"0123456789abcdef"
                                     : type == L'X' ? L"0123456789ABCDEF"
                                                    : L"0123456789";
    std::wstring text;
    do
    {
        text.insert(text.begin(), digits[value % digits.size()]);
        value /= digits.size();
    } while (value != 0);
    return text;
}

void PadLeft(std::wstring& text, size_t width, wchar_t fill)
{
    text.insert(0, width - std::min(width, text.size()), fill);
}

std::wstring Render(const Directive& directive, const FormatArgument& argument)
{
    std::wstring text(argument.text);
    if (!argument.isText && directive.type == L'c')
    {
        text = static_cast<wchar_t>(argument.bits);
    }
    else if (!argument.isText)
    {
        const bool negative = argument.number < 0 && !Contains(L"uxX", {&directive.type, 1});
        text = Digits(negative ? 0ULL - argument.number : argument.bits, directive.type);
        const size_t filled = directive.zeroFill && directive.width > 0 ? directive.width - negative : 0;
        PadLeft(text, std::max(directive.precision, filled), L'0');
        text.insert(0, negative, L'-');
    }
    PadLeft(text, directive.width, L' ');
    return text;
}
} // namespace

std::wstring FormatList(std::wstring_view pattern, std::initializer_list<FormatArgument> arguments)
{
    std::wstring text;
    const FormatArgument* next = arguments.begin();
    while (!pattern.empty())
    {
        const auto directive = pattern[0] == L'%' && next != arguments.end() ? ParseDirective(pattern) : std::nullopt;
        if (directive)
        {
            text += Render(*directive, *next++);
            pattern.remove_prefix(directive->length);
        }
        else
        {
            text += pattern[0];
            pattern.remove_prefix(pattern.starts_with(L"%%") ? 2 : 1);
        }
    }
    return text;
}

void ReplaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to)
{
    for (size_t at = text.find(from); at != std::wstring::npos && !from.empty(); at = text.find(from, at + to.size()))
    {
        text.replace(at, from.size(), to);
    }
}

std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    for (size_t end = text.find(separator); end != std::wstring_view::npos; end = text.find(separator))
    {
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    pieces.emplace_back(text);
    return pieces;
}

std::wstring_view Trim(std::wstring_view text)
{
    constexpr std::wstring_view kWhiteSpace = L" \t\r\n\v\f";
    text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    return text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
}

bool Contains(std::wstring_view text, std::wstring_view part)
{
    return text.find(part) != std::wstring_view::npos;
}

bool EqualsIgnoringCase(std::wstring_view left, std::wstring_view right)
{
    const int length = static_cast<int>(left.size());
    return left.size() == right.size() &&
           (left.empty() || CompareStringOrdinal(left.data(), length, right.data(), length, TRUE) == CSTR_EQUAL);
}

std::string Narrow(std::wstring_view text, UINT codePage)
{
    const auto convert = [&](char* buffer, size_t size) {
        return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), buffer,
                                   static_cast<int>(size), nullptr, nullptr);
    };
    std::string narrow(convert(nullptr, 0), '\0');
    convert(narrow.data(), narrow.size());
    return narrow;
}

std::wstring Widen(std::string_view text, UINT codePage)
{
    const auto convert = [&](wchar_t* buffer, size_t size) {
        return MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), buffer,
                                   static_cast<int>(size));
    };
    std::wstring wide(convert(nullptr, 0), L'\0');
    convert(wide.data(), wide.size());
    return wide;
}
