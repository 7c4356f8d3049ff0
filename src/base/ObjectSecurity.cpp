#include "base/ObjectSecurity.h"

#include "base/Accounts.h"
#include "toolkit/Text.h"

#include <sddl.h>

namespace
{
// The conversion also takes abbreviations, and may stop before the text's end, so the SID must read back the same.
bool IsStandardSidText(const std::wstring& text)
{
    UniqueLocal<PSID> sid;
    UniqueLocal<wchar_t*> standard;
    return ConvertStringSidToSidW(text.c_str(), sid.Put()) && ConvertSidToStringSidW(sid.Get(), standard.Put()) &&
           EqualsIgnoringCase(text, standard.Get());
}

// The pattern is a descriptor's text, in which %s stands for the SID.
bool Build(ObjectSecurity& security, const wchar_t* pattern, const std::wstring& sid, bool inherit)
{
    security = {};
    if (!IsStandardSidText(sid) ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(Format(pattern, sid).c_str(), SDDL_REVISION_1,
                                                              security.descriptor.Put(), nullptr))
    {
        return false;
    }
    security.attributes = {sizeof security.attributes, security.descriptor.Get(), inherit};
    return true;
}
} // namespace

bool InitObjectSecurity(ObjectSecurity& security)
{
    security = {};
    UniqueHandle token;
    std::wstring user;
    return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()) &&
           GetUserSidString(user, token.Get()) == ERROR_SUCCESS &&
           Build(security, L"D:(A;;GA;;;%s)(A;;GA;;;SY)(A;;GA;;;BA)", user, true);
}

bool BuildSidSecurityAttributes(ObjectSecurity& security, const std::wstring& sid, bool inherit)
{
    return Build(security, L"D:(D;CIOI;GA;;;BG)(A;CIOI;GA;;;SY)(A;CIOI;GA;;;%s)", sid, inherit);
}
