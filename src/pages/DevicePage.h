#pragma once

#include "shell/CustPropPage.h"

#include <functional>
#include <memory>

// A page on which the user satisfies a device. It owns the client of that device's module, which stays open for the
// confirmation pages after the user has gone on.
class CDevicePage : public CCustPropPage
{
public:
    ~CDevicePage() override;

protected:
    // The module's threads post the removal of its device to the page as `removalMessage`.
    CDevicePage(const PageContext& context, WizardPageId id, const PageTraits& traits, UINT removalMessage);

    // Makes the client if there is none, and opens its run if it has none. Both raise what fails.
    CEAProvider& StartModule(const std::wstring& prompt, HWND parent);
    void WatchForRemoval();
    // Ends the run and its threads. What these have posted no longer counts.
    void StopModule();
    // The same, and the next start gets a new client.
    void DropModule();
    [[nodiscard]] CEAProvider* Module() const { return m_module.get(); }

    // Lets the rest of the run work with the module.
    NextResult HandOverModule();
    // Says nothing to a user who has cancelled in the module's own window.
    void ShowFailure(HRESULT failure) const;

    // For the module's threads: a function that posts its argument, as the message's wParam, for the present run.
    [[nodiscard]] std::function<void(HRESULT)> MakePoster(UINT message) const;
    [[nodiscard]] bool IsFromPresentRun(LPARAM lParam) const { return lParam == m_runNumber; }

    // The module has been stopped by then.
    virtual void OnRemovedWhileShown() = 0;
    [[nodiscard]] virtual CHvError GetRemovalError() const = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    [[nodiscard]] std::unique_ptr<CEAProvider> MakeModule() const;
    void OnDeviceRemoved();

    const UINT m_removalMessage;
    std::unique_ptr<CEAProvider> m_module;
    LPARAM m_runNumber = 0;
    LPARAM m_removedRun = 0; // whose removal has been put off
};
