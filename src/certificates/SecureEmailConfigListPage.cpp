#include "certificates/SecureEmailConfigListPage.h"

#include "resource/SecureEmail.h"

namespace
{
constexpr UINT WM_RESELECT_ITEM = WM_APP + 1;

constexpr struct
{
    UINT title;
    int width;
} kColumns[] = {{IDS_EMAIL_COLUMN_ADDRESS, 130}, {IDS_EMAIL_COLUMN_KIND, 130}, {IDS_EMAIL_COLUMN_STATE, 220}};
} // namespace

CSecureEmailConfigListPage::CSecureEmailConfigListPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::EmailSettingsList,
                    {IDD_EMAIL_LIST, IDS_EMAIL_TITLE, IDS_EMAIL_LIST_SUBTITLE, IDH_EMAIL_LIST})
{
}

void CSecureEmailConfigListPage::InitPage(bool first)
{
    if (first)
    {
        SetControlText(IDC_EMAIL_LIST_INTRO, IDS_EMAIL_LIST_INTRO);
        SetChecked(IDC_EMAIL_CREATE, true);
        PrepareList();
        FillList();
    }
    SelectRecord();
}

void CSecureEmailConfigListPage::PrepareList()
{
    m_list.AttachItem(*this, IDC_EMAIL_LIST);
    m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    for (const auto& [title, width] : kColumns)
    {
        m_list.AddColumn(LoadText(title), width);
    }
}

void CSecureEmailConfigListPage::FillList()
{
    m_rows = ReadEmailRows(Data());
    for (const auto& [config, kind, state] : m_rows)
    {
        // The list holds one selection, so that of the last even row stays.
        if (const int row = m_list.AddRow({config->address, kind, state}); row % 2 == 0)
        {
            m_list.SelectRow(row);
        }
    }
    m_list.FitColumns();
}

// --- The selection

void CSecureEmailConfigListPage::SelectRecord() const
{
    if (const auto row = m_list.GetSelectedRow())
    {
        Data().SetEmailConfig(m_rows.at(*row).config);
    }
}

Handled CSecureEmailConfigListPage::OnNotify(NMHDR& notification)
{
    if (notification.idFrom != IDC_EMAIL_LIST || notification.code != LVN_ITEMCHANGED)
    {
        return CCustPropPage::OnNotify(notification);
    }
    OnItemChangedList(reinterpret_cast<const NMLISTVIEW&>(notification));
    return 0;
}

void CSecureEmailConfigListPage::OnItemChangedList(const NMLISTVIEW& change)
{
    if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED))
    {
        m_rememberedRow = change.iItem;
    }
    else if (change.uChanged & LVIF_STATE)
    {
        // Whether another row takes over is known only when the list is done.
        Post(WM_RESELECT_ITEM);
    }
    SelectRecord();
}

void CSecureEmailConfigListPage::OnReselectItem() const
{
    if (m_rememberedRow && !m_list.GetSelectedRow())
    {
        m_list.SelectRow(*m_rememberedRow);
    }
}

LRESULT CSecureEmailConfigListPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RESELECT_ITEM)
    {
        OnReselectItem();
        return 0;
    }
    return CCustPropPage::WindowProc(message, wParam, lParam);
}

// --- Next

NextResult CSecureEmailConfigListPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    if (!Data().GetEmailConfig())
    {
        Data().SetEmailConfig(std::make_shared<CSecureEmailConfigInfo>());
    }

    using enum WizardPageId;
    CSecureEmailConfigInfo& config = *Data().GetEmailConfig();
    const bool isNamed = config.GetSettingsKind() == SettingsKind::Named;
    if (IsChecked(IDC_EMAIL_CREATE))
    {
        Sheet().EnablePages({EmailSettings, EmailCertificate}, true);
        config.SetMode(EmailMode::Undecided);
    }
    else if (IsChecked(IDC_EMAIL_CHANGE))
    {
        Sheet().EnablePage(EmailSettings, isNamed || HasSomethingToAskAbout(config));
        Sheet().EnablePage(EmailCertificate, true);
        config.SetMode(isNamed ? EmailMode::ChangeSettings : EmailMode::ChangeAddress);
    }
    else if (ConfirmDeletion())
    {
        Sheet().EnablePages({EmailSettings, EmailCertificate}, false);
        config.SetMode(isNamed ? EmailMode::DeleteSettings : EmailMode::DeleteAddress);
    }
    else
    {
        return NextResult::Stay;
    }
    return NextResult::GoOn;
}

// The address, when there is no certificate to tell it, or else whether to publish the certificate.
bool CSecureEmailConfigListPage::HasSomethingToAskAbout(const CSecureEmailConfigInfo& addressConfig) const
{
    return !addressConfig.GetCurrentCertificate() ||
           (!Data().IsPublishToGalDisabled() &&
            !Data().HasSecureEmailCertificate(addressConfig.GetCertificateThumbprint()));
}

bool CSecureEmailConfigListPage::ConfirmDeletion() const
{
    return ShowMessageBox(Sheet().Handle(), LoadText(IDS_EMAIL_DELETE_QUESTION), LoadText(IDS_EMAIL_DELETE_CAPTION),
                          MB_YESNO) == IDYES;
}
