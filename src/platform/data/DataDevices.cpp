// The device that the user has, and the one that they choose.
#include "platform/data/Data.h"

#include <utility>

bool CData::LoadConfiguredDevice(HRESULT* outHr)
{
    if (!IsProviderMode() || CachedProperty(PlatformProperty::UserState) != UserState::Initialized || IsForceInit())
    {
        return true;
    }

    const auto read = [&](DeviceProperty id, std::wstring& text) {
        Variant value;
        const bool answered = GetUserDeviceProperty(id, value, outHr);
        text = value.AsText().value_or(L"");
        return answered;
    };
    if (!read(DeviceProperty::UserDevice, m_configuredDeviceId) || !read(DeviceProperty::GroupId, m_deviceGroupId) ||
        !read(DeviceProperty::RecordId, m_deviceRecordId))
    {
        return false;
    }
    if (m_configuredDeviceId.empty() || IsPasswordDevice())
    {
        m_configuredDeviceId = kPasswordDeviceId;
        m_configuredDeviceType = DeviceType::Password;
    }
    return true;
}

const sEADetails* CData::FindSelectedDevice() const
{
    return m_selectedDevice >= 0 && std::cmp_less(m_selectedDevice, m_devices.size()) ? &m_devices[m_selectedDevice]
                                                                                      : nullptr;
}

std::wstring CData::GetSelectedDeviceId() const
{
    const sEADetails* device = FindSelectedDevice();
    return device ? device->id : L"";
}

DeviceType CData::GetSelectedDeviceType() const
{
    const sEADetails* device = FindSelectedDevice();
    return device && device->type != DeviceType::Password ? device->type : DeviceType::None;
}

void CData::ResetDeviceChoice()
{
    m_passphrase.Clear();
    m_password.Clear();
    m_deviceSecret.Clear();
    m_newDeviceSecret.Clear();
    m_useDevice = false;
}
