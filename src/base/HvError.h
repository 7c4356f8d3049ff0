#pragma once

#include "toolkit/Win32.h"

#include <optional>
#include <string>

// Where the text of a code is looked up.
enum ErrorSource : DWORD
{
    ErrorSourceSystem = 16,   // the system's messages
    ErrorSourceProvider = 32, // the suite's message tables, then the system's
    ErrorSourceWizard = 48,   // the same
};

enum ErrorSeverity : DWORD
{
    SeverityInformation = 0x40000000,
    SeverityWarning = 0x80000000,
    SeverityError = 0xC0000000,
    SeverityRetryCancel = 0xD0000000, // the context string, formatted with the code, is the whole message
};

// A failure that is shown at once or queued for the finish page: a code, or a text that is ready to be shown.
class CHvError
{
public:
    // The context is a string that is put before the text. A text is taken as it is: its placeholders were replaced
    // when it was loaded, and what was inserted into it afterwards may come from outside and is shown unchanged.
    CHvError(HRESULT code, ErrorSource source, ErrorSeverity severity = SeverityError, UINT contextId = 0);
    CHvError(const std::wstring& text, ErrorSource source, ErrorSeverity severity = SeverityError, UINT contextId = 0);

    // 0 for a ready text.
    [[nodiscard]] HRESULT GetErrorCode() const { return m_code; }
    [[nodiscard]] ErrorSource GetSource() const { return m_source; }
    [[nodiscard]] bool IsTpmFacility() const;
    [[nodiscard]] bool IsTssFacility() const;

    // Both are empty when there is none. With `fallback`, a code that no table knows gets a general text.
    [[nodiscard]] std::wstring GetContextText() const;
    [[nodiscard]] std::wstring GetErrorText(bool fallback = true) const;

    // Answers the button that was pressed, or 0 when there was no text to show.
    int Show(UINT captionId, HWND owner, UINT type = MB_OK) const;

    // Any text, as it is, in the same kind of box. Without a caption id, the caption is the owner's title.
    static int ShowMessage(const std::wstring& text, ErrorSeverity severity, UINT captionId, HWND owner,
                           UINT type = MB_OK, const std::wstring& prefix = {});

private:
    struct Message
    {
        std::wstring text;
        bool isGeneric; // says nothing about this code, which is therefore shown with it
    };

    [[nodiscard]] std::optional<Message> FormatTableMessage() const;
    [[nodiscard]] std::optional<Message> FormatSystemMessage() const;
    [[nodiscard]] Message LookUpCode(bool fallback) const;

    ErrorSource m_source;
    ErrorSeverity m_severity;
    HRESULT m_code;
    std::wstring m_text;
    UINT m_contextId;
    bool m_showCode;
};
