// What the user may call S/MIME settings, and which addresses they may be for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Dot-separated runs of letters, digits and !#$%&'*+-/=?^_{|}~, an at sign, and a domain of two labels or more. A label
// begins with a letter and has single hyphens only between letters or digits.
[[nodiscard]] bool IsEmailAddress(std::wstring_view text);

// In the same case.
[[nodiscard]] bool IsNameInList(const std::vector<std::wstring>& names, const std::wstring& name);

// The name itself or, when that is taken, the first free one of "name(1)", "name(2)" and so on.
[[nodiscard]] std::wstring FirstFreeName(const std::wstring& name, const std::vector<std::wstring>& taken);
