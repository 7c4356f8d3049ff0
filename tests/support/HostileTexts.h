// Texts that others may put where the wizard reads, and that a user may type. Each must be refused in plain words or
// shown as it is.
#pragma once

#include <string>
#include <vector>

struct HostileText
{
    const char* kind;
    std::wstring text;
};

inline const std::vector<HostileText> kHostileTexts{
    {"empty", L""},
    {"very long", std::wstring(40000, L'w')},
    {"format-like", L"%s %d %n %1!s! %%"},
    {"placeholder-like", L"<HV> <MHV> <MHVN> <NL> <T>"},
    // Greek, Cyrillic, CJK, Hebrew (right to left) and a character beyond the first plane, which is a surrogate pair.
    {"non-Latin", L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1 \u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430 "
                  L"\u6F22\u5B57 \u05E2\u05D1\u05E8\u05D9\u05EA \U0001F510"},
};
