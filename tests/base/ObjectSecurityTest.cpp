/*
 * Compares the access lists built for new objects with their exact SDDL text and takes an event
 * log source through its whole life. The order of entries counts, as Windows evaluates them from
 * first to last. The event log case works on the registry of the test installation: it registers,
 * reads the values back, writes an event and removes the source.
 */
#include "base/ObjectSecurity.h"
#include "base/Accounts.h"
#include "base/EventLog.h"
#include "base/RegistryKey.h"
#include "tests/support/Installation.h"

#include <sddl.h>

namespace
{
constexpr const wchar_t* kSourceKey = L"SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\Sample";

// Gives the DACL only, without owner or group, and an empty text if the conversion fails. The
// result is copied into the string before the system's buffer is released.
std::wstring AccessListOf(const ObjectSecurity& security)
{
    UniqueLocal<wchar_t*> text;
    return ConvertSecurityDescriptorToStringSecurityDescriptorW(security.attributes.lpSecurityDescriptor,
                                                                SDDL_REVISION_1, DACL_SECURITY_INFORMATION, text.Put(),
                                                                nullptr)
               ? text.Get()
               : L"";
}

using EventLogSource = InstalledTest;
} // namespace

TEST(SecurityAttributes, AdmitTheUserTheSystemAndTheAdministrators)
{
    std::wstring user;
    ObjectSecurity security;
    ASSERT_EQ(GetUserSidString(user), 0U);
    ASSERT_TRUE(InitObjectSecurity(security));
    EXPECT_EQ(AccessListOf(security), L"D:(A;;GA;;;" + user + L")(A;;GA;;;SY)(A;;GA;;;BA)");
    EXPECT_TRUE(security.attributes.bInheritHandle);
}

TEST(SecurityAttributes, TakeNothingButASid)
{
    ObjectSecurity security;
    ASSERT_TRUE(BuildSidSecurityAttributes(security, L"S-1-5-21-1-2-3-1001", false));
    // The entry that denies guests comes first, since an allowing entry before it could already
    // grant the access. OICI passes the entries on to files and subfolders.
    EXPECT_EQ(AccessListOf(security), L"D:(D;OICI;GA;;;BG)(A;OICI;GA;;;SY)(A;OICI;GA;;;S-1-5-21-1-2-3-1001)");

    // The first text would close its entry and add one for everyone if it were pasted into the
    // SDDL unchecked. WD is a valid SDDL alias but not a SID.
    for (const wchar_t* text : {L"S-1-5-18)(A;;GA;;;WD", L"WD", L"S-1-5-18 ", L"S-1-", L""})
    {
        EXPECT_FALSE(BuildSidSecurityAttributes(security, text, false)) << Narrow(text);
        // The object still held the good descriptor from above, so a failure has to clear it and
        // not leave the earlier access list in use.
        EXPECT_EQ(security.attributes.lpSecurityDescriptor, nullptr);
    }
}

TEST_F(EventLogSource, IsRegisteredWrittenToAndRemoved)
{
    EXPECT_EQ(RegisterEventLogSource(L"Sample"), S_OK);
    // Registering a source that exists already succeeds, whereas removing one twice reports that
    // it was not found.
    EXPECT_EQ(RegisterEventLogSource(L"Sample"), S_OK);
    {
        CRegistryKey key(HKEY_LOCAL_MACHINE, kSourceKey);
        DWORD types = 0;
        wchar_t module[MAX_PATH]{};
        DWORD size = sizeof module;
        key.QueryDWORDValue(L"TypesSupported", types);
        // 7 is the sum of errors (1), warnings (2) and information (4).
        EXPECT_EQ(types, 7U);
        // RRF_NOEXPAND is required when asking for REG_EXPAND_SZ, and the size is in bytes, not
        // characters.
        RegGetValueW(HKEY_LOCAL_MACHINE, kSourceKey, L"EventMessageFile", RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     module, &size);
        EXPECT_TRUE(Mentions(module, L"MrvTSSMsgTbl.dll"));
    }
    EXPECT_EQ(ReportEventText(L"Sample", {1, EVENTLOG_INFORMATION_TYPE}, L"text"), 0U);

    EXPECT_EQ(UnregisterEventLogSource(L"Sample"), S_OK);
    EXPECT_EQ(UnregisterEventLogSource(L"Sample"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}
