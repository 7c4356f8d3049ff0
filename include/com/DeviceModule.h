// Enhanced-authentication modules, each of which serves one device, and the provider's object that turns what a device
// knows into the secret of a user key. A method named SlotN is one that the wizard does not use.
#pragma once

#include "com/SuiteIds.h"

#include <oaidl.h>

namespace ModuleError
{
constexpr HRESULT Failed = 0xE02A0001;
constexpr HRESULT BadArgument = 0xE02A0002;
constexpr HRESULT BadState = 0xE02A0003;
constexpr HRESULT Cancelled = 0xE02A0004;
constexpr HRESULT Internal = 0xE02A0005;
constexpr HRESULT NoDevice = 0xE02A0007;
constexpr HRESULT DeviceRemoved = 0xE02A0009;
constexpr HRESULT WrongPin = 0xE02A000C;
constexpr HRESULT NotAuthenticated = 0xE02A000E;
constexpr HRESULT RecordExists = 0xE02A0010;
constexpr HRESULT NoRecords = 0xE02A0011;
} // namespace ModuleError

enum class ModuleQuery : DWORD
{
    Features = 1,
    AttemptsLeft = 2,
    Capacity = 3, // in records
    State = 0x10,
    Event = 0x20, // is answered only when something happens, with the new state
};

namespace ModuleFeature
{
constexpr DWORD Notifies = 0x1;
}

namespace ModuleState
{
constexpr DWORD Present = 0x1;
constexpr DWORD Removed = 0x2;
constexpr DWORD Ready = 0x4;
constexpr DWORD Locked = 0x40;
} // namespace ModuleState

enum class ModuleRunMode : LONG
{
    CheckPin = 0,
    Interactive = 1, // lasts until the user is done with the module's control
};

// One open run on the device. The same object is the control that a page can host.
struct IEAModule : IUnknown
{
    STDMETHOD(Run)(BSTR input, ModuleRunMode mode) = 0;
    STDMETHOD(Stop)() = 0;
    STDMETHOD(End)() = 0;
    STDMETHOD(Query)(ModuleQuery what, DWORD* value, BSTR* extra) = 0;
};
SUITE_INTERFACE_ID(IEAModule, 0xFBCD9CD4)

struct IEAModuleFactory : IUnknown
{
    STDMETHOD(Open)(BSTR recordId, LONG reserved, LONG timeout, HWND parent, BSTR prompt, IEAModule** run) = 0;
    STDMETHOD(GetInfo)(BSTR* description, BSTR* displayName, DWORD* type) = 0;
    STDMETHOD(Start)(LONG reserved) = 0;
    STDMETHOD(Stop)() = 0;
};
SUITE_INTERFACE_ID(IEAModuleFactory, 0xFBCD9CD3)

// The records on the device, as a run offers them. A list and its strings become the caller's.
struct IEAModuleRecords : IUnknown
{
    STDMETHOD(Slot3)() = 0;
    STDMETHOD(Slot4)() = 0;
    STDMETHOD(Remove)(BSTR id) = 0;
    STDMETHOD(ListAll)(DWORD* count, BSTR** ids) = 0;
    STDMETHOD(ListGroup)(LONG groupSize, const GUID* group, DWORD* count, BSTR** ids) = 0;
    STDMETHOD(Slot8)() = 0;
    STDMETHOD(Slot9)() = 0;
    STDMETHOD(Add)(BSTR id, LONG groupSize, const GUID* group, LONG digestSize, const BYTE* digest) = 0;
};
SUITE_INTERFACE_ID(IEAModuleRecords, 0xFBCD9CD5)

constexpr CLSID CLSID_EAExchangeObject = SuiteId(0xFBCD9CAF);

enum class ExchangeItem : LONG
{
    Passphrase = 1,
    Run = 3,
    RecordId = 4,
    GroupId = 5,
};

struct IEAExchange : IDispatch
{
    STDMETHOD(Compute)(LONG reserved, BSTR* secret) = 0;
    STDMETHOD(TakeBack)(BSTR secret, LONG reserved) = 0;
    STDMETHOD(Slot9)() = 0;
    STDMETHOD(SetItem)(ExchangeItem item, VARIANT value, LONG reserved) = 0;
};
SUITE_INTERFACE_ID(IEAExchange, 0xFBCD9CB0)
