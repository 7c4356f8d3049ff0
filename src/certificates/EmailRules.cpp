#include "certificates/EmailRules.h"

#include "toolkit/Text.h"

#include <algorithm>

namespace
{
bool IsLetter(wchar_t character)
{
    return (character >= L'a' && character <= L'z') || (character >= L'A' && character <= L'Z');
}

bool IsLetterOrDigit(wchar_t character)
{
    return IsLetter(character) || (character >= L'0' && character <= L'9');
}

bool IsLocalCharacter(wchar_t character)
{
    constexpr std::wstring_view kSymbols = L"!#$%&'*+-/=?^_{|}~";
    return IsLetterOrDigit(character) || kSymbols.find(character) != std::wstring_view::npos;
}

// One or more runs of such characters, with a single separator between them.
bool IsRunsOf(std::wstring_view text, bool (*belongs)(wchar_t), wchar_t separator)
{
    return std::ranges::all_of(Split(text, separator), [&](const std::wstring& run) {
        return !run.empty() && std::ranges::all_of(run, belongs);
    });
}

bool IsLabel(const std::wstring& label)
{
    return IsRunsOf(label, IsLetterOrDigit, L'-') && IsLetter(label.front());
}
} // namespace

bool IsEmailAddress(std::wstring_view text)
{
    const size_t at = text.find(L'@');
    if (at == std::wstring_view::npos)
    {
        return false;
    }
    const std::vector<std::wstring> labels = Split(text.substr(at + 1), L'.');
    return IsRunsOf(text.substr(0, at), IsLocalCharacter, L'.') && labels.size() > 1 &&
           std::ranges::all_of(labels, IsLabel);
}

bool IsNameInList(const std::vector<std::wstring>& names, const std::wstring& name)
{
    return std::ranges::find(names, name) != names.end();
}

std::wstring FirstFreeName(const std::wstring& name, const std::vector<std::wstring>& taken)
{
    std::wstring candidate = name;
    for (int number = 1; IsNameInList(taken, candidate); ++number)
    {
        candidate = Format(L"%s(%i)", name, number);
    }
    return candidate;
}
