#pragma once

#include "shell/CustPropPage.h"

#include <map>

// Where the provider keeps no S/MIME settings: starts the programs that set up the e-mail clients.
class CSecureEmailPage : public CCustPropPage
{
public:
    explicit CSecureEmailPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    bool OnCommand(int id, UINT code) override;

private:
    void ShowCommandError(const std::wstring& command) const;

    std::map<int, std::wstring> m_commands; // by button
};
