// The authentication devices that are installed, and the one that the user has.
#include "standins/provider/Interfaces.h"

namespace
{
class CAuthDevices : public ProviderObject<IMgtPrvAuthDevices>
{
public:
    using ProviderObject::ProviderObject;

    STDMETHODIMP GetUserDeviceProperty(DeviceProperty id, LONG, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"Devices.GetUserDeviceProperty %d", static_cast<LONG>(id)),
                         [&] { *value = Variant::FromText(m_session->Read().Text(ProviderKey::Device(id))).Detach(); });
    }

    STDMETHODIMP GetModules(LONG, IDispatch**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetModuleProperty(BSTR, DeviceProperty, LONG, VARIANT*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetDeviceProperty(BSTR, DeviceProperty, VARIANT, LONG) noexcept override { return E_NOTIMPL; }
};
} // namespace

ComPtr<IMgtPrvAuthDevices> MakeAuthDevices(SharedSession session)
{
    return MakeCom<CAuthDevices>(std::move(session));
}
