// Finds the suite's language-specific files for the user's language, falling back to English.
#pragma once

#include "toolkit/Handles.h"

#include <string>
#include <string_view>

// Values of the product key. Each holds a path in which "%s" or "%S" stands for the language tag.
constexpr const wchar_t* kUserInterfaceModuleValue = L"C_HvURsDll";
constexpr const wchar_t* kPlatformTextModuleValue = L"C_MrvTSSResDll";
constexpr const wchar_t* kMessageTableModuleValue = L"C_MrvTSSMsgTblDll";

// 0, or why the module was not loaded: an HRESULT or a positive Win32 code, so do not test it with FAILED. The module
// is mapped as resources, not loaded as code. Its handle serves FindResource, LoadString, FormatMessage, dialogs and
// bitmaps, and is no module that GetModuleHandle or GetProcAddress would know.
[[nodiscard]] DWORD LoadResourceDll(const std::wstring& valueName, UniqueModule& module, bool systemLanguage = false,
                                    LANGID language = 0);

// The existing file that a value of the product key names, by a full path. A language other than 0 overrides the flag.
[[nodiscard]] HRESULT GetResourceDllPath(const std::wstring& valueName, std::wstring& path, bool systemLanguage = false,
                                         LANGID language = 0, std::wstring* tag = nullptr);

// The first existing file that the template yields for the language; empty when there is none.
[[nodiscard]] std::wstring ResolveLanguageDllPath(LANGID language, const std::wstring& pathTemplate,
                                                  std::wstring* tag = nullptr);

[[nodiscard]] bool HasLanguagePlaceholder(std::wstring_view path);

// 0 for a tag that is not one of the suite's languages.
[[nodiscard]] LANGID LanguageTagToLangId(std::wstring_view tag);

// The full or primary language of the first built-in tag list that begins with the text; 0 when none does.
[[nodiscard]] LANGID LanguageTagToTableKey(std::wstring_view tag);

// The platform text module: the one given or, for null, one loaded for as long as this object lives.
class PlatformTextModule
{
public:
    // Raises E_FAIL when it cannot be loaded.
    explicit PlatformTextModule(HMODULE borrowed);

    [[nodiscard]] HMODULE Get() const { return m_owned ? m_owned.Get() : m_borrowed; }

private:
    HMODULE m_borrowed;
    UniqueModule m_owned;
};
