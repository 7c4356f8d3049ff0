#pragma once

#include "pages/DevicePage.h"
#include "toolkit/AxHost.h"

// Shows a device module's own control, and lets the user go on once the module is satisfied. Each visit starts afresh.
class C3RDPartyActiveXPage : public CDevicePage
{
public:
    C3RDPartyActiveXPage(const PageContext& context, WizardPageId id);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    void OnWizardBack() override;
    void OnRemovedWhileShown() override;
    CHvError GetRemovalError() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Progress
    {
        Stopped,
        Waiting,
        Failed,
        Satisfied,
    };

    void StartAfresh();
    void ShowControl();
    void StartWait();
    void Abandon();
    void OnWaitResult(HRESULT result);
    void SetProgress(Progress progress);

    CAxHost m_host;
    Progress m_progress = Progress::Stopped;
};
