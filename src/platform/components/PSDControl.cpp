#include "platform/components/PSDControl.h"

#include "base/HvError.h"
#include "com/SecureDrive.h"
#include "toolkit/Com.h"
#include "toolkit/Handles.h"
#include "toolkit/Text.h"

#include <algorithm>

namespace
{
ComPtr<IPSDWizard> CreateComponent()
{
    const auto object = CreateInstance<IUnknown>(CLSID_PSDWizard);
    ThrowIfFailed(OleRun(object.Get()));
    return object.As<IPSDWizard>();
}

// Not by CLSIDFromString, which would look up whatever else the text is as a program id.
std::optional<CLSID> ParseClassId(const std::wstring& text)
{
    const std::wstring braced = L'{' + text + L'}';
    CLSID id{};
    const bool parsed = SUCCEEDED(IIDFromString(braced.c_str(), &id)) && EqualsIgnoringCase(GuidToText(id), braced);
    return parsed ? std::optional(id) : std::nullopt;
}
} // namespace

template <typename Method>
HRESULT CPSDControl::Call(Method method)
{
    // A component that cannot be reached has refused nothing.
    m_lastResult = ResultOf([&] {
        const HRESULT result = method(*CreateComponent().Get());
        if (result != S_OK)
        {
            SetError(result);
        }
        return result;
    });
    return m_lastResult;
}

template <typename Method>
HRESULT CPSDControl::AskForPage(Method method, int& page)
{
    const int count = GetPageCount();
    BYTE answer = 0;
    const HRESULT result = Call([&](IPSDWizard& component) { return (component.*method)(&answer); });
    page = result == S_OK && answer <= count ? answer : 0;
    return result;
}

template <typename Method>
HRESULT CPSDControl::AskForTexts(Method method, int page, std::wstring& first, std::wstring& second)
{
    Bstr one;
    Bstr two;
    const HRESULT result =
        Call([&](IPSDWizard& component) { return (component.*method)(static_cast<BYTE>(page), one.Put(), two.Put()); });
    if (result == S_OK)
    {
        first = one.Text();
        second = two.Text();
    }
    return result;
}

// --- The pages

int CPSDControl::GetPageCount()
{
    if (!m_pageCount)
    {
        std::ignore = QueryPageCount(m_pageCount.emplace()); // a failure counts as no pages
    }
    return *m_pageCount;
}

HRESULT CPSDControl::QueryPageCount(int& count)
{
    BYTE answer = 0;
    const HRESULT result = Call([&](IPSDWizard& component) {
        const HRESULT counted = component.GetPageCount(&answer);
        // More pages would take the ids of the wizard's own.
        return counted == S_OK && answer > kMostSecureDrivePages ? E_UNEXPECTED : counted;
    });
    count = result == S_OK ? answer : 0;
    return result;
}

HRESULT CPSDControl::GetPageCLSID(int page, CLSID& classId)
{
    Bstr text;
    if (Call([&](IPSDWizard& component) { return component.GetPageClass(static_cast<BYTE>(page), text.Put()); }) ==
        S_OK)
    {
        const std::optional<CLSID> parsed = ParseClassId(text.Text());
        classId = parsed.value_or(CLSID_NULL);
        m_lastResult = parsed ? S_OK : E_INVALIDARG;
    }
    return m_lastResult;
}

HRESULT CPSDControl::GetPageTitles(int page, std::wstring& title, std::wstring& subtitle)
{
    return AskForTexts(&IPSDWizard::GetPageTitles, page, title, subtitle);
}

HRESULT CPSDControl::GetPageHelp(int page, std::wstring& topic, std::wstring& detail)
{
    return AskForTexts(&IPSDWizard::GetPageHelp, page, topic, detail);
}

HRESULT CPSDControl::GetStartPageForward(int& page)
{
    const HRESULT result = AskForPage(&IPSDWizard::GetStartPageForward, page);
    if (result == S_OK && page == 0)
    {
        SetError(S_OK);
    }
    return result;
}

HRESULT CPSDControl::GetStartPageBackward(int& page)
{
    return AskForPage(&IPSDWizard::GetStartPageBackward, page);
}

HRESULT CPSDControl::NextPage(int& page)
{
    return AskForPage(&IPSDWizard::NextPage, page);
}

HRESULT CPSDControl::PreviousPage(int& page)
{
    return AskForPage(&IPSDWizard::PreviousPage, page);
}

HRESULT CPSDControl::ActivatePage(int page)
{
    return Call([=](IPSDWizard& component) { return component.ActivatePage(static_cast<BYTE>(page)); });
}

bool CPSDControl::EnablePSDPages(PageSwitch& pages, bool backward, bool hasOtherWork)
{
    if (GetPageCount() == 0)
    {
        return false;
    }
    int page = 0;
    const HRESULT result = backward ? GetStartPageBackward(page) : GetStartPageForward(page);
    if (!backward && result == S_OK && page == 0 && !hasOtherWork)
    {
        pages.EnablePage(WizardPageId::ConfirmFeatures, false);
    }
    EnableOnlyPage(pages, page != 0 && ActivatePage(page) == S_OK ? page : 0);
    return true;
}

void CPSDControl::EnableOnlyPage(PageSwitch& pages, int page)
{
    for (int number = 1; number <= GetPageCount(); ++number)
    {
        pages.EnablePage(SecureDrivePageId(number), number == page);
    }
}

// --- The operation

std::wstring CPSDControl::GetText()
{
    Bstr text;
    return Call([&](IPSDWizard& component) { return component.GetText(text.Put()); }) == S_OK ? text.Text() : L"";
}

HRESULT CPSDControl::Execute()
{
    constexpr BYTE kCarryOut = 1;
    m_executing = true;
    const ScopeExit done([this] { m_executing = false; });

    Bstr text;
    const HRESULT result = Call([&](IPSDWizard& component) { return component.Execute(kCarryOut, text.Put()); });
    if (result != S_OK)
    {
        SetError(result); // also when the component was not reached: there is no drive
    }
    if (!text.View().empty())
    {
        m_operationText = text.Text();
    }
    return result;
}

// --- Failures

// Execute would give a text too, but it might make the drive after all.
std::wstring CPSDControl::GetFailureText()
{
    const std::wstring own = m_operationText.empty() && m_failure == S_OK ? GetText() : m_operationText;
    const HRESULT code = m_failure.value_or(S_OK);
    return !own.empty()
               ? own
               : std::wstring(Trim(CHvError(FAILED(code) ? code : E_FAIL, ErrorSourceProvider).GetErrorText()));
}

bool CPSDControl::IsKnownResult() const
{
    constexpr HRESULT kKnownResults[] = {0x500E, 0x5019, 0x5020, 0x5021};
    return std::ranges::count(kKnownResults, m_lastResult) != 0;
}
