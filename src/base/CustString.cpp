#include "base/CustString.h"

#include "base/LanguageModules.h"
#include "base/RegistryKey.h"
#include "resource/PlatformTexts.h"
#include "resource/Program.h"
#include "toolkit/Resources.h"

#include <optional>

namespace
{
std::optional<ProductNames> g_productNames;
}

ProductNames ProductNames::Read()
{
    ProductNames names;
    UniqueModule module;
    if (LoadResourceDll(kPlatformTextModuleValue, module) == 0)
    {
        names.family = FindString(IDS_PRODUCT_FAMILY, module.Get()).value_or(L"");
        names.makerAndFamily = FindString(IDS_MAKER_AND_FAMILY, module.Get()).value_or(L"");
        names.version = Format(L"%d.%d", VERSION_MAJOR, VERSION_MINOR);
    }

    CRegistryKey key(HKEY_LOCAL_MACHINE, kCustomizationKey);
    const auto customize = [&](const wchar_t* valueName, std::wstring& name) {
        if (std::wstring custom; key.QueryStringValue(valueName, custom) && !custom.empty())
        {
            name = custom;
        }
    };
    customize(L"HV", names.family);
    customize(L"MHV", names.makerAndFamily);
    customize(L"MHVN", names.version);
    return names;
}

void ProductNames::FillInto(std::wstring& text) const
{
    const auto fill = [&](std::wstring_view placeholder, const std::wstring& name) {
        if (!name.empty())
        {
            ReplaceAll(text, placeholder, name);
        }
    };
    // In this order, so that a longer name can be made of the shorter ones.
    fill(L"<MHV>", makerAndFamily);
    fill(L"<HV>", family);
    fill(L"<MHVN>", version);
}

void InitCustomization()
{
    if (!g_productNames)
    {
        g_productNames = ProductNames::Read();
    }
}

CCustString::CCustString(std::wstring text) : std::wstring(std::move(text))
{
    ReplaceTokens();
}

void CCustString::ReplaceTokens()
{
    if (g_productNames)
    {
        g_productNames->FillInto(*this);
    }
}

bool CCustString::LoadString(HMODULE module, UINT id)
{
    const auto text = FindString(id, module);
    assign(text.value_or(L""));
    ReplaceTokens();
    return text.has_value();
}

std::wstring LoadResString(UINT id, HMODULE module)
{
    const auto text = FindString(id, module);
    return text ? *text : Format(L"[Error loading resource string ResId %d]", id);
}

std::wstring LoadText(UINT id, HMODULE module)
{
    CCustString text;
    text.LoadString(module, id);
    return text;
}
