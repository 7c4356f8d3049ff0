#include "platform/components/EAProviderBase.h"

#include "base/approval/ModuleApproval.h"
#include "toolkit/Text.h"

#include <mutex>
#include <optional>
#include <tuple>

#include <process.h>

namespace
{
// Carries a run to another apartment.
class CInterfaceStream
{
public:
    explicit CInterfaceStream(const ComPtr<IEAModule>& run)
    {
        const HRESULT result = CoMarshalInterThreadInterfaceInStream(__uuidof(IEAModule), run.Get(), m_stream.Put());
        ThrowIfFailed(SUCCEEDED(result) ? S_OK : E_UNEXPECTED);
    }

    [[nodiscard]] ComPtr<IEAModule> Unmarshal()
    {
        ComPtr<IEAModule> run;
        ThrowIfFailed(CoGetInterfaceAndReleaseStream(m_stream.Detach(), __uuidof(IEAModule), run.PutVoid()));
        return run;
    }

private:
    ComPtr<IStream> m_stream;
};

HRESULT Ask(const ComPtr<IEAModule>& run, ModuleQuery what, DWORD& value)
{
    Bstr extra;
    return run->Query(what, &value, extra.Put());
}

// Returns when the module has something to tell. One that cannot watch its device is asked for the state instead.
bool AwaitRemoval(const ComPtr<IEAModule>& run)
{
    DWORD state = 0;
    HRESULT result = Ask(run, ModuleQuery::Event, state);
    if (FAILED(result) && result != ModuleError::Cancelled)
    {
        result = Ask(run, ModuleQuery::State, state);
    }
    return SUCCEEDED(result) && (state & ModuleState::Removed) != 0;
}

// Only a class id in braces names a device: CLSIDFromString would also take a name, and follow it to another class.
CLSID ParseDeviceId(const std::wstring& deviceId)
{
    CLSID classId{};
    const bool isClassId = deviceId.starts_with(L'{') && SUCCEEDED(IIDFromString(deviceId.c_str(), &classId)) &&
                           EqualsIgnoringCase(GuidToText(classId), deviceId);
    ThrowIfFailed(isClassId ? S_OK : E_FAIL);
    return classId;
}

ComPtr<IEAModuleFactory> CreateApprovedModule(const std::wstring& deviceId)
{
    std::optional<CApprovedServer> server;
    const HRESULT approved =
        ResultOf([&] { server.emplace(ParseDeviceId(deviceId), ApprovalChecks::CatalogOnly); }, E_FAIL);
    ThrowIfFailed(SUCCEEDED(approved) && server->SuitsApartment() ? S_OK : E_FAIL);

    ComPtr<IEAModuleFactory> module;
    const HRESULT result = ResultOf([&] { module = server->CreateInstance<IEAModuleFactory>(); });
    ThrowIfFailed(SUCCEEDED(result) ? S_OK : E_INVALIDARG);
    return module;
}

// A kind that the wizard does not know of is some other device, and never the password.
DeviceType ModuleKind(DWORD type)
{
    for (const DeviceType known : {DeviceType::SmartCard, DeviceType::Biometric})
    {
        if (type == static_cast<DWORD>(known))
        {
            return known;
        }
    }
    return DeviceType::Other;
}

Bstr NullIfEmpty(const std::wstring& text)
{
    return text.empty() ? Bstr() : Bstr(text);
}

unsigned __stdcall RunThread(void* argument) noexcept
{
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
    std::ignore = ResultOf(*work); // the work itself tells of what it can
    return 0;
}
} // namespace

HRESULT MapModuleError(HRESULT result)
{
    switch (result)
    {
    case ModuleError::BadArgument:
    case ModuleError::BadState:
    case ModuleError::Internal:
        return E_UNEXPECTED;
    case ModuleError::Cancelled:
        return kCancelled;
    case ModuleError::NoDevice:
        return HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
    case ModuleError::DeviceRemoved:
        return HRESULT_FROM_WIN32(ERROR_DEVICE_REMOVED);
    case ModuleError::WrongPin:
    case ModuleError::NotAuthenticated:
        return kNotAuthenticated;
    case ModuleError::RecordExists:
        return kRecordExists;
    default:
        return FAILED(result) ? E_FAIL : result;
    }
}

// What the client shares with the thread that watches the device.
class CEAProviderBase::Notification
{
public:
    explicit Notification(const ComPtr<IEAModule>& run) : m_stream(run) {}

    // False once the thread has had its event.
    [[nodiscard]] bool SetCallback(const std::function<void()>& callback)
    {
        const std::scoped_lock lock(m_mutex);
        ThrowIfFailed(callback && m_callback ? E_UNEXPECTED : S_OK);
        m_callback = m_over ? nullptr : callback;
        return !m_over;
    }

    void Watch()
    {
        const Apartment apartment(COINIT_MULTITHREADED);
        bool removed = false;
        std::ignore = ResultOf([&] { removed = AwaitRemoval(m_stream.Unmarshal()); }); // no news is no removal

        const std::scoped_lock lock(m_mutex);
        m_over = true;
        if (const auto callback = std::exchange(m_callback, nullptr); callback && removed)
        {
            callback();
        }
    }

private:
    CInterfaceStream m_stream;
    std::mutex m_mutex;
    std::function<void()> m_callback;
    bool m_over = false;
};

CEAProviderBase::CEAProviderBase(const std::wstring& deviceId, std::wstring groupId, std::wstring recordId)
    : m_recordId(std::move(recordId)), m_groupId(std::move(groupId)), m_deviceId(deviceId),
      m_module(deviceId.empty() ? nullptr : CreateApprovedModule(deviceId))
{
}

CEAProviderBase::~CEAProviderBase()
{
    // Nobody is left to hear of a failure.
    std::ignore = Uninitialize();
    std::ignore = ResultOf([this] { return m_started ? m_module->Stop() : S_OK; });
}

HRESULT CEAProviderBase::GetModuleInfo(ModuleInfo& info) const
{
    return !m_module ? E_UNEXPECTED : ResultOf([&] {
        Bstr description;
        Bstr displayName;
        DWORD type = 0;
        const HRESULT result = Check(m_module->GetInfo(description.Put(), displayName.Put(), &type));
        info = {displayName.Text(), ModuleKind(type)};
        return result;
    });
}

// --- The run

HRESULT CEAProviderBase::Initialize(const std::wstring& prompt, HWND parent, LONG timeout)
{
    return !m_module ? E_FAIL : ResultOf([&] {
        std::ignore = Uninitialize(); // an earlier run is over, however it ends
        if (!m_started)
        {
            Check(m_module->Start(0));
            m_started = true;
        }
        const HRESULT opened =
            m_module->Open(NullIfEmpty(m_recordId).Get(), 0, timeout, parent, NullIfEmpty(prompt).Get(), m_run.Put());
        Check(opened == ModuleError::Failed ? ModuleError::NoDevice : opened);

        constexpr DWORD kUsable = ModuleState::Present | ModuleState::Ready;
        return (Query(ModuleQuery::State) & kUsable) == kUsable ? S_OK : E_FAIL;
    });
}

const ComPtr<IEAModule>& CEAProviderBase::Run() const
{
    ThrowIfFailed(m_run ? S_OK : E_UNEXPECTED);
    return m_run;
}

DWORD CEAProviderBase::Query(ModuleQuery what) const
{
    DWORD value = 0;
    Check(Ask(Run(), what, value));
    return value;
}

HRESULT CEAProviderBase::GetControl(ComPtr<IUnknown>& control) const
{
    control = m_run.TryAs<IUnknown>();
    return control ? S_OK : E_UNEXPECTED;
}

HRESULT CEAProviderBase::Authenticate(const SecretString& pin, DWORD& attempts) const
{
    attempts = 0;
    return ResultOf([&] {
        // The module may show windows of its own, and meanwhile the run can be closed.
        const ComPtr<IEAModule> run = Run();
        const DWORD state = Query(ModuleQuery::State);
        Check((state & ModuleState::Locked) != 0 ? ModuleError::WrongPin : S_OK);
        Check((state & ModuleState::Removed) != 0 ? ModuleError::DeviceRemoved : S_OK);

        const HRESULT result = run->Run(Bstr(pin).Get(), ModuleRunMode::CheckPin);
        if (result == ModuleError::WrongPin)
        {
            attempts = Query(ModuleQuery::AttemptsLeft);
        }
        else if (result == S_OK)
        {
            // After the right PIN the count is only news: a module that cannot give it has given none.
            std::ignore = ResultOf([&] { attempts = Query(ModuleQuery::AttemptsLeft); });
        }
        return MapModuleError(result);
    });
}

HRESULT CEAProviderBase::Stop() const
{
    return ResultOf([this] { return m_run ? MapModuleError(m_run->Stop()) : S_OK; });
}

HRESULT CEAProviderBase::Uninitialize()
{
    return ResultOf([this] {
        const ComPtr<IEAModule> run = std::exchange(m_run, nullptr);
        if (!run)
        {
            return S_OK;
        }
        RegisterCallback(nullptr);
        m_notification.reset();
        const HRESULT result = run->End();
        JoinThreads(*run.Get());
        return MapModuleError(result);
    });
}

// --- The threads

// The run belongs to this thread's apartment, and reaches the other thread as COM carries it there: an
// apartment-threaded module is then called on its own thread.
void CEAProviderBase::Wait(std::function<void(HRESULT)> onResult)
{
    StartThread([stream = std::make_shared<CInterfaceStream>(Run()), onResult = std::move(onResult)] {
        const Apartment apartment;
        onResult(ResultOf(
            [&] {
                ThrowIfFailed(apartment.Result());
                const ComPtr<IEAModule> awaited = stream->Unmarshal(); // released before the apartment ends
                return MapModuleError(awaited->Run(nullptr, ModuleRunMode::Interactive));
            },
            E_FAIL));
    });
}

bool CEAProviderBase::SupportsNotify() const
{
    return (Query(ModuleQuery::Features) & ModuleFeature::Notifies) != 0;
}

void CEAProviderBase::RegisterCallback(const std::function<void()>& onRemoved)
{
    if ((m_notification && m_notification->SetCallback(onRemoved)) || !onRemoved)
    {
        return;
    }
    auto notification = std::make_shared<Notification>(Run());
    std::ignore = notification->SetCallback(onRemoved); // a new one takes it
    StartThread([notification] { notification->Watch(); });
    m_notification = std::move(notification);
}

void CEAProviderBase::StartThread(std::function<void()> work)
{
    UniqueHandle& thread = m_threads.emplace_back();
    auto argument = std::make_unique<std::function<void()>>(std::move(work));
    thread.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunThread, argument.get(), 0, nullptr)));
    ThrowIfFailed(thread ? S_OK : E_UNEXPECTED);
    std::ignore = argument.release(); // the thread's from now on
}

// A thread may have reached the module only after that was told to stop, so it is told again. One that the module never
// lets go of is left behind: it needs nothing of this object.
void CEAProviderBase::JoinThreads(IEAModule& run)
{
    constexpr DWORD kMillisecondsPerTry = 500;
    constexpr int kMostTries = 10;
    int tries = 0;
    for (const UniqueHandle& thread : std::exchange(m_threads, {}))
    {
        HANDLE handle = thread.Get();
        DWORD index = 0;
        // This wait serves the calls that the thread makes into our apartment, and takes no input from the user.
        while (thread && CoWaitForMultipleHandles(0, kMillisecondsPerTry, 1, &handle, &index) != S_OK &&
               ++tries < kMostTries)
        {
            run.Stop();
        }
    }
}
