/*
 * Chooses the language variant of a file whose path is kept in the registry, and maps it for its
 * resources. LoadResourceDll asks GetResourceDllPath, which reads the path and passes a template
 * on to ResolveLanguageDllPath; that tries the tags of TagCandidates in turn until a file exists.
 * The built-in table supplies tags for a language and also serves the way back from a tag to a
 * language.
 */
#include "base/LanguageModules.h"

#include "base/Files.h"
#include "base/RegistryKey.h"
#include "toolkit/Errors.h"
#include "toolkit/Text.h"

#include <algorithm>

namespace
{
struct LanguageRow
{
    LANGID match; // a full language, or a primary one
    // Separated by commas, best first; the list may end with the marker kSkipPrimary.
    std::wstring_view tags;
    // The full language that LanguageTagToLangId answers for these tags.
    LANGID language;
};

// The order matters for searches by tag, where the first row wins: the prefix "pt" finds the row
// of pt-BR and not that of pt-PT. Searches by `match` do not depend on it, as no value appears
// twice there.
constexpr LanguageRow kLanguages[] = {
    {0x0009, L"en", 0x0409},
    {0x000C, L"fr", 0x040C},
    {0x0007, L"de", 0x0407},
    {0x0010, L"it", 0x0410},
    {0x000A, L"es", 0x040A},
    {0x0416, L"pt-BR,<SKIP_PRIMARY>", 0x0416},
    {0x0005, L"cs", 0x0405},
    {0x0019, L"ru", 0x0419},
    {0x0011, L"ja", 0x0411},
    {0x0404, L"zh-Hant,<SKIP_PRIMARY>", 0x0404},
    {0x0C04, L"zh-Hant,<SKIP_PRIMARY>", 0x0404},
    {0x0004, L"zh-Hans", 0x0804},
    {0x0012, L"ko", 0x0412},
    {0x0002, L"bg", 0x0402},
    {0x0C1A, L"sr", 0x0C1A},
    {0x001A, L"hr", 0x041A},
    {0x0006, L"da", 0x0406},
    {0x0025, L"et", 0x0425},
    {0x000B, L"fi", 0x040B},
    {0x0008, L"el", 0x0408},
    {0x0039, L"hi", 0x0439},
    {0x000E, L"hu", 0x040E},
    {0x0013, L"nl-NL", 0x0413},
    {0x0026, L"lv", 0x0426},
    {0x0027, L"lt", 0x0427},
    {0x0014, L"no", 0x0414},
    {0x0015, L"pl", 0x0415},
    {0x0016, L"pt-PT", 0x0816},
    {0x0018, L"ro", 0x0418},
    {0x001B, L"sk", 0x041B},
    {0x0024, L"sl", 0x0424},
    {0x001D, L"sv", 0x041D},
    {0x001E, L"th", 0x041E},
    {0x001F, L"tr", 0x041F},
};

// In a list of tags: a related language is worse than English for this one.
constexpr std::wstring_view kSkipPrimary = L"<SKIP_PRIMARY>";

// The tags to try for a language, best first.
class TagCandidates
{
public:
    // The user's choice comes first, then the machine's lists, the built-in ones, the machine's
    // default and English. For 0x040C no built-in row fits the full language, so the primary one,
    // 0x000C, adds "fr". For 0x0416 the row adds "pt-BR" and its marker keeps the primary 0x0016
    // with "pt-PT" out. A tag may appear twice, which costs no more than a second file search.
    explicit TagCandidates(LANGID language)
    {
        CRegistryKey user(HKEY_CURRENT_USER, kLanguageKey);
        CRegistryKey machine(HKEY_LOCAL_MACHINE, kLanguageKey);
        const LANGID primary = PRIMARYLANGID(language);
        std::wstring value;

        if (user.QueryPathValue(L"Current", value))
        {
            m_tags.push_back(value);
        }
        if (machine.QueryPathValue(Format(L"0x%.4X", language).c_str(), value))
        {
            AddList(value);
        }
        // The machine's list for the full language may just have set the flag, which then shuts
        // out the primary language both here and among the built-in rows.
        if (!m_skipPrimary && machine.QueryPathValue(Format(L"0x%.4X", primary).c_str(), value))
        {
            std::ranges::move(Split(value, L','), std::back_inserter(m_tags));
        }
        AddBuiltIn(language);
        // Tested again because the built-in row for the full language can set the flag as well.
        if (!m_skipPrimary)
        {
            AddBuiltIn(primary);
        }
        if (machine.QueryPathValue(L"Default", value))
        {
            m_tags.push_back(value);
        }
        // Added without a condition, so there is at least one candidate for any language.
        m_tags.emplace_back(L"en");
    }

    [[nodiscard]] auto begin() const { return m_tags.begin(); }
    [[nodiscard]] auto end() const { return m_tags.end(); }

private:
    void AddList(std::wstring_view list)
    {
        for (std::wstring& tag : Split(list, L','))
        {
            if (EqualsIgnoringCase(tag, kSkipPrimary))
            {
                m_skipPrimary = true;
                // Tags before the marker stay, and whatever follows it is dropped.
                return;
            }
            m_tags.push_back(std::move(tag));
        }
    }

    void AddBuiltIn(LANGID match)
    {
        // A language without a row adds nothing.
        if (const auto* row = std::ranges::find(kLanguages, match, &LanguageRow::match); row != std::end(kLanguages))
        {
            AddList(row->tags);
        }
    }

    std::vector<std::wstring> m_tags;
    bool m_skipPrimary = false;
};

// A tag becomes part of a path that is loaded or run, and the user can set one: it must not lead anywhere else.
// The file search also takes the last three characters of the list for wildcards.
bool IsSafeTag(std::wstring_view tag)
{
    return tag.find_first_of(L"\\/:*?<>\"") == std::wstring_view::npos && !Contains(tag, L"..");
}
} // namespace

bool HasLanguagePlaceholder(std::wstring_view path)
{
    return Contains(path, L"%s") || Contains(path, L"%S");
}

std::wstring ResolveLanguageDllPath(LANGID language, const std::wstring& pathTemplate, std::wstring* tag)
{
    std::wstring pattern = pathTemplate;
    // With one spelling left, a single replacement below covers both.
    ReplaceAll(pattern, L"%S", L"%s");
    for (const std::wstring& candidate : TagCandidates(language))
    {
        std::wstring path = pattern;
        ReplaceAll(path, L"%s", candidate);
        // The tag is tested before the path built from it reaches the file system; a refused tag
        // is passed over and the next one is tried.
        if (IsSafeTag(candidate) && AnyFileMatches(path))
        {
            if (tag)
            {
                *tag = candidate;
            }
            return path;
        }
    }
    return {};
}

HRESULT GetResourceDllPath(const std::wstring& valueName, std::wstring& path, bool systemLanguage, LANGID language,
                           std::wstring* tag)
{
    if (valueName.empty())
    {
        return E_INVALIDARG;
    }
    if (language == 0)
    {
        // The flag counts only when no language was given.
        language = systemLanguage ? GetSystemDefaultUILanguage() : GetUserDefaultUILanguage();
    }
    if (tag)
    {
        // Cleared before the lookups, so that a later failure, or a path without a placeholder,
        // leaves an empty tag.
        tag->clear();
    }

    path.clear();
    std::wstring pathTemplate;
    // A relative path would be looked for along the search path for programs, which anyone may have put a file on.
    if (!CRegistryKey(HKEY_LOCAL_MACHINE, kProductKey).QueryPathValue(valueName.c_str(), pathTemplate) ||
        !IsFullPath(pathTemplate))
    {
        return E_FAIL;
    }
    if (HasLanguagePlaceholder(pathTemplate))
    {
        path = ResolveLanguageDllPath(language, pathTemplate, tag);
    }
    else if (AnyFileMatches(pathTemplate))
    {
        // A fixed path has no language, so it only has to exist.
        path = pathTemplate;
    }
    return path.empty() ? E_FAIL : S_OK;
}

DWORD LoadResourceDll(const std::wstring& valueName, UniqueModule& module, bool systemLanguage, LANGID language)
{
    // Released first, so that after a failure the caller holds no module from an earlier call.
    module.Reset();
    std::wstring path;
    if (const HRESULT result = GetResourceDllPath(valueName, path, systemLanguage, language); FAILED(result))
    {
        return result;
    }
    // Mapped for its resources alone: none of its code runs, nor does the loader look for libraries that it names.
    module.Reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE));
    return module ? ERROR_SUCCESS : LastError();
}

LANGID LanguageTagToLangId(std::wstring_view tag)
{
    // The marker stands in the lists like a tag but is no language, so it must not match. Tags are
    // compared as a whole and without regard to case: "zh-hant" gives 0x0404, while "pt" gives 0.
    const auto isTag = [&](const std::wstring& listed) {
        return listed != kSkipPrimary && EqualsIgnoringCase(listed, tag);
    };
    const auto* row = std::ranges::find_if(kLanguages, [&](const LanguageRow& candidate) {
        return std::ranges::any_of(Split(candidate.tags, L','), isTag);
    });
    return row != std::end(kLanguages) ? row->language : 0;
}

// Compares the beginning of the whole list, with regard to case, and answers the key of the row
// and not its full language: "fr" gives 0x000C, where LanguageTagToLangId gives 0x040C. An empty
// text fits the first row and gives 0x0009.
LANGID LanguageTagToTableKey(std::wstring_view tag)
{
    const auto* row =
        std::ranges::find_if(kLanguages, [&](const LanguageRow& candidate) { return candidate.tags.starts_with(tag); });
    return row != std::end(kLanguages) ? row->match : 0;
}

// A borrowed module leaves `m_owned` empty, so it is not released here and must outlive this
// object. For null, the reason for a failed load is dropped in favour of E_FAIL.
PlatformTextModule::PlatformTextModule(HMODULE borrowed) : m_borrowed(borrowed)
{
    if (!borrowed && LoadResourceDll(kPlatformTextModuleValue, m_owned) != 0)
    {
        throw HResultError(E_FAIL);
    }
}
