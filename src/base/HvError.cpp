/*
 * Turns an error code and its source into a text and shows it in a message box. Show asks
 * GetErrorText, which calls LookUpCode; that picks the suite's tables or the system's messages and
 * tells whether the text is a general one. The code is added to the text when a machine-wide
 * setting wants it or when the text is general. A ready text carries S_OK and skips the lookup.
 */
#include "base/HvError.h"

#include "base/CustString.h"
#include "base/LanguageModules.h"
#include "base/RegistryKey.h"
#include "com/ErrorCodes.h"
#include "resource/Common.h"
#include "toolkit/Resources.h"
#include "toolkit/Wnd.h"

#include <tuple>

namespace
{
constexpr const wchar_t* kPrefixSeparator = L": \n";

bool IsErrorCodeOn()
{
    // Starting from 0 keeps codes hidden unless the query writes another value.
    DWORD value = 0;
    CRegistryKey(HKEY_LOCAL_MACHINE, kGuiKey).QueryDWORDValue(L"ErrorCodeOn", value);
    return value != 0;
}

std::wstring ResourceText(UINT id)
{
    return id != 0 ? CCustString(LoadResString(id)) : CCustString();
}

// Answers the language of the interface file that is really found, which may be a fallback and not
// the user's own, so that messages match the dialogs.
LANGID UserInterfaceLanguage()
{
    std::wstring path;
    std::wstring tag;
    std::ignore = GetResourceDllPath(kUserInterfaceModuleValue, path, false, 0, &tag); // no tag: any language
    return LanguageTagToLangId(tag);
}

UINT BoxTypeOf(ErrorSeverity severity)
{
    switch (severity)
    {
    case SeverityInformation:
        return MB_ICONINFORMATION;
    case SeverityWarning:
        return MB_ICONWARNING;
    case SeverityError:
        return MB_ICONERROR;
    case SeverityRetryCancel:
        // This one brings buttons instead of an icon. They are combined with the caller's type by
        // OR, which works out because MB_OK is 0.
        return MB_RETRYCANCEL;
    }
    return 0;
}

std::wstring Prefixed(const std::wstring& prefix, const std::wstring& text)
{
    return prefix.empty() ? text : prefix + kPrefixSeparator + text;
}

// A TPM text ends with a full stop and a line end, and gets its code before the full stop.
void InsertTpmCode(std::wstring& text, HRESULT code)
{
    if (!text.empty())
    {
        const size_t lineEnd = text.rfind(L'\r');
        // In "Failed.\r\n" the line end is at 7, so the code goes in at 6, before the full stop.
        // Without a line end it goes to the front.
        text.insert(lineEnd == std::wstring::npos || lineEnd == 0 ? 0 : lineEnd - 1, Format(L" (0x%x)", code));
    }
}
} // namespace

// The setting for codes is read here, once for each object, so a later change does not affect an
// error that is already queued.
CHvError::CHvError(HRESULT code, ErrorSource source, ErrorSeverity severity, UINT contextId)
    : m_source(source), m_severity(severity), m_code(code), m_contextId(contextId), m_showCode(IsErrorCodeOn())
{
}

// S_OK is what marks a ready text, as GetErrorText tests for it. A real code must therefore never
// be S_OK.
CHvError::CHvError(const std::wstring& text, ErrorSource source, ErrorSeverity severity, UINT contextId)
    : CHvError(S_OK, source, severity, contextId)
{
    m_text = text;
}

bool CHvError::IsTpmFacility() const
{
    // The whole upper word is compared, with the severity bit as well as the facility.
    return HIWORD(m_code) == TpmError::Family;
}

bool CHvError::IsTssFacility() const
{
    return HIWORD(m_code) == TssError::Family;
}

std::wstring CHvError::GetContextText() const
{
    return ResourceText(m_contextId);
}

std::optional<CHvError::Message> CHvError::FormatSystemMessage() const
{
    const auto text = FindMessage(m_code);
    return text ? std::optional(Message{*text, false}) : std::nullopt;
}

std::optional<CHvError::Message> CHvError::FormatTableMessage() const
{
    // This program's own messages win over both the table module and the system.
    if (const auto text = FindMessage(m_code, GetResourceModule()))
    {
        return Message{*text, false};
    }
    // Codes of other families need no table module, so none is loaded for them.
    if (!IsTpmFacility() && !IsTssFacility())
    {
        return FormatSystemMessage();
    }

    UniqueModule table;
    // Compared with 0, since a failure can also be a positive Win32 code, which FAILED would let
    // through.
    if (LoadResourceDll(kMessageTableModuleValue, table) != 0)
    {
        return std::nullopt;
    }
    if (IsTpmFacility())
    {
        // A TPM code that the program itself has no text for gets the one general failure text. It
        // is marked as generic, so the code is shown even when the setting is off.
        const auto text = FindMessage(TssError::GenericTpmFailure, table.Get());
        return text ? std::optional(Message{*text, true}) : std::nullopt;
    }
    const auto text = FindMessage(m_code, table.Get(), UserInterfaceLanguage());
    return text ? Message{*text, false} : FormatSystemMessage();
}

CHvError::Message CHvError::LookUpCode(bool fallback) const
{
    const bool fromTables = m_source == ErrorSourceProvider || m_source == ErrorSourceWizard;
    // A source outside the three known ones has no text, not even the fallback.
    if (!fromTables && m_source != ErrorSourceSystem)
    {
        return {};
    }
    const auto message = fromTables ? FormatTableMessage() : FormatSystemMessage();
    return message.value_or(fallback ? Message{LoadResString(IDS_UNKNOWN_ERROR), true} : Message{});
}

std::wstring CHvError::GetErrorText(bool fallback) const
{
    // A ready text has no code that could be shown.
    if (m_code == S_OK)
    {
        return m_text;
    }

    auto [text, isGeneric] = LookUpCode(fallback);
    if ((m_showCode || isGeneric) && IsTpmFacility())
    {
        // TPM texts take the code inside their last sentence; the others get it at the end.
        InsertTpmCode(text, m_code);
    }
    else if (m_showCode || isGeneric)
    {
        text += Format(L"(0x%x)", m_code);
    }
    if (m_code == TpmError::BadOrdinal)
    {
        // Added after the code, so that the code stays with the message it belongs to.
        text += LoadResString(IDS_COMMAND_BLOCKED_HINT);
    }
    // Only a text that was looked up passes through CCustString; a ready text has already been
    // returned unchanged.
    return CCustString(text);
}

int CHvError::Show(UINT captionId, HWND owner, UINT type) const
{
    const std::wstring text = GetErrorText();
    if (text.empty())
    {
        return 0;
    }
    const std::wstring context = GetContextText();
    // For SeverityRetryCancel the context must be a format string that takes the code. The
    // looked-up text then only decides whether a box appears at all.
    const std::wstring body = m_severity == SeverityRetryCancel ? Format(context, m_code) : Prefixed(context, text);
    return ShowMessageBox(owner, body, ResourceText(captionId), type | BoxTypeOf(m_severity));
}

// Unlike Show, this opens the box for an empty text too.
int CHvError::ShowMessage(const std::wstring& text, ErrorSeverity severity, UINT captionId, HWND owner, UINT type,
                          const std::wstring& prefix)
{
    const std::wstring caption = captionId != 0 ? ResourceText(captionId) : GetWindowString(owner);
    return ShowMessageBox(owner, Prefixed(prefix, text), caption, type | BoxTypeOf(severity));
}
