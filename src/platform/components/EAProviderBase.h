#pragma once

#include "com/DeviceModule.h"
#include "platform/wizard/WizardTypes.h"
#include "toolkit/Com.h"
#include "toolkit/Handles.h"

#include <functional>
#include <memory>
#include <vector>

// What a module's failures come to, where the pages tell them apart.
constexpr HRESULT kNotAuthenticated = __HRESULT_FROM_WIN32(ERROR_NOT_AUTHENTICATED);
constexpr HRESULT kRecordExists = __HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
constexpr HRESULT kDeviceFull = __HRESULT_FROM_WIN32(ERROR_DISK_FULL);

// A module's failure as an ordinary one. A success stays what it is.
[[nodiscard]] HRESULT MapModuleError(HRESULT result);

struct ModuleInfo
{
    std::wstring displayName;
    DeviceType type = DeviceType::None;
};

// The client of one device module: its run, and the threads that wait for the run. All of it is called on the thread
// that made it. The other threads own what they touch, and Uninitialize sees them end.
class CEAProviderBase
{
public:
    static constexpr LONG kNoTimeout = -1;

    CEAProviderBase(const CEAProviderBase&) = delete;
    CEAProviderBase& operator=(const CEAProviderBase&) = delete;

    [[nodiscard]] HRESULT GetModuleInfo(ModuleInfo& info) const;
    // As the provider names the device.
    [[nodiscard]] const std::wstring& GetDeviceId() const { return m_deviceId; }

    // Opens a run. One on a device that is not ready fails, and stays open until Uninitialize.
    [[nodiscard]] HRESULT Initialize(const std::wstring& prompt, HWND parent, LONG timeout = kNoTimeout);
    [[nodiscard]] bool HasRun() const { return static_cast<bool>(m_run); }
    [[nodiscard]] HRESULT GetControl(ComPtr<IUnknown>& control) const;
    [[nodiscard]] HRESULT Stop() const;
    [[nodiscard]] HRESULT Uninitialize();

    // The attempts are those that the device has left, after a right PIN or a wrong one.
    [[nodiscard]] HRESULT Authenticate(const SecretString& pin, DWORD& attempts) const;

    // The rest raise their failures. What they are given is called on another thread, and must only post to a window.

    // Waits until the user is done with the module's control, or the run is stopped.
    void Wait(std::function<void(HRESULT)> onResult);
    [[nodiscard]] bool SupportsNotify() const;
    // Tells once of the device's removal. An empty callback ends the registration: none is called afterwards.
    void RegisterCallback(const std::function<void()>& onRemoved);

protected:
    // Raises E_FAIL for a module that is missing or not approved, and E_INVALIDARG for one that cannot be made.
    CEAProviderBase(const std::wstring& deviceId, std::wstring groupId, std::wstring recordId);
    ~CEAProviderBase();

    // Raises a module's failure, mapped.
    static HRESULT Check(HRESULT result) { return ThrowIfFailed(MapModuleError(result)); }
    // Raises E_UNEXPECTED while there is none.
    [[nodiscard]] const ComPtr<IEAModule>& Run() const;
    [[nodiscard]] DWORD Query(ModuleQuery what) const;

    std::wstring m_recordId; // of the user's record on the device
    std::wstring m_groupId;  // under which the device keeps all of the user's records

private:
    class Notification;

    void StartThread(std::function<void()> work);
    void JoinThreads(IEAModule& run);

    std::wstring m_deviceId;
    ComPtr<IEAModuleFactory> m_module;
    bool m_started = false;
    ComPtr<IEAModule> m_run;
    std::shared_ptr<Notification> m_notification;
    std::vector<UniqueHandle> m_threads;
};
