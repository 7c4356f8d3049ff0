// The numbers that the management provider is asked by, and answers with.
#pragma once

#include <windows.h>

enum class InterfaceKind : LONG
{
    User = 1,
    CertStore = 2,
    Kind3 = 3,
    Kind4 = 4,
    Kind5 = 5,
    PSD = 6,
    CertOps = 7,
    PwdReset = 8,
    AuthDevices = 9,
    Kind10 = 10,
    SecureMail = 11,
    System = 0xFFFF,
};

enum class TransactionKind : LONG
{
    KeyRemoval = 6,
    UserSetup = 16,
};

enum class PlatformProperty : DWORD
{
    TpmState = 1,
    PlatformState = 2,
    UserState = 3,
    Property4 = 4,
    Property5 = 5,
    SelfTest = 6, // only the result of reading it matters
    EfsState = 7,
    SecureDriveState = 8,
    RestoreState = 9,
    PasswordResetState = 10,
    Property11 = 11,
    EnhancedAuthState = 12,
    DictionaryAttackState = 14,
    OperationMode = 16,
    SecureEmailState = 17,
};

// The further items that some properties have.
struct PropertyItem
{
    PlatformProperty property;
    DWORD index;

    bool operator==(const PropertyItem&) const = default;
};

namespace PropertyItems
{
constexpr PropertyItem UserDetail{PlatformProperty::UserState, 0};
constexpr PropertyItem UserEnrollment{PlatformProperty::UserState, 1};
constexpr PropertyItem SelfTestResult{PlatformProperty::SelfTest, 0};
constexpr PropertyItem LockoutSeconds{PlatformProperty::DictionaryAttackState, 1};
constexpr PropertyItem LockoutRecords{PlatformProperty::DictionaryAttackState, 2};
constexpr PropertyItem LockoutDetails{PlatformProperty::DictionaryAttackState, 3};
constexpr PropertyItem HasEmailAddress{PlatformProperty::SecureEmailState, 0};
} // namespace PropertyItems

// The values of the properties. They are ordered: the wizard compares them.
namespace TpmState
{
constexpr DWORD Missing = 1;
constexpr DWORD Ready = 2;
constexpr DWORD Disabled = 3;
constexpr DWORD Unavailable = 4;
constexpr DWORD NeedsSelfTest = 5;
} // namespace TpmState

namespace PlatformState
{
constexpr DWORD NotInitialized = 1;
constexpr DWORD Initialized = 2;
constexpr DWORD OwnerChanged = 3;
} // namespace PlatformState

namespace UserState
{
constexpr DWORD NotInitialized = 1;
constexpr DWORD Initialized = 2;
constexpr DWORD KeysUnusable = 3;
constexpr DWORD Incomplete = 4;
constexpr DWORD MustReinitialize = 5;
} // namespace UserState

// Of the encrypted folder, the secure drive, password reset, enhanced authentication and secure e-mail.
namespace FeatureState
{
constexpr DWORD NotRead = 0;
constexpr DWORD NotInstalled = 1;
constexpr DWORD Unavailable = 2;
constexpr DWORD Pending = 3;
constexpr DWORD NotConfigured = 4;
constexpr DWORD NeedsUpdate = 5;
constexpr DWORD Configured = 6;
} // namespace FeatureState

namespace RestoreState
{
constexpr DWORD RestorePending = 8;
}

namespace DefenceState
{
constexpr DWORD Unknown = 0;
constexpr DWORD Counting = 1;
constexpr DWORD Locked = 2;
constexpr DWORD LockedUntilRestart = 3;
constexpr DWORD Unsupported = 4;
constexpr DWORD NoCounters = 5;
} // namespace DefenceState

namespace OperationMode
{
constexpr DWORD StandAlone = 1;
constexpr DWORD ServerManaged = 2;
} // namespace OperationMode

// Of the policy UserEnrollment, and of the property item that stands for it under a server.
namespace Enrollment
{
constexpr DWORD NotSet = 0;
constexpr DWORD Forbidden = 1;
constexpr DWORD Allowed = 2;
} // namespace Enrollment

// The positions in a lock-out record.
namespace LockoutField
{
constexpr size_t Entity = 0;
constexpr size_t Failures = 1;
constexpr size_t Threshold = 2;
constexpr size_t Flags = 5;

constexpr DWORD TimedFlag = 1;
constexpr DWORD SevereFlag = 2;
} // namespace LockoutField

enum class ProviderValue : DWORD
{
    InitializationProgress = 3,
    PendingChange = 12,
};

namespace InitializationProgress
{
constexpr DWORD Started = 1;
constexpr DWORD KeyCreated = 4;
constexpr DWORD KeyRegistered = 8;
constexpr DWORD KeyReady = 16;
constexpr DWORD Complete = 32;
} // namespace InitializationProgress

namespace PendingChange
{
constexpr DWORD None = 0;
constexpr DWORD NewSecret = 1;
constexpr DWORD NewDevice = 2;
} // namespace PendingChange

enum class Limit : DWORD
{
    ShortestPassword = 5,
    LongestPassword = 6,
};

namespace PlatformInfo
{
constexpr LONG TpmCategory = 2;
constexpr LONG Version = 0x8001;
constexpr LONG Maker = 0x8002;
constexpr LONG AsText = 1;
} // namespace PlatformInfo

// How the provider lists the installed components. They are compared exactly, in this case.
namespace Component
{
constexpr const wchar_t* Efs = L"{00000000-0000-0000-0000-000000000001}";
constexpr const wchar_t* SecureEmail = L"{00000000-0000-0000-0000-000000000002}";
constexpr const wchar_t* SecureDrive = L"{34295386-1a6d-11d7-994d-0048546e8eaa}";
} // namespace Component

enum class DeviceProperty : LONG
{
    Usable = 1,
    UserDevice = 2,
    RecordId = 4,
    GroupId = 5,
};

// What IMgtPrvSystem::VerifySecret is asked to check.
namespace SecretCheck
{
constexpr LONG EnrollmentRecord = 0x15;
constexpr LONG ByDeviceSecret = 16;
} // namespace SecretCheck
