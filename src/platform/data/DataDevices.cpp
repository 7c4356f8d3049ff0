// The device that the user has, and the one that they choose.
#include "platform/data/Data.h"

#include "base/CustString.h"
#include "base/RegistryKey.h"
#include "platform/components/EAProvider.h"
#include "resource/Devices.h"
#include "resource/Finish.h"
#include "toolkit/Text.h"

#include <tuple>
#include <utility>

// --- The user's device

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

bool CData::IsDeviceChangePending()
{
    DWORD change = PendingChange::None;
    return CachedProperty(PlatformProperty::EnhancedAuthState) == FeatureState::NeedsUpdate &&
           (!GetProviderValue(ProviderValue::PendingChange, change) || change != PendingChange::None);
}

bool CData::IsDeviceModuleMissing(bool queueError)
{
    const bool missing = HasConfiguredModule() && m_deviceRequired != 0 &&
                         FAILED(ResultOf([this] { const CEAProvider module(m_configuredDeviceId); }));
    if (missing && queueError)
    {
        AddError({LoadText(IDS_DEVICE_MODULE_MISSING), ErrorSourceWizard});
    }
    return missing;
}

// --- The devices on offer

bool CData::LoadModuleList(HRESULT* outHr, LONG filter)
{
    return !IsProviderMode() || GetModuleList(m_moduleIds, outHr, filter);
}

bool CData::FilterUsableModules(std::vector<std::wstring>& usable)
{
    for (const std::wstring& id : m_moduleIds)
    {
        Variant answer;
        if (!GetModuleProperty(Bstr(id).Get(), DeviceProperty::Usable, answer))
        {
            return false;
        }
        if (answer.IsTrue())
        {
            usable.push_back(id);
        }
    }
    return true;
}

bool CData::LoadDevices()
{
    if (!m_devices.empty())
    {
        return true;
    }

    // The password alone is no choice.
    std::vector<std::wstring> usable;
    if (!IsProviderMode() || !FilterUsableModules(usable) || (usable.empty() && !HasConfiguredModule()))
    {
        return false;
    }
    if (m_deviceRequired == 0)
    {
        OfferDevice(kPasswordDeviceId, DeviceType::Password, LoadText(IDS_PASSWORD_METHOD));
    }
    for (const std::wstring& id : usable)
    {
        OfferModule(id);
    }
    return !m_devices.empty();
}

// A module that cannot be approved, made or asked is left out.
void CData::OfferModule(const std::wstring& id)
{
    ModuleInfo info;
    if (ResultOf([&] { return CEAProvider(id).GetModuleInfo(info); }) == S_OK)
    {
        OfferDevice(id, info.type, info.displayName);
    }
}

void CData::OfferDevice(const std::wstring& id, DeviceType type, const std::wstring& displayName)
{
    const bool current = id == m_configuredDeviceId;
    // The way from one device to another leads over the password.
    const bool notSelectable = HasConfiguredModule() && !current && id != kPasswordDeviceId;
    m_devices.push_back({id, type, displayName, current, static_cast<int>(m_devices.size()), notSelectable});
    if (current)
    {
        m_configuredDeviceType = type;
    }
}

// --- The user's choice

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

bool CData::IsOtherDeviceSelected() const
{
    const sEADetails* device = FindSelectedDevice();
    return device && device->id != m_configuredDeviceId;
}

std::wstring CData::FormatDeviceText() const
{
    if (IsSyncSecret())
    {
        return FormatText(IDS_DEVICE_LINE, LoadText(IDS_DEVICE_SYNCHRONIZED));
    }
    const sEADetails* device = FindSelectedDevice();
    return device ? FormatText(IDS_DEVICE_LINE, device->displayName) : L"";
}

bool CData::StoreSelectedDevice(DeviceProperty id, std::optional<bool> value)
{
    // To choose the password is to give up the device that there was.
    const std::wstring selected = GetSelectedDeviceId();
    const bool isModule = selected != kPasswordDeviceId;
    const std::wstring& device = isModule ? selected : m_configuredDeviceId;
    return !IsProviderMode() || device.empty() ||
           SetDeviceProperty(Bstr(device).Get(), id, Variant::FromBool(value.value_or(isModule)));
}

void CData::ResetDeviceChoice()
{
    m_passphrase.Clear();
    m_password.Clear();
    m_deviceSecret.Clear();
    m_newDeviceSecret.Clear();
    m_useDevice = false;
    m_module = nullptr;
}

// --- The module of this run

bool CData::CheckModuleResult(HRESULT result, ErrorSource source)
{
    // The user can do something about these, so they are told in words of their own.
    if (result == kRecordExists || result == kDeviceFull)
    {
        AddError({LoadText(result == kRecordExists ? IDS_RECORD_EXISTS : IDS_DEVICE_FULL), ErrorSourceWizard});
    }
    else if (FAILED(result))
    {
        AddError({result, source});
    }
    return SUCCEEDED(result);
}

bool CData::IsModuleReady() const
{
    return !m_module || m_module->HasFreeRecordSlot();
}

bool CData::CanMakeRoomOnModule()
{
    return !m_module || CheckModuleResult(ResultOf([this] { return m_module->CanMakeRoom() ? S_OK : kDeviceFull; }),
                                          ErrorSourceSystem);
}

bool CData::PassPassphraseToModule()
{
    return !m_module || m_passphrase.IsEmpty() ||
           CheckModuleResult(m_module->AppendData(m_passphrase), ErrorSourceSystem);
}

bool CData::CreateModuleId()
{
    return !m_module || CheckModuleResult(m_module->CreateId(), ErrorSourceSystem);
}

bool CData::CreateModuleSecondId()
{
    return !m_module || CheckModuleResult(m_module->CreateSecondId(), ErrorSourceSystem);
}

bool CData::SetModuleData()
{
    return !m_module || CheckModuleResult(m_module->SetRecordId(m_deviceRecordId), ErrorSourceSystem);
}

bool CData::DoesModuleHoldKeysRecord(bool& holds)
{
    holds = false;
    return !m_module ||
           CheckModuleResult(ResultOf([&] { holds = m_module->HoldsRecord(m_deviceRecordId); }), ErrorSourceSystem);
}

bool CData::GetModuleSecret()
{
    return !m_module || CheckModuleResult(m_module->ComputeSecret(m_deviceSecret), ErrorSourceProvider);
}

bool CData::StartModuleEnrollment()
{
    const HRESULT result = !m_module ? E_UNEXPECTED : ResultOf([this] {
        const HRESULT enrolled = m_module->Enroll(m_moduleConfirmed);
        m_gaveUpRecord = m_gaveUpRecord || m_module->HasGivenUpRecord();
        m_wroteRecord = m_wroteRecord || SUCCEEDED(enrolled);
        ThrowIfFailed(enrolled);
        // The device has done its part, and may be taken away.
        if (m_module->SupportsNotify())
        {
            m_module->RegisterCallback(nullptr);
        }
    });
    return CheckModuleResult(result, ErrorSourceSystem);
}

bool CData::HasEnrolledRecord() const
{
    return m_module && m_module->HasEnrolled();
}

bool CData::RemoveEnrolledRecord()
{
    return !m_module || SUCCEEDED(m_module->RemoveEnrolled());
}

// --- The new record of a run that may not end

// Each note is a value named by the record, which holds the id of the device that has it: runs that were ended one
// after another on two devices of one kind each leave a note of their own.
void CData::NoteNewRecord() const
{
    CRegistryKey notes;
    // Without the note, a later run is left as it was before there were any.
    std::ignore = m_module && notes.Create(HKEY_CURRENT_USER, kUnsettledRecordsKey) &&
                  notes.SetStringValue(m_module->GetRecordId().c_str(), m_module->GetDeviceId());
}

void CData::SettleNewRecord()
{
    // Once a commit has kept the record, the key may need it, whatever fails after that.
    LeaveNewRecord();
    CRegistryKey notes(HKEY_CURRENT_USER, kUnsettledRecordsKey, KEY_WRITE);
    // A note that stays only costs the next run on the device a look at what the key has.
    std::ignore = m_module && notes.DeleteValue(m_module->GetRecordId().c_str());
}

void CData::LeaveNewRecord()
{
    if (m_module)
    {
        m_module->SettleEnrolled();
    }
}

bool CData::RemoveUnsettledRecord()
{
    CRegistryKey notes(HKEY_CURRENT_USER, kUnsettledRecordsKey, KEY_READ | KEY_WRITE);
    if (!m_module || !notes.IsOpen())
    {
        return true;
    }
    std::vector<std::wstring> noted;
    std::wstring recordId;
    for (DWORD type = REG_NONE; notes.EnumValue(recordId, type);)
    {
        std::wstring deviceId;
        if (type == REG_SZ && !recordId.empty() && notes.QueryStringValue(recordId.c_str(), deviceId) &&
            deviceId == m_module->GetDeviceId())
        {
            noted.push_back(recordId);
        }
    }
    for (const std::wstring& id : noted)
    {
        bool held = false;
        if (!CheckModuleResult(ResultOf([&] { held = m_module->HoldsRecord(id); }), ErrorSourceSystem))
        {
            return false;
        }
        // A device that does not hold the record may be another one of the same kind, so the note stays for that one.
        // Only a record that is here costs a look at what the key has.
        if (!held)
        {
            continue;
        }
        if (!RemoveNotedRecord(id))
        {
            return false;
        }
        // One that cannot be deleted names a record that is gone or the key's, which a later run passes over.
        std::ignore = notes.DeleteValue(id.c_str());
    }
    return true;
}

// The key's own record stays.
bool CData::RemoveNotedRecord(const std::wstring& id)
{
    bool isKeys = false;
    return IsKeysRecord(m_module->GetDeviceId(), id, isKeys) &&
           (isKeys || CheckModuleResult(ResultOf([&] { return m_module->RemoveRecord(id); }), ErrorSourceSystem));
}

// A user who had no key at the start, and has had none committed since, has no record. Otherwise the provider is asked
// afresh, as this run may have changed the key.
bool CData::IsKeysRecord(const std::wstring& deviceId, const std::wstring& recordId, bool& isKeys)
{
    isKeys = false;
    if (CachedProperty(PlatformProperty::UserState) == UserState::NotInitialized && !m_userKeyCommitted)
    {
        return true;
    }
    Variant device;
    Variant record;
    if (!GetUserDeviceProperty(DeviceProperty::UserDevice, device) ||
        !GetUserDeviceProperty(DeviceProperty::RecordId, record))
    {
        return false;
    }
    isKeys = EqualsIgnoringCase(device.AsText().value_or(L""), deviceId) && record.AsText() == recordId;
    return true;
}
