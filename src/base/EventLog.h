// The Application event log. The wizard itself writes nothing to it.
#pragma once

#include "toolkit/Win32.h"

#include <span>
#include <string>

// The source's texts are those of the message-table module in the system's language.
[[nodiscard]] HRESULT RegisterEventLogSource(const std::wstring& source);
[[nodiscard]] HRESULT UnregisterEventLogSource(const std::wstring& source);

struct EventRecord
{
    DWORD id;
    WORD type; // an EVENTLOG_..._TYPE
    WORD category = 0;
};

// Both name the caller's user in the record, and answer 0 or a Win32 code.
[[nodiscard]] DWORD ReportEventAsUser(const std::wstring& source, const EventRecord& record,
                                      std::span<const wchar_t*> texts, std::span<BYTE> data = {});
[[nodiscard]] DWORD ReportEventText(const std::wstring& source, const EventRecord& record, const std::wstring& text);
