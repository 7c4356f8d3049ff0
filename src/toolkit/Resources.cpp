#include "toolkit/Resources.h"

#include "toolkit/Handles.h"

namespace
{
HMODULE g_resourceModule = nullptr;
std::wstring g_applicationTitle;
} // namespace

HMODULE GetResourceModule()
{
    return g_resourceModule ? g_resourceModule : GetModuleHandleW(nullptr);
}

void SetResourceModule(HMODULE module)
{
    g_resourceModule = module;
}

std::optional<std::wstring> FindString(UINT id, HMODULE module)
{
    // With a buffer size of 0, LoadString points at the resource itself.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module ? module : GetResourceModule(), id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 ? std::optional(std::wstring(text, length)) : std::nullopt;
}

std::optional<std::wstring> FindMessage(HRESULT code, HMODULE module, LANGID language)
{
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                        (module ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM);
    UniqueLocal<wchar_t*> text;
    const DWORD length =
        FormatMessageW(flags, module, code, language, reinterpret_cast<wchar_t*>(text.Put()), 0, nullptr);
    return length > 0 ? std::optional(std::wstring(text.Get(), length)) : std::nullopt;
}

std::wstring GetProgramName()
{
    std::wstring path(UNICODE_STRING_MAX_CHARS, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    return name.substr(0, name.find_last_of(L'.'));
}

std::wstring GetApplicationTitle()
{
    return g_applicationTitle.empty() ? GetProgramName() : g_applicationTitle;
}

void SetApplicationTitle(std::wstring title)
{
    g_applicationTitle = std::move(title);
}
