#pragma once

#include "shell/CustPropPage.h"

// Whether the user wants a password reset file, and where. The confirmation page has it written.
class CBUKResetPwdPage : public CCustPropPage
{
public:
    explicit CBUKResetPwdPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    bool OnCommand(int id, UINT code) override;

private:
    [[nodiscard]] bool IsResetRun() const { return Sheet().IsFirstPage(GetPageId()); }
    void EnableFileControls(bool enable);
    void OnBrowse();
    [[nodiscard]] bool ValidateResetPath();

    // Has passed the checks, and any question about overwriting has been answered.
    std::wstring m_acceptedPath;
};
