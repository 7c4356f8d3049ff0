// The component that makes secure drives, and what the management provider tells of the drives that exist.
#pragma once

#include "com/SuiteIds.h"

#include <oaidl.h>

constexpr CLSID CLSID_PSDWizard{0x34295386, 0x1A6D, 0x11D7, {0x99, 0x4D, 0x00, 0x48, 0x54, 0x6E, 0x8E, 0xAA}};

// Pages are counted from 1, and 0 is none. Any result other than S_OK is a failure. Each call goes to a new object.
struct IPSDWizard : IDispatch
{
    STDMETHOD(GetPageCount)(BYTE* count) = 0;
    // The class of the page's ActiveX control, without braces.
    STDMETHOD(GetPageClass)(BYTE page, BSTR* classId) = 0;
    STDMETHOD(GetPageTitles)(BYTE page, BSTR* title, BSTR* subtitle) = 0;
    STDMETHOD(GetPageHelp)(BYTE page, BSTR* topic, BSTR* detail) = 0;
    STDMETHOD(GetStartPageForward)(BYTE* page) = 0;
    STDMETHOD(GetStartPageBackward)(BYTE* page) = 0;
    STDMETHOD(ActivatePage)(BYTE page) = 0;
    STDMETHOD(NextPage)(BYTE* page) = 0;
    STDMETHOD(PreviousPage)(BYTE* page) = 0;
    // What Execute will do, or why it cannot.
    STDMETHOD(GetText)(BSTR* text) = 0;
    // The text comes with a failure too.
    STDMETHOD(Execute)(BYTE flag, BSTR* text) = 0;
};
SUITE_INTERFACE_ID(IPSDWizard, 0xFBCD9CC8)

// For IMgtPrvPSD.
namespace DriveProperty
{
constexpr LONG Letter = 1;
constexpr LONG Label = 3;
constexpr LONG Loaded = 51;
constexpr LONG InUse = 52;

constexpr INT Yes = 2; // as VT_INT
} // namespace DriveProperty

namespace DriveOperation
{
constexpr LONG Unload = 0;
}

namespace DriveFlag
{
constexpr LONG FollowsCertificate = 0x10; // needs the user's secret when their certificate changes
}
