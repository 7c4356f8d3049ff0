#include "base/CmdLine.h"

#include "base/TextChecks.h"
#include "toolkit/Handles.h"
#include "toolkit/Text.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr wchar_t kFirstPrefix = L'/';
constexpr wchar_t kSecondPrefix = L'-';
constexpr wchar_t kValueSeparator = L':';

// What follows the prefix; nothing for an argument that holds none.
std::optional<std::wstring_view> AfterPrefix(std::wstring_view argument)
{
    size_t prefix = argument.find(kFirstPrefix);
    prefix = prefix != std::wstring_view::npos ? prefix : argument.find(kSecondPrefix);
    return prefix != std::wstring_view::npos ? std::optional(argument.substr(prefix + 1)) : std::nullopt;
}

std::wstring_view NameOf(std::wstring_view argument)
{
    const std::wstring_view rest = AfterPrefix(argument).value_or(L"");
    return rest.substr(0, rest.find(kValueSeparator));
}

std::wstring_view ValueOf(std::wstring_view argument)
{
    const std::wstring_view rest = AfterPrefix(argument).value_or(L"");
    return rest.substr(std::min(NameOf(argument).size() + 1, rest.size()));
}

bool Lists(const std::vector<std::wstring>& names, std::wstring_view name)
{
    return std::ranges::any_of(names, [&](const std::wstring& listed) { return EqualsIgnoringCase(listed, name); });
}
} // namespace

CCmdLine::CCmdLine(const wchar_t* commandLine)
{
    Init(commandLine);
}

void CCmdLine::Init(const wchar_t* commandLine)
{
    int count = 0;
    const UniqueLocal<wchar_t**> arguments(CommandLineToArgvW(commandLine, &count));
    m_isSplit = arguments && count > 0;
    if (m_isSplit)
    {
        m_arguments.assign(arguments.Get() + 1, arguments.Get() + count);
    }
}

bool CCmdLine::Validate() const
{
    if (!m_isSplit)
    {
        return true;
    }
    int valueSwitches = 0;
    const auto isAccepted = [&](const std::wstring& argument) {
        const std::wstring_view name = NameOf(argument);
        return Lists(m_plainSwitches, name) || (Lists(m_valueSwitches, name) && ++valueSwitches == 1);
    };
    return !m_valueSwitches.empty() && std::ranges::all_of(m_arguments, isAccepted);
}

bool CCmdLine::GetSwitchName(int index, std::wstring& name) const
{
    const std::wstring_view argument =
        index >= 1 && index <= GetArgCount() ? m_arguments[index - 1] : std::wstring_view();
    name = NameOf(argument);
    return AfterPrefix(argument).has_value();
}

std::vector<std::wstring> CCmdLine::GetPlainArguments() const
{
    std::vector<std::wstring> plain = m_arguments;
    std::erase_if(plain, [](const std::wstring& argument) {
        return argument.starts_with(kFirstPrefix) || argument.starts_with(kSecondPrefix);
    });
    return plain;
}

bool CCmdLine::HasSwitch(std::wstring_view name) const
{
    return std::ranges::any_of(m_arguments, [&](const std::wstring& argument) {
        const auto rest = AfterPrefix(argument);
        return rest && EqualsIgnoringCase(*rest, name);
    });
}

bool CCmdLine::GetSwitchValue(std::wstring_view name, std::wstring& value) const
{
    const auto found = std::ranges::find_if(m_arguments, [&](const std::wstring& argument) {
        return EqualsIgnoringCase(NameOf(argument), name) && !ValueOf(argument).empty();
    });
    if (found == m_arguments.end())
    {
        return false;
    }
    value = ValueOf(*found);
    return true;
}

bool CCmdLine::GetSwitchInt(std::wstring_view name, int& value) const
{
    std::wstring text;
    if (!GetSwitchValue(name, text))
    {
        return false;
    }
    value = ParseInt(text).value_or(value);
    return true;
}

bool CCmdLine::GetSwitchIntList(std::wstring_view name, std::vector<int>& values) const
{
    std::wstring text;
    return GetSwitchValue(name, text) && ParseIntList(text, values);
}
