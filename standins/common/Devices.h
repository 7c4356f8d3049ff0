// The two devices, as their modules, the provider, scenarios and tests all see them.
#pragma once

#include "com/DeviceModule.h"
#include "standins/common/Store.h"
#include "toolkit/Handles.h"

struct DeviceRecord
{
    std::wstring id;
    std::wstring group;
    std::wstring digest; // of the passphrase, in hexadecimal

    bool operator==(const DeviceRecord&) const = default;
};

namespace DeviceKey
{
constexpr const wchar_t* PinVerifier = L"pin.verifier";
constexpr const wchar_t* WrongPins = L"pin.failures";
constexpr const wchar_t* Capacity = L"capacity";
constexpr const wchar_t* Records = L"records";
constexpr const wchar_t* Removed = L"removed";
constexpr const wchar_t* DisplayName = L"display-name"; // what the module calls itself, if not its usual name
constexpr const wchar_t* Type = L"type";                // the kind that the module says it is, if not its usual one
} // namespace DeviceKey

struct Device
{
    // By the name that scenarios use. Raises E_INVALIDARG for another.
    [[nodiscard]] static const Device& Named(std::wstring_view name);

    [[nodiscard]] std::wstring Id() const;
    [[nodiscard]] Store State() const { return Store(name); }

    // Oldest first.
    [[nodiscard]] std::vector<DeviceRecord> Records() const;
    void SetRecords(const std::vector<DeviceRecord>& records) const;

    [[nodiscard]] bool IsRemoved() const { return State().Read().Number(DeviceKey::Removed) != 0; }
    // Pulls the device out, or puts it back.
    void SetRemoved(bool removed) const;
    // Is set while the device is out, for those who held it open when that happened.
    [[nodiscard]] UniqueHandle OpenRemovalEvent() const;

    const wchar_t* name;
    CLSID classId;
    const wchar_t* displayName;
    DWORD type;
};

constexpr Device kSmartCard{L"smart-card", SuiteId(0x57A2D101), L"Sample Smart Card", 2};
constexpr Device kBiometric{L"biometric", SuiteId(0x57A2D102), L"Sample Fingerprint Reader", 3};

// In the biometric device's control.
constexpr int kFingerButton = 7100;

// How the provider gets at a run's device. It is refused until the user has given the PIN or the finger.
struct IDeviceAccess : IUnknown
{
    STDMETHOD(GetDeviceName)(BSTR* name) = 0;
};
SUITE_INTERFACE_ID(IDeviceAccess, 0x57A2D100)

// The secret of a user key that a device protects.
struct DeviceSecret
{
    // Nothing for a password or a passphrase.
    [[nodiscard]] static std::optional<DeviceSecret> Parse(std::wstring_view text);
    [[nodiscard]] std::wstring Text() const;

    DeviceRecord record;
    std::wstring typedRecordId{}; // the device's record that the typed passphrase belongs to, if any
};

[[nodiscard]] std::wstring DigestOf(std::wstring_view passphrase);

// These work on the provider's state. A key with a device's secret also opens with the passphrase behind that; a
// key that gets a plain password loses its device.
void SetKeySecret(Values& state, std::wstring_view secret);
[[nodiscard]] bool IsKeySecret(const Values& state, std::wstring_view secret);
// It is connected, and one of its records opens the key.
[[nodiscard]] bool IsUsersDeviceAtHand(const Values& state);
