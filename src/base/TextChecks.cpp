/*
 * Classifies and round-trips secret text in buffers that wipe themselves, and converts time stamps
 * and numbers. The password checks end in IsStringentText, and ParseIntList hands its pieces to
 * ParseInt.
 */
#include "base/TextChecks.h"

#include "toolkit/Errors.h"
#include "toolkit/Secret.h"
#include "toolkit/Text.h"

#include <algorithm>
#include <cwchar>

HRESULT IsStringentPassword(std::wstring_view password)
{
    return IsStringentText(password.data(), static_cast<int>(password.size()));
}

HRESULT IsStringentText(const wchar_t* text, int length)
{
    constexpr int kClassesNeeded = 3;
    // A negative length must stop here too, since GetStringTypeExW would take it as
    // zero-terminated text.
    if (length <= 0)
    {
        return S_FALSE;
    }
    return ResultOf([&] {
        std::vector<WORD, WipingAllocator<WORD>> types(length);
        ThrowLastErrorIf(!GetStringTypeExW(LOCALE_USER_DEFAULT, CT_CTYPE1, text, length, types.data()));

        const auto has = [&](WORD bit) { return std::ranges::any_of(types, [=](WORD type) { return type & bit; }); };
        // A letter without case is C1_ALPHA alone and so adds to no class.
        const bool hasOther = std::ranges::any_of(types, [](WORD type) { return !(type & (C1_ALPHA | C1_DIGIT)); });
        // The truth values add up as 0 or 1: "Abc1" gives 1+1+1+0 = 3 and passes, "abc1" gives 2
        // and does not.
        return has(C1_UPPER) + has(C1_LOWER) + has(C1_DIGIT) + hasOther >= kClassesNeeded ? S_OK : S_FALSE;
    });
}

bool IsAnsiRepresentable(std::wstring_view text)
{
    // The text is a secret, so Narrow and Widen, whose results are not wiped, will not do.
    constexpr size_t kMostBytesPerCharacter = 4;
    const int length = static_cast<int>(text.size());
    std::vector<char, WipingAllocator<char>> narrow(text.size() * kMostBytesPerCharacter);
    std::vector<wchar_t, WipingAllocator<wchar_t>> back(text.size());

    const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, narrow.data(),
                                          static_cast<int>(narrow.size()), nullptr, nullptr);
    // A character that the code page lacks comes back as another one, such as '?'. A failed
    // conversion gives length 0, which equals only an empty text.
    back.resize(MultiByteToWideChar(CP_THREAD_ACP, 0, narrow.data(), bytes, back.data(), length));
    return std::ranges::equal(back, text);
}

void WipeString(std::wstring& text) noexcept
{
    constexpr wchar_t kFiller = 0x3F3F;
    // Volatile keeps the compiler from dropping writes that nobody reads. Only size() characters
    // are covered, so wipe before shortening the string.
    for (volatile wchar_t& character : text)
    {
        character = kFiller;
    }
}

std::wstring GetUtcTimestamp()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return Format(L"%04d-%02d-%02dT%02d:%02d:%02d.%03d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                  now.wSecond, now.wMilliseconds);
}

std::optional<int> ParseInt(const std::wstring& text)
{
    constexpr int kDecimal = 10;
    wchar_t* end = nullptr;
    // With no digits, end stays at the start. "12ab" gives 12, and 3000000000 is clamped to
    // 2147483647.
    const int value = std::wcstol(text.c_str(), &end, kDecimal);
    return end != text.c_str() ? std::optional(value) : std::nullopt;
}

bool ParseIntList(std::wstring_view text, std::vector<int>& values)
{
    values.clear();
    for (const std::wstring& piece : Split(text, L','))
    {
        if (!piece.empty())
        {
            // "4,x,7" gives 4, 0, 7.
            values.push_back(ParseInt(piece).value_or(0));
        }
    }
    return !values.empty();
}
