#pragma once

#include "shell/WizListCtrl.h"

struct sEADetails;

// The ways to unlock the key. The user's present one is bold; those that cannot be chosen are grey, and pass the
// selection on.
class CAuthDevSetupListCtrl : public CWizListCtrl
{
public:
    // Selects the present method, or else the first. The records must outlive the list.
    void InsertRows(const std::vector<sEADetails>& devices, HMODULE textModule);
    // Null when nothing is selected that can be chosen.
    [[nodiscard]] const sEADetails* GetSelectedDevice() const;

protected:
    [[nodiscard]] bool IsRowBold(int row) const override;
    [[nodiscard]] bool IsRowGrey(int row) const override;
    Handled OnReflectedNotify(NMHDR& notification) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    [[nodiscard]] const sEADetails* DeviceOf(int row) const;
    void PassSelectionOn();

    int m_lastSelectedRow = 0;
};
