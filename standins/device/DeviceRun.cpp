#include "standins/device/DeviceRun.h"

#include <algorithm>

namespace
{
constexpr DWORD kDefaultCapacity = 4;
constexpr DWORD kMostAttempts = 3;

DWORD CapacityOf(const Device& device)
{
    return device.State().Read().Number(DeviceKey::Capacity, kDefaultCapacity);
}

bool Holds(const std::vector<DeviceRecord>& records, BSTR id)
{
    return std::ranges::count(records, ViewOf(id), &DeviceRecord::id) != 0;
}

void HandOut(const std::vector<DeviceRecord>& records, DWORD* count, BSTR** ids)
{
    *ids = static_cast<BSTR*>(CoTaskMemAlloc(records.size() * sizeof(BSTR)));
    *count = 0;
    for (const DeviceRecord& record : records)
    {
        (*ids)[(*count)++] = Bstr(record.id).Detach();
    }
}

// An apartment-threaded one answers only on the thread of its apartment, where a real one could break in another.
class CModule : public StandIn<IEAModuleFactory>
{
public:
    CModule(const Device& device, std::function<ComPtr<IEAModule>()> openRun, bool apartmentThreaded)
        : m_device(device), m_openRun(std::move(openRun)), m_thread(apartmentThreaded ? GetCurrentThreadId() : 0)
    {
    }

    STDMETHODIMP Open(BSTR recordId, LONG, LONG, HWND, BSTR, IEAModule** run) noexcept override
    {
        return Journaled(L"Module.Open", [&] {
            RequireItsThread();
            Require(m_started, ModuleError::BadState);
            Require(!m_device.IsRemoved(), ModuleError::NoDevice);
            Require(!recordId || Holds(m_device.Records(), recordId), ModuleError::Failed);
            *run = m_openRun().Detach();
        });
    }

    STDMETHODIMP GetInfo(BSTR* description, BSTR* displayName, DWORD* type) noexcept override
    {
        return Journaled(L"Module.GetInfo", [&] {
            RequireItsThread();
            *description = Bstr(m_device.name).Detach();
            *displayName = Bstr(m_device.State().Read().Text(DeviceKey::DisplayName, m_device.displayName)).Detach();
            *type = m_device.State().Read().Number(DeviceKey::Type, m_device.type);
        });
    }

    STDMETHODIMP Start(LONG) noexcept override
    {
        return Journaled(L"Module.Start", [&] {
            RequireItsThread();
            Require(!std::exchange(m_started, true), ModuleError::BadState);
        });
    }

    STDMETHODIMP Stop() noexcept override
    {
        return Journaled(L"Module.Stop", [&] {
            RequireItsThread();
            Require(std::exchange(m_started, false), ModuleError::BadState);
        });
    }

private:
    void RequireItsThread() const { Require(m_thread == 0 || m_thread == GetCurrentThreadId(), RPC_E_WRONG_THREAD); }

    const Device& m_device;
    std::function<ComPtr<IEAModule>()> m_openRun;
    DWORD m_thread;
    bool m_started = false;
};
} // namespace

ServerClass ServeDevice(const Device& device, const std::function<ComPtr<IEAModule>()>& openRun,
                        const wchar_t* threadingModel)
{
    const bool apartmentThreaded = std::wstring_view(threadingModel) == L"Apartment";
    return {device.classId,
            [&device, openRun, apartmentThreaded] { return MakeCom<CModule>(device, openRun, apartmentThreaded); },
            threadingModel};
}

DeviceRun::DeviceRun(const Device& device)
    : StandInControl(L"Device"), m_device(device), m_stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_removed(device.OpenRemovalEvent())
{
    ThrowIfFailed(CoCreateFreeThreadedMarshaler(static_cast<IOleObject*>(this), m_marshaler.Put()));
}

HRESULT DeviceRun::QueryInterface(REFIID id, void** object) noexcept
{
    return id == IID_IMarshal ? m_marshaler.Get()->QueryInterface(id, object)
                              : StandInControl::QueryInterface(id, object);
}

void* DeviceRun::FindInterface(REFIID id) noexcept
{
    return id == __uuidof(IEAModule)          ? static_cast<IEAModule*>(this)
           : id == __uuidof(IEAModuleRecords) ? static_cast<IEAModuleRecords*>(this)
           : id == __uuidof(IDeviceAccess)    ? static_cast<IDeviceAccess*>(this)
                                              : StandInControl::FindInterface(id);
}

// --- The run

HRESULT DeviceRun::Run(BSTR input, ModuleRunMode mode) noexcept
{
    return Journaled(L"Device.Run", [&] {
        m_proven = false;
        Require(!m_device.IsRemoved(), ModuleError::DeviceRemoved);
        Prove(ViewOf(input), mode);
        m_proven = true;
    });
}

HRESULT DeviceRun::Stop() noexcept
{
    return Journaled(L"Device.Stop", [&] { SetEvent(m_stopped.Get()); });
}

HRESULT DeviceRun::End() noexcept
{
    return Journaled(L"Device.End", [&] {
        m_proven = false;
        SetEvent(m_stopped.Get());
    });
}

HRESULT DeviceRun::Query(ModuleQuery what, DWORD* value, BSTR*) noexcept
{
    return Journaled(Format(L"Device.Query 0x%X", static_cast<DWORD>(what)), [&] { *value = Answer(what); });
}

DWORD DeviceRun::Answer(ModuleQuery what) const
{
    switch (what)
    {
    case ModuleQuery::Features:
        return ModuleFeature::Notifies;
    case ModuleQuery::AttemptsLeft:
        return AttemptsLeft();
    case ModuleQuery::Capacity:
        return CapacityOf(m_device);
    case ModuleQuery::State:
        return State();
    case ModuleQuery::Event:
        Await(m_removed.Get());
        return ModuleState::Removed;
    }
    throw HResultError(ModuleError::BadArgument);
}

DWORD DeviceRun::State() const
{
    using namespace ModuleState;
    return m_device.IsRemoved() ? Removed : Present | Ready | (AttemptsLeft() == 0 ? Locked : 0);
}

DWORD DeviceRun::AttemptsLeft() const
{
    return kMostAttempts - std::min(kMostAttempts, m_device.State().Read().Number(DeviceKey::WrongPins));
}

void DeviceRun::Await(HANDLE event) const
{
    const HANDLE events[] = {m_stopped.Get(), m_removed.Get(), event};
    const DWORD count = std::size(events) - (event == m_removed.Get() ? 1 : 0); // no handle may be listed twice
    const DWORD first = WaitForMultipleObjects(count, events, FALSE, INFINITE);
    Require(first == count - 1, first == WAIT_OBJECT_0 ? ModuleError::Cancelled : ModuleError::DeviceRemoved);
}

// --- The records

std::vector<DeviceRecord> DeviceRun::Records() const
{
    Require(!m_device.IsRemoved(), ModuleError::DeviceRemoved);
    Require(m_proven, ModuleError::NotAuthenticated);
    return m_device.Records();
}

HRESULT DeviceRun::Remove(BSTR id) noexcept
{
    return Journaled(L"Device.Remove", [&] {
        std::vector<DeviceRecord> records = Records();
        // Left to choose, it gives up whatever it has.
        const auto isMeant = [&](const DeviceRecord& record) { return !id || record.id == ViewOf(id); };
        Require(std::erase_if(records, isMeant) == 1, ModuleError::BadArgument);
        m_device.SetRecords(records);
    });
}

HRESULT DeviceRun::ListAll(DWORD* count, BSTR** ids) noexcept
{
    return Journaled(L"Device.ListAll", [&] { HandOut(Records(), count, ids); });
}

HRESULT DeviceRun::ListGroup(LONG, const GUID* group, DWORD* count, BSTR** ids) noexcept
{
    return Journaled(L"Device.ListGroup", [&] {
        std::vector<DeviceRecord> records = Records();
        std::erase_if(records, [&](const DeviceRecord& record) { return record.group != GuidToText(*group); });
        Require(!records.empty(), ModuleError::NoRecords);
        HandOut(records, count, ids);
    });
}

HRESULT DeviceRun::Add(BSTR id, LONG, const GUID* group, LONG digestSize, const BYTE* digest) noexcept
{
    return Journaled(L"Device.Add", [&] {
        std::vector<DeviceRecord> records = Records();
        Require(!Holds(records, id), ModuleError::RecordExists);
        Require(records.size() < CapacityOf(m_device), ModuleError::Failed);
        records.push_back({std::wstring(ViewOf(id)), GuidToText(*group), ToHex(std::span(digest, digestSize))});
        m_device.SetRecords(records);
    });
}

HRESULT DeviceRun::GetDeviceName(BSTR* name) noexcept
{
    return Journaled(L"Device.GetDeviceName", [&] {
        std::ignore = Records(); // for its refusals
        *name = Bstr(m_device.name).Detach();
    });
}
