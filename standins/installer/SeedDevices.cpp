/*
 * Puts the smart card and the biometric device into the state that a scenario gives them. A device
 * gets its own section as its state and then its records: the user's, if [user] names the device,
 * and those of others. For the user's device the provider's state is written too, so that its key
 * secret and the record on the device belong together. That needs a provider state that is not
 * replaced afterwards.
 */
#include "standins/installer/SeedDevices.h"

#include "standins/common/Devices.h"
#include "standins/common/ProviderStore.h"
#include "standins/common/StandIn.h"
#include "standins/common/Verifier.h"

namespace
{
std::wstring NewId()
{
    GUID id{};
    ThrowIfFailed(CoCreateGuid(&id));
    return GuidToText(id);
}

// Answers the user's records on the device.
std::vector<DeviceRecord> GiveToUser(const Device& device, const Scenario& scenario)
{
    const Values& user = scenario.Section(L"user");
    // The digest is of the same secret that the provider's key verifier is made from.
    const DeviceRecord record{NewId(), NewId(), DigestOf(scenario.Secret(user.Text(L"key")))};
    std::vector<DeviceRecord> records{record};
    DWORD change = PendingChange::None;
    if (user.Text(L"pending") == L"new-device")
    {
        change = PendingChange::NewDevice;
        // The provider already has the secret for the record, but the device does not hold the
        // record yet.
        records.clear();
    }
    else if (user.Text(L"pending") == L"new-secret")
    {
        change = PendingChange::NewSecret;
        // The new record joins the group of the old one, which stays, so the device holds a record
        // for each of the two secrets.
        records.push_back({NewId(), record.group, DigestOf(scenario.Secret(L"new-passphrase"))});
    }

    ProviderStore().Update([&](Values& state) {
        SetKeySecret(state, DeviceSecret{record}.Text());
        state[ProviderKey::Device(DeviceProperty::UserDevice)] = device.Id();
        state.SetNumber(ProviderKey::Value(ProviderValue::PendingChange), change);
    });
    return records;
}

void Seed(const Device& device, const Scenario& scenario)
{
    const Values& settings = scenario.Section(device.name);
    // Replaces the device's whole state, so it has to come before the records are set.
    device.State().Update([&](Values& state) { state = settings; });

    const bool isUsers = scenario.Section(L"user").Text(L"device") == device.name;
    std::vector<DeviceRecord> records = isUsers ? GiveToUser(device, scenario) : std::vector<DeviceRecord>();
    // The user's device is elsewhere, and the one at hand holds nothing yet.
    if (settings.Text(L"card") == L"blank")
    {
        // Only the user's records are dropped. Those of others are added after this, so a blank
        // card can still be given some.
        records.clear();
    }
    for (DWORD count = settings.Number(L"other-records"); count > 0; --count)
    {
        // The digest is of a fresh id that is kept nowhere, so these records match none of the
        // scenario's secrets.
        records.push_back({NewId(), NewId(), DigestOf(NewId())});
    }
    if (!records.empty())
    {
        device.SetRecords(records);
    }
}
} // namespace

void SeedDevices(const Scenario& scenario)
{
    Seed(kSmartCard, scenario);
    Seed(kBiometric, scenario);
    if (const std::wstring pin = scenario.Secret(L"pin"); !pin.empty())
    {
        // Set after the card was seeded, since that replaces its state and would remove the
        // verifier.
        kSmartCard.State().Set(DeviceKey::PinVerifier, MakeVerifier(pin));
    }
}
