/*
 * Answers questions about the running Windows and opens COM servers over protected calls. A
 * release is checked by looking up its row in a table and handing Windows just the fields that
 * matter for it. Functions that Windows might lack are looked up at run time, so the program does
 * not depend on them to start.
 */
#include "base/Platform.h"

#include "toolkit/Errors.h"
#include "toolkit/Handles.h"

#include <iterator>

namespace
{
struct Release
{
    DWORD major;
    DWORD minor;
    // Zero here or in the next two fields means that the release does not depend on the field,
    // which then stays out of the test.
    WORD servicePack = 0;
    WORD suite = 0;
    BYTE productType = 0;
};

// In the order of WindowsRelease.
constexpr Release kReleases[] = {
    {.major = 5, .minor = 0},
    {.major = 5, .minor = 0, .productType = VER_NT_WORKSTATION},
    {.major = 5, .minor = 1},
    {.major = 5, .minor = 1, .suite = VER_SUITE_PERSONAL},
    {.major = 5, .minor = 1, .servicePack = 2},
    {.major = 6, .minor = 0},
    {.major = 5, .minor = 1, .servicePack = 1},
    {.major = 5, .minor = 1, .productType = VER_NT_WORKSTATION},
    {.major = 6, .minor = 1},
    {.major = 6, .minor = 0, .productType = VER_NT_WORKSTATION},
    {.major = 6, .minor = 2},
};
} // namespace

bool IsWindowsVersionAtLeast(WindowsRelease release, bool orLater)
{
    const auto index = static_cast<size_t>(release);
    // A number outside the enumeration matches no release.
    if (index >= std::size(kReleases))
    {
        return false;
    }

    const Release& wanted = kReleases[index];
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwMajorVersion = wanted.major;
    version.dwMinorVersion = wanted.minor;
    version.wServicePackMajor = wanted.servicePack;
    version.wSuiteMask = wanted.suite;
    version.wProductType = wanted.productType;

    DWORD fields = 0;
    ULONGLONG conditions = 0;
    // Windows looks at the fields whose bits are set, each by its own condition, so both masks
    // must grow together.
    const auto testIf = [&](bool tested, DWORD field, BYTE condition) {
        if (tested)
        {
            fields |= field;
            conditions = VerSetConditionMask(conditions, field, condition);
        }
    };
    // Windows goes on to the minor number only when the major ones are equal: asked for 5.1 or
    // later, 6.0 passes although its minor number is lower.
    const BYTE comparison = orLater ? VER_GREATER_EQUAL : VER_EQUAL;
    testIf(true, VER_MAJORVERSION, comparison);
    testIf(true, VER_MINORVERSION, comparison);
    testIf(wanted.servicePack != 0, VER_SERVICEPACKMAJOR, comparison);
    testIf(wanted.suite != 0, VER_SUITENAME, VER_AND);
    testIf(wanted.productType != 0, VER_PRODUCT_TYPE, VER_EQUAL);
    return VerifyVersionInfoW(&version, fields, conditions);
}

// XPHome stands for 5.1 or later with the personal suite bit, so a later release with that bit is
// a home edition too.
bool IsNotHomeEdition()
{
    return !IsWindowsVersionAtLeast(WindowsRelease::XPHome);
}

bool IsWow64()
{
    const auto isWow64Process = FindFunction<decltype(IsWow64Process)>(L"Kernel32.dll", "IsWow64Process");
    BOOL wow64 = FALSE;
    return isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

HRESULT GetProductType(DWORD& productType)
{
    const auto getProductInfo = FindFunction<decltype(GetProductInfo)>(L"Kernel32.dll", "GetProductInfo");
    if (!getProductInfo)
    {
        return LastErrorResult();
    }
    return getProductInfo(HIBYTE(_WIN32_WINNT_WIN7), LOBYTE(_WIN32_WINNT_WIN7), 0, 0, &productType) ? S_OK : E_FAIL;
}

HRESULT CreateSecureLocalServer(CLSID classId, REFIID interfaceId, void** object)
{
    return ResultOf([&] {
        ThrowIfFailed(CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, interfaceId, object));
        // These settings belong to this one proxy; a proxy for another interface of the same
        // object needs its own call.
        ThrowIfFailed(CoSetProxyBlanket(static_cast<IUnknown*>(*object), RPC_C_AUTHN_DEFAULT, RPC_C_AUTHZ_DEFAULT,
                                        COLE_DEFAULT_PRINCIPAL, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_DYNAMIC_CLOAKING));
    });
}
