#include "pages/DevicePage.h"

#include "platform/components/EAProvider.h"

#include <tuple>

namespace
{
constexpr UINT_PTR kRemovalTimer = 1;
constexpr UINT kRemovalRetryMilliseconds = 100;
} // namespace

CDevicePage::CDevicePage(const PageContext& context, WizardPageId id, const PageTraits& traits, UINT removalMessage)
    : CCustPropPage(context, id, traits), m_removalMessage(removalMessage)
{
}

CDevicePage::~CDevicePage()
{
    DropModule();
}

// --- The module's start and stop

// A device that is to be given the user's record is opened without that record's id.
std::unique_ptr<CEAProvider> CDevicePage::MakeModule() const
{
    CData& data = Data();
    const auto configured = [&](bool holdsRecord) {
        return std::make_unique<CEAProvider>(data.GetConfiguredDeviceId(), data.GetDeviceProperty5(),
                                             holdsRecord ? data.GetDeviceProperty4() : L"");
    };

    using enum WizardPageId;
    switch (GetPageId())
    {
    case NewDevicePin:
    case NewDeviceEnrollment:
        return std::make_unique<CEAProvider>(data.GetSelectedDeviceId());
    case BackupPin:
    case BackupEnrollment:
        return configured(false);
    case SyncPin:
    case SyncEnrollment: {
        DWORD change = PendingChange::None;
        const bool pending = data.GetCachedValue(ProviderValue::PendingChange, change) &&
                             (change == PendingChange::NewSecret || change == PendingChange::NewDevice);
        return pending ? configured(change == PendingChange::NewSecret) : std::make_unique<CEAProvider>(L"");
    }
    default:
        return configured(true);
    }
}

CEAProvider& CDevicePage::StartModule(const std::wstring& prompt, HWND parent)
{
    if (!m_module)
    {
        m_module = MakeModule();
    }
    if (!m_module->HasRun())
    {
        ThrowIfFailed(m_module->Initialize(prompt, parent));
    }
    return *m_module;
}

void CDevicePage::WatchForRemoval()
{
    m_module->RegisterCallback([post = MakePoster(m_removalMessage)] { post(S_OK); });
}

void CDevicePage::StopModule()
{
    ++m_runNumber;
    if (m_module)
    {
        // The run is given up whatever the module answers.
        m_module->RegisterCallback(nullptr);
        std::ignore = m_module->Stop();
        std::ignore = m_module->Uninitialize();
    }
}

void CDevicePage::DropModule()
{
    StopModule();
    if (Data().GetEAModule() == m_module.get())
    {
        Data().SetEAModule(nullptr);
    }
    m_module.reset();
}

NextResult CDevicePage::HandOverModule()
{
    Data().SetEAModule(m_module.get());
    Data().EnterSecureDrivePagesAfterProof(Sheet());
    return NextResult::GoOn;
}

void CDevicePage::ShowFailure(HRESULT failure) const
{
    if (failure != kCancelled)
    {
        ShowError({failure, ErrorSourceSystem});
    }
}

// --- News from the module's threads

std::function<void(HRESULT)> CDevicePage::MakePoster(UINT message) const
{
    return [window = Handle(), message, run = m_runNumber](HRESULT result) {
        PostMessageW(window, message, static_cast<DWORD>(result), run);
    };
}

LRESULT CDevicePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kRemovalTimer)
    {
        KillTimer(Handle(), kRemovalTimer);
        Post(m_removalMessage, 0, m_removedRun);
        return 0;
    }
    if (message != m_removalMessage)
    {
        return CCustPropPage::WindowProc(message, wParam, lParam);
    }
    if (IsFromPresentRun(lParam))
    {
        OnDeviceRemoved();
    }
    return 0;
}

void CDevicePage::OnDeviceRemoved()
{
    // Work that is under way, or a question that is open, must not have its page turned under it.
    if (Sheet().IsBusy() || !IsWindowEnabled(Sheet().Handle()))
    {
        m_removedRun = m_runNumber;
        SetTimer(Handle(), kRemovalTimer, kRemovalRetryMilliseconds, nullptr);
        return;
    }

    StopModule();
    const bool isStillNeeded =
        Data().GetEAModule() == m_module.get() && Sheet().GetActiveIndex() != Sheet().GetPageCount() - 1;
    if (Sheet().GetActivePage() == this)
    {
        OnRemovedWhileShown();
    }
    else if (isStillNeeded)
    {
        Data().AddError(GetRemovalError());
        GoToLastPage(true);
    }
}
