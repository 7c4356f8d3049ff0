// Texts for the user. They name the product by placeholders, which an installation can customize:
// <HV> is the family's name, <MHV> the maker's with the family's, and <MHVN> the version.
#pragma once

#include "toolkit/Text.h"

#include <string>

// Reads the placeholders' texts, once per process. Call it before any other thread exists.
void InitCustomization();

// What the placeholders stand for. One whose text is empty stays as it is.
struct ProductNames
{
    // From the registry, or else from the platform text module.
    [[nodiscard]] static ProductNames Read();
    void FillInto(std::wstring& text) const;

    std::wstring family;
    std::wstring makerAndFamily;
    std::wstring version;
};

// A text whose placeholders are replaced as it is made or loaded.
class CCustString : public std::wstring
{
public:
    CCustString() = default;
    explicit CCustString(std::wstring text);
    // From the ANSI code page.
    explicit CCustString(std::string_view text) : CCustString(Widen(text, CP_ACP)) {}

    void ReplaceTokens();

    // A missing string leaves the text empty.
    bool LoadString(UINT id) { return LoadString(nullptr, id); }
    bool LoadString(HMODULE module, UINT id);
};

// A string as it is stored, or a visible marker when the module lacks it.
[[nodiscard]] std::wstring LoadResString(UINT id, HMODULE module = nullptr);

// A string ready to be shown; empty when the module lacks it.
[[nodiscard]] std::wstring LoadText(UINT id, HMODULE module = nullptr);

// A string of the resource module as a pattern for Format. The arguments are inserted as they are.
template <typename... Arguments>
[[nodiscard]] std::wstring FormatText(UINT id, const Arguments&... arguments)
{
    return Format(LoadText(id), arguments...);
}
