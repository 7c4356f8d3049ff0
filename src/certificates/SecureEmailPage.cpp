/*
 * Offers a button for each e-mail client and runs the setup command behind it. The first InitPage
 * looks the commands up and keeps them by button, and OnCommand runs the one that belongs to the
 * clicked button.
 */
#include "certificates/SecureEmailPage.h"

#include "base/Commands.h"
#include "resource/CertificateDialog.h"
#include "resource/SecureEmail.h"

namespace
{
constexpr struct
{
    int button;
    const wchar_t* moduleValue;
    const wchar_t* commandValue;
} kClients[] = {
    {IDC_EMAIL_OUTLOOK, L"C_MrvTPMCSP_OutlookXP_Mod", L"C_MrvTPMCSP_OutlookXP_Cmd"},
    {IDC_EMAIL_OUTLOOK_EXPRESS, L"C_MrvTPMCSP_OutlookExpress_Mod", L"C_MrvTPMCSP_OutlookExpress_Cmd"},
    {IDC_EMAIL_NETSCAPE, L"C_MrvTPMCryptoki_Netscape_Mod", L"C_MrvTPMCryptoki_Netscape_Cmd"},
};
} // namespace

CSecureEmailPage::CSecureEmailPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::EmailSettings,
                    {IDD_EMAIL_CLIENTS, IDS_EMAIL_TITLE, IDS_EMAIL_CLIENTS_SUBTITLE, IDH_EMAIL_CLIENTS})
{
}

void CSecureEmailPage::InitPage(bool first)
{
    if (!first)
    {
        return;
    }
    for (const auto& [button, moduleValue, commandValue] : kClients)
    {
        // The map gets an entry even where the lookup fails, so it tells which buttons belong
        // here, not which commands were found. Disabling the button is what keeps a failed entry
        // from being run.
        EnableDlgItem(button, GetExternalCommand(commandValue, moduleValue, m_commands[button]) == ERROR_SUCCESS);
    }
    SetControlText(IDC_EMAIL_CLIENTS_INTRO, IDS_EMAIL_CLIENTS_INTRO);
}

bool CSecureEmailPage::OnCommand(int id, UINT code)
{
    // Before the first InitPage the map is empty, and every click goes to the base class.
    if (code != BN_CLICKED || !m_commands.contains(id))
    {
        return CCustPropPage::OnCommand(id, code);
    }
    if (const std::wstring& command = m_commands.at(id); RunCommand(Handle(), command) != ERROR_SUCCESS)
    {
        ShowCommandError(command);
    }
    return true;
}

void CSecureEmailPage::ShowCommandError(const std::wstring& command) const
{
    ShowMessage(FormatText(IDS_COMMAND_FAILED, command), SeverityError);
}
