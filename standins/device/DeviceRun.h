// What the two device modules have in common. Each adds the way in which its user gives proof.
#pragma once

#include "standins/common/Control.h"
#include "standins/common/Devices.h"
#include "standins/server/ComServer.h"

// One run on a device. It is called from several threads at once, and so needs no marshalling.
class DeviceRun : public StandInControl, public IEAModule, public IEAModuleRecords, public IDeviceAccess
{
public:
    STDMETHODIMP QueryInterface(REFIID id, void** object) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return StandInControl::AddRef(); }
    STDMETHODIMP_(ULONG) Release() noexcept override { return StandInControl::Release(); }

    // --- IEAModule
    STDMETHODIMP Run(BSTR input, ModuleRunMode mode) noexcept override;
    STDMETHODIMP Stop() noexcept override;
    STDMETHODIMP End() noexcept override;
    STDMETHODIMP Query(ModuleQuery what, DWORD* value, BSTR*) noexcept override;

    // --- IEAModuleRecords
    STDMETHODIMP Remove(BSTR id) noexcept override;
    STDMETHODIMP ListAll(DWORD* count, BSTR** ids) noexcept override;
    STDMETHODIMP ListGroup(LONG, const GUID* group, DWORD* count, BSTR** ids) noexcept override;
    STDMETHODIMP Add(BSTR id, LONG, const GUID* group, LONG digestSize, const BYTE* digest) noexcept override;
    STDMETHODIMP Slot3() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot4() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot8() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot9() noexcept override { return E_NOTIMPL; }

    // --- IDeviceAccess
    STDMETHODIMP GetDeviceName(BSTR* name) noexcept override;

protected:
    explicit DeviceRun(const Device& device);

    // Returns when the user has given proof, and raises anything else.
    virtual void Prove(std::wstring_view input, ModuleRunMode mode) = 0;

    // Waits for the event. Raises that the run was stopped, or that the device was removed, when that comes first.
    void Await(HANDLE event) const;
    [[nodiscard]] DWORD AttemptsLeft() const;

    void* FindInterface(REFIID id) noexcept override;

private:
    [[nodiscard]] DWORD Answer(ModuleQuery what) const;
    [[nodiscard]] DWORD State() const;
    // Refused to one who has given no proof.
    [[nodiscard]] std::vector<DeviceRecord> Records() const;

    const Device& m_device;
    UniqueHandle m_stopped;
    UniqueHandle m_removed;
    std::atomic<bool> m_proven = false;
    ComPtr<IUnknown> m_marshaler;
};

// A module of the threading model: an apartment-threaded one answers only on the thread that made it. Its runs may be
// called from any thread either way, since they aggregate the free-threaded marshaler.
[[nodiscard]] ServerClass ServeDevice(const Device& device, const std::function<ComPtr<IEAModule>()>& openRun,
                                      const wchar_t* threadingModel = L"Both");
