// Plug-ins that decide which characters and passwords a user may choose.
#pragma once

#include "com/SuiteIds.h"

#include <oaidl.h>

constexpr GUID CATID_PwdFilter = SuiteId(0xFBCD9CA4);

// A check refuses by answering S_OK with a refusal other than 0. Anything else leaves it to the next plug-in.
struct IPwdFilter : IDispatch
{
    STDMETHOD(CheckChar)
    (WCHAR character, DWORD keyFlags, LONG* refusal, DWORD* detail, LONG reserved, DWORD* unused) = 0;
    STDMETHOD(CheckPassword)(BSTR password, LONG* refusal, DWORD* detail, LONG reserved, DWORD* unused) = 0;
    STDMETHOD(GetRefusalText)
    (LONG refusal, LANGID language, BSTR* text, DWORD* detail, LONG reserved, DWORD* unused) = 0;
};
SUITE_INTERFACE_ID(IPwdFilter, 0xFBCD9CB4)
