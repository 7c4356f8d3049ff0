// The authentication devices that are installed, the one that the user has, and the secrets that come of it.
#include "standins/provider/Interfaces.h"

#include "standins/common/Devices.h"

#include <algorithm>

namespace
{
class CAuthDevices : public ProviderObject<IMgtPrvAuthDevices>
{
public:
    using ProviderObject::ProviderObject;

    STDMETHODIMP GetModules(LONG, IDispatch** collection) noexcept override
    {
        return Journaled(L"Devices.GetModules", [&] { *collection = MakeStringCollection(ModuleIds()).Detach(); });
    }

    STDMETHODIMP GetModuleProperty(BSTR module, DeviceProperty id, LONG, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"Devices.GetModuleProperty %d", static_cast<LONG>(id)), [&] {
            Require(id == DeviceProperty::Usable);
            *value = Variant::FromBool(IsInstalled(module)).Detach();
        });
    }

    STDMETHODIMP SetDeviceProperty(BSTR device, DeviceProperty id, VARIANT value, LONG) noexcept override
    {
        return Journaled(Format(L"Devices.SetDeviceProperty %d", static_cast<LONG>(id)), [&] {
            Require(id == DeviceProperty::UserDevice && value.vt == VT_BOOL && IsInstalled(device));
            const bool keyIsDevices = m_session->Read().contains(ProviderKey::Device(DeviceProperty::RecordId));
            Require(keyIsDevices == (value.boolVal == VARIANT_TRUE), NTE_BAD_KEY_STATE);
            m_session->Set(ProviderKey::Device(id), std::wstring(keyIsDevices ? ViewOf(device) : L""));
        });
    }

    STDMETHODIMP GetUserDeviceProperty(DeviceProperty id, LONG, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"Devices.GetUserDeviceProperty %d", static_cast<LONG>(id)),
                         [&] { *value = Variant::FromText(m_session->Read().Text(ProviderKey::Device(id))).Detach(); });
    }

private:
    [[nodiscard]] std::vector<std::wstring> ModuleIds() const
    {
        std::vector<std::wstring> ids = m_session->Read().List(ProviderKey::Devices);
        for (std::wstring& id : ids)
        {
            id = id.starts_with(L'{') ? id : Device::Named(id).Id();
        }
        return ids;
    }

    [[nodiscard]] bool IsInstalled(BSTR module) const { return std::ranges::count(ModuleIds(), ViewOf(module)) != 0; }
};

class CExchange : public DualStandIn<IEAExchange>
{
public:
    STDMETHODIMP SetItem(ExchangeItem item, VARIANT value, LONG) noexcept override
    {
        return Journaled(Format(L"Exchange.SetItem %d", static_cast<LONG>(item)), [&] {
            Require(value.vt == (item == ExchangeItem::Run ? VT_UNKNOWN : VT_BSTR));
            switch (item)
            {
            case ExchangeItem::Passphrase:
                m_typed.digest = DigestOf(ViewOf(value.bstrVal));
                return S_OK;
            case ExchangeItem::Run:
                m_run = ComPtr(value.punkVal).As<IDeviceAccess>();
                return S_OK;
            case ExchangeItem::RecordId:
                m_typed.id = ViewOf(value.bstrVal);
                return S_OK;
            case ExchangeItem::GroupId:
                m_typed.group = ViewOf(value.bstrVal);
                return S_OK;
            }
            return E_INVALIDARG;
        });
    }

    // What the device holds counts; the passphrase stands in for a record that it does not hold.
    STDMETHODIMP Compute(LONG, BSTR* secret) noexcept override
    {
        return Journaled(L"Exchange.Compute", [&] {
            Require(!m_typed.id.empty() && !m_typed.group.empty(), ModuleError::BadArgument);
            DeviceSecret computed{m_typed};
            for (const DeviceRecord& record : RecordsOnDevice())
            {
                if (record.group == m_typed.group)
                {
                    computed.record = record.id == m_typed.id ? record : computed.record;
                    computed.typedRecordId = record.digest == m_typed.digest ? record.id : computed.typedRecordId;
                }
            }
            Require(!computed.record.digest.empty(), ModuleError::NoRecords);
            *secret = Bstr(computed.Text()).Detach();
        });
    }

    STDMETHODIMP TakeBack(BSTR secret, LONG) noexcept override
    {
        return Journaled(L"Exchange.TakeBack", [&] { Require(DeviceSecret::Parse(ViewOf(secret)).has_value()); });
    }

    STDMETHODIMP Slot9() noexcept override { return E_NOTIMPL; }

private:
    [[nodiscard]] std::vector<DeviceRecord> RecordsOnDevice() const
    {
        if (!m_run)
        {
            return {};
        }
        Bstr name;
        ThrowIfFailed(m_run->GetDeviceName(name.Put()));
        return Device::Named(name.View()).Records();
    }

    DeviceRecord m_typed;
    ComPtr<IDeviceAccess> m_run;
};
} // namespace

ComPtr<IMgtPrvAuthDevices> MakeAuthDevices(SharedSession session)
{
    return MakeCom<CAuthDevices>(std::move(session));
}

ComPtr<IUnknown> MakeExchange()
{
    return MakeCom<CExchange>();
}

DWORD WorkOutDeviceState(const Values& state)
{
    if (state.Text(ProviderKey::Device(DeviceProperty::UserDevice)).empty())
    {
        return state.List(ProviderKey::Devices).empty() ? FeatureState::NotInstalled : FeatureState::NotConfigured;
    }
    return state.Number(ProviderKey::Value(ProviderValue::PendingChange)) != PendingChange::None
               ? FeatureState::NeedsUpdate
               : FeatureState::Configured;
}

std::wstring FindTypedRecord(const Session& session, std::wstring_view deviceSecret)
{
    const std::optional<DeviceSecret> secret = DeviceSecret::Parse(deviceSecret);
    Require(secret.has_value());
    session.RequireSecret(deviceSecret);
    return secret->typedRecordId;
}
