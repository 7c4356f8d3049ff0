// Who may open the kernel objects that the program creates.
#pragma once

#include "toolkit/Handles.h"

#include <string>

// Security attributes, and the descriptor that they point to.
struct ObjectSecurity
{
    UniqueLocal<PSECURITY_DESCRIPTOR> descriptor;
    SECURITY_ATTRIBUTES attributes{};
};

// Admits the process's user, the system and the administrators; handles can be inherited. After a failure, create
// nothing with it.
[[nodiscard]] bool InitObjectSecurity(ObjectSecurity& security);

// Admits the system and one account, and shuts out the guests. The SID must be in its standard form, "S-1-...".
[[nodiscard]] bool BuildSidSecurityAttributes(ObjectSecurity& security, const std::wstring& sid, bool inherit);
