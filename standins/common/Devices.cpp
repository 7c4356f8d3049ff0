#include "standins/common/Devices.h"

#include "base/Hashing.h"
#include "standins/common/ProviderStore.h"
#include "standins/common/StandIn.h"
#include "standins/common/Verifier.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::wstring_view kSecretPrefix = L"device secret ";
constexpr wchar_t kFieldSeparator = L'/';

std::wstring TextOf(const DeviceRecord& record)
{
    return record.id + kFieldSeparator + record.group + kFieldSeparator + record.digest;
}

DeviceRecord RecordOf(const std::vector<std::wstring>& fields)
{
    return {fields.at(0), fields.at(1), fields.at(2)};
}
} // namespace

const Device& Device::Named(std::wstring_view name)
{
    Require(name == kSmartCard.name || name == kBiometric.name);
    return name == kSmartCard.name ? kSmartCard : kBiometric;
}

std::wstring Device::Id() const
{
    return GuidToText(classId);
}

std::vector<DeviceRecord> Device::Records() const
{
    std::vector<DeviceRecord> records;
    for (const std::wstring& record : State().Read().List(DeviceKey::Records))
    {
        records.push_back(RecordOf(Split(record, kFieldSeparator)));
    }
    return records;
}

void Device::SetRecords(const std::vector<DeviceRecord>& records) const
{
    std::wstring list;
    for (const DeviceRecord& record : records)
    {
        list += TextOf(record) + L',';
    }
    State().Set(DeviceKey::Records, list);
}

void Device::SetRemoved(bool removed) const
{
    State().Update([&](Values& state) { state.SetNumber(DeviceKey::Removed, removed); });
    (removed ? SetEvent : ResetEvent)(OpenRemovalEvent().Get());
}

UniqueHandle Device::OpenRemovalEvent() const
{
    return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, Format(L"StandIns/%s/Removed", name).c_str()));
}

std::optional<DeviceSecret> DeviceSecret::Parse(std::wstring_view text)
{
    if (!text.starts_with(kSecretPrefix))
    {
        return std::nullopt;
    }
    const std::vector<std::wstring> fields = Split(text.substr(kSecretPrefix.size()), kFieldSeparator);
    return DeviceSecret{RecordOf(fields), fields.back()};
}

std::wstring DeviceSecret::Text() const
{
    return std::wstring(kSecretPrefix) + TextOf(record) + kFieldSeparator + typedRecordId;
}

void SetKeySecret(Values& state, std::wstring_view secret)
{
    const std::optional<DeviceSecret> fromDevice = DeviceSecret::Parse(secret);
    state[ProviderKey::KeyVerifier] = MakeVerifier(fromDevice ? fromDevice->record.digest : secret);
    if (fromDevice)
    {
        state[ProviderKey::Device(DeviceProperty::RecordId)] = fromDevice->record.id;
        state[ProviderKey::Device(DeviceProperty::GroupId)] = fromDevice->record.group;
    }
    else
    {
        std::erase_if(state, [](const auto& entry) { return entry.first.starts_with(L"device."); });
        state.erase(ProviderKey::Value(ProviderValue::PendingChange));
    }
}

bool IsKeySecret(const Values& state, std::wstring_view secret)
{
    const std::wstring verifier = state.Text(ProviderKey::KeyVerifier);
    const std::wstring recordId = state.Text(ProviderKey::Device(DeviceProperty::RecordId));
    if (const std::optional<DeviceSecret> fromDevice = DeviceSecret::Parse(secret))
    {
        return fromDevice->record.id == recordId && MatchesVerifier(fromDevice->record.digest, verifier);
    }
    return MatchesVerifier(recordId.empty() ? secret : DigestOf(secret), verifier);
}

bool IsUsersDeviceAtHand(const Values& state)
{
    const auto opensKey = [&](const DeviceRecord& record) { return IsKeySecret(state, DeviceSecret{record}.Text()); };
    return std::ranges::any_of(std::array{kSmartCard, kBiometric}, [&](const Device& device) {
        return device.Id() == state.Text(ProviderKey::Device(DeviceProperty::UserDevice)) && !device.IsRemoved() &&
               std::ranges::any_of(device.Records(), opensKey);
    });
}

std::wstring DigestOf(std::wstring_view passphrase)
{
    CHash hash(CALG_SHA1);
    hash.Add({reinterpret_cast<const BYTE*>(passphrase.data()), passphrase.size() * sizeof(wchar_t)});
    return ToHex(hash.Finish());
}
