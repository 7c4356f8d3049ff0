/*
 * Lets the user choose between named S/MIME settings and an address alone, and carries the choice
 * in the CSecureEmailConfigInfo record held by the wizard's data. The first InitPage only prepares
 * the controls; later calls fill them from the record, whose mode decides whether the kind can
 * still be switched. Clicks keep the fields, the default box and the publish box consistent with
 * each other. OnNext then reads the controls back, starting a new record unless existing settings
 * are being changed, and stays on the page until the name or address is acceptable.
 */
#include "certificates/SecureEmailConfigPage.h"

#include "certificates/EmailRules.h"
#include "resource/SecureEmail.h"

namespace
{
// Visits the name of each of the user's settings, and whether they belong to an address.
template <typename Visit>
void ForEachName(CData& data, Visit visit)
{
    // Without a settings collection nothing is visited, so callers see an empty list and not an
    // error.
    if (const CSMIMESettingCollection* settings = data.GetSMIMESettings())
    {
        settings->ForEachItem([&](const std::shared_ptr<CSMIMESettingItem>& item) {
            std::wstring name;
            std::wstring address;
            RequireAccess(item->GetSettingsName(name) && item->GetEmailAddress(address), *item);
            visit(item, name, !address.empty());
        });
    }
}
} // namespace

CSecureEmailConfigPage::CSecureEmailConfigPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::EmailSettings,
                    {IDD_EMAIL_NAME, IDS_EMAIL_TITLE, IDS_EMAIL_NAME_SUBTITLE, IDH_EMAIL_NAME})
{
}

// Goes by the mode alone. A record in NewSettings or NewAddress mode, left by an earlier OnNext,
// gives null just as no record does, so a user who comes back gets the fields for new settings.
CSecureEmailConfigInfo* CSecureEmailConfigPage::GetChangedConfig() const
{
    CSecureEmailConfigInfo* config = Data().GetEmailConfig().get();
    const EmailMode mode = config ? config->GetMode() : EmailMode::Undecided;
    return mode == EmailMode::ChangeSettings || mode == EmailMode::ChangeAddress ? config : nullptr;
}

// --- Showing the record

void CSecureEmailConfigPage::InitPage(bool first)
{
    if (first)
    {
        PrepareControls();
        return;
    }

    const auto& current = Data().GetEmailConfig();
    const bool isDecided = current && current->GetMode() != EmailMode::Undecided;
    SetControlText(IDC_EMAIL_NAME_INTRO, isDecided ? IDS_EMAIL_CHANGE_INTRO : IDS_EMAIL_CREATE_INTRO);
    ShowItem(IDC_EMAIL_PUBLISH_ICON, false);
    ShowItem(IDC_EMAIL_NAME_HINT, false);
    // FillSettingsNames only appends, so names from the previous visit would otherwise be listed
    // twice.
    m_names.ResetContent();

    const CSecureEmailConfigInfo* changed = GetChangedConfig();
    if (!changed)
    {
        ShowNewSettings();
        return;
    }
    if (changed->GetMode() == EmailMode::ChangeSettings)
    {
        ShowSettingsToChange(*changed);
    }
    else
    {
        ShowAddressToChange(*changed);
    }
    // This comes last because both branches above set the publish box themselves. For a
    // certificate that is found here the box ends up checked and locked.
    if (Data().HasSecureEmailCertificate(changed->GetCertificateThumbprint()))
    {
        ShowCheckBox(IDC_EMAIL_PUBLISH, true, false);
    }
}

void CSecureEmailConfigPage::PrepareControls()
{
    m_names.AttachItem(*this, IDC_EMAIL_NAME);
    m_publishDisabled = Data().IsPublishToGalDisabled();
    ShowItem(IDC_EMAIL_PUBLISH, !m_publishDisabled);
    if (!m_publishDisabled)
    {
        m_publishTip.Create(Item(IDC_EMAIL_PUBLISH_ICON), LoadText(IDS_EMAIL_PUBLISH_TIP));
    }

    std::wstring address = Data().GetSecureEmailFlag() ? L'(' + Data().GetUserEmailAddress() + L')' : L"";
    // Only the address is escaped, before it goes into the label, so an access key in the label
    // itself survives.
    ReplaceAll(address, L"&", L"&&"); // no access key
    std::wstring label = GetItemText(IDC_EMAIL_BY_NAME);
    // The placeholder is gone after this, so the replacement works once per window; that is why it
    // belongs to the first InitPage.
    ReplaceAll(label, L"%e", address);
    SetItemText(IDC_EMAIL_BY_NAME, label);
}

void CSecureEmailConfigPage::ShowNewSettings()
{
    const bool byName = Data().GetSecureEmailFlag();
    // The flag decides both the first choice and whether there is one: without it only the address
    // kind is enabled.
    ShowKind(byName ? SettingsKind::Named : SettingsKind::Address, byName);
    ShowCheckBox(IDC_EMAIL_DEFAULT, byName, byName);
    ShowCheckBox(IDC_EMAIL_PUBLISH, !byName, true);
    if (byName)
    {
        FillSettingsNames();
        ShowNameHint(m_defaultName);
        ShowItem(IDC_EMAIL_NAME_HINT, true);
    }
}

// Settings that are already the default show that box checked and locked, so it can't be taken
// away here, and OnNext still reads it as checked. Others may be made the default, and until then
// the publish box stays locked. Without a settings item the name is empty and the flags are 0,
// which shows as not the default.
void CSecureEmailConfigPage::ShowSettingsToChange(const CSecureEmailConfigInfo& config)
{
    std::wstring name;
    LONG flags = 0;
    if (const auto& item = config.GetSettingsItem())
    {
        RequireAccess(item->GetSettingsName(name) && item->GetFlags(flags), *item);
    }
    const bool isDefault = (flags & SMIMEFlag::Default) != 0;

    ShowKind(SettingsKind::Named, false);
    m_names.SetText(name);
    SetItemText(IDC_EMAIL_ADDRESS, {});
    ShowCheckBox(IDC_EMAIL_DEFAULT, isDefault, !isDefault);
    ShowCheckBox(IDC_EMAIL_PUBLISH, false, isDefault);
}

void CSecureEmailConfigPage::ShowAddressToChange(const CSecureEmailConfigInfo& config)
{
    // The address went missing with its certificate, and only the user can tell it again.
    const bool isKnown = static_cast<bool>(config.GetCurrentCertificate());
    const std::wstring address = config.GetEmailAddress();

    ShowKind(SettingsKind::Address, false);
    // Stored text that is not an e-mail address is left out when the certificate is missing, so
    // the user starts from an empty field.
    SetItemText(IDC_EMAIL_ADDRESS, isKnown || IsEmailAddress(address) ? address : L"");
    // Must follow ShowKind, which enables this field for the address kind and would undo the lock.
    EnableDlgItem(IDC_EMAIL_ADDRESS, !isKnown);
    ShowCheckBox(IDC_EMAIL_DEFAULT, false, false);
    ShowCheckBox(IDC_EMAIL_PUBLISH, false, true);
}

void CSecureEmailConfigPage::ShowKind(SettingsKind kind, bool canSwitch) const
{
    const bool byName = kind == SettingsKind::Named;
    // The button of the shown kind stays enabled, and canSwitch matters only for the other one.
    // Named with canSwitch false gives a checked, enabled name button and an unchecked, disabled
    // address button.
    ShowCheckBox(IDC_EMAIL_BY_NAME, byName, byName || canSwitch);
    ShowCheckBox(IDC_EMAIL_BY_ADDRESS, !byName, !byName || canSwitch);
    EnableFieldsOf(kind);
}

void CSecureEmailConfigPage::EnableFieldsOf(SettingsKind kind) const
{
    // Both loops run for either kind, so switching disables the old fields as it enables the new
    // ones. The publish box is in neither list because its state depends on more than the kind.
    for (const int id : {IDC_EMAIL_NAME_LABEL, IDC_EMAIL_NAME, IDC_EMAIL_NAME_HINT, IDC_EMAIL_DEFAULT})
    {
        EnableDlgItem(id, kind == SettingsKind::Named);
    }
    for (const int id : {IDC_EMAIL_ADDRESS_LABEL, IDC_EMAIL_ADDRESS})
    {
        EnableDlgItem(id, kind == SettingsKind::Address);
    }
}

void CSecureEmailConfigPage::ShowCheckBox(int id, bool checked, bool enabled) const
{
    SetChecked(id, checked);
    EnableDlgItem(id, enabled);
}

void CSecureEmailConfigPage::FillSettingsNames()
{
    // Holds more than the list box does: names tied to an address are not offered, yet the
    // proposed name must not repeat them either.
    std::vector<std::wstring> taken;
    ForEachName(Data(), [&](const auto&, const std::wstring& name, bool hasAddress) {
        if (!hasAddress && !name.empty())
        {
            m_names.AddString(name);
        }
        taken.push_back(name);
    });
    m_defaultName = FirstFreeName(LoadText(IDS_EMAIL_DEFAULT_NAME), taken);
    m_names.SetText(m_defaultName);
}

void CSecureEmailConfigPage::ShowNameHint(const std::wstring& name) const
{
    // The proposed name counts as new whatever the list holds; another name is known only if it is
    // listed.
    const bool isKnown = name != m_defaultName && m_names.HasString(name);
    SetControlText(IDC_EMAIL_NAME_HINT, isKnown ? IDS_EMAIL_NAME_KNOWN : IDS_EMAIL_NAME_NEW);
}

// --- The user's changes

bool CSecureEmailConfigPage::OnCommand(int id, UINT code)
{
    // While settings are being changed, clicks on the two kind buttons fall through to the base
    // class, so the fields never switch.
    const bool clicked = code == BN_CLICKED;
    if (id == IDC_EMAIL_NAME && (code == CBN_EDITCHANGE || code == CBN_SELENDOK))
    {
        // The edit field does not hold a chosen entry yet.
        ShowNameHint(code == CBN_SELENDOK ? m_names.GetSelectedText() : m_names.GetText());
    }
    else if (clicked && id == IDC_EMAIL_DEFAULT)
    {
        OnClickedDefaultSettings();
    }
    else if (clicked && id == IDC_EMAIL_PUBLISH)
    {
        m_savedPublish = IsChecked(IDC_EMAIL_PUBLISH);
    }
    else if (clicked && id == IDC_EMAIL_BY_NAME && !GetChangedConfig())
    {
        OnClickedByName();
    }
    else if (clicked && id == IDC_EMAIL_BY_ADDRESS && !GetChangedConfig())
    {
        OnClickedByAddress();
    }
    else
    {
        return CCustPropPage::OnCommand(id, code);
    }
    return true;
}

void CSecureEmailConfigPage::OnClickedDefaultSettings()
{
    const bool canPublish = IsChecked(IDC_EMAIL_DEFAULT) && !m_publishDisabled;
    if (!canPublish)
    {
        // Must be read before the box is cleared below. With publish checked, unchecking the
        // default saves true and clears the box; checking the default again finds canPublish true
        // and restores the check.
        m_savedPublish = IsChecked(IDC_EMAIL_PUBLISH);
    }
    ShowCheckBox(IDC_EMAIL_PUBLISH, canPublish && m_savedPublish, canPublish);
    ShowItem(IDC_EMAIL_PUBLISH_ICON, !canPublish && !m_publishDisabled);
}

void CSecureEmailConfigPage::OnClickedByName()
{
    EnableFieldsOf(SettingsKind::Named);
    // Publishing named settings depends on the default box again, which the address kind had
    // ignored.
    OnClickedDefaultSettings();
}

void CSecureEmailConfigPage::OnClickedByAddress() const
{
    EnableFieldsOf(SettingsKind::Address);
    // An address alone can be published without being the default, so the box is released with its
    // check left as it is.
    EnableDlgItem(IDC_EMAIL_PUBLISH, !m_publishDisabled);
    ShowItem(IDC_EMAIL_PUBLISH_ICON, false);
}

// --- Next

NextResult CSecureEmailConfigPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }

    const bool byName = IsChecked(IDC_EMAIL_BY_NAME);
    if (!GetChangedConfig())
    {
        // A fresh record keeps values of an earlier choice from lingering. It is stored before the
        // input is checked; if the page stays, GetChangedConfig still returns null for it and the
        // next try makes another.
        Data().SetEmailConfig(std::make_shared<CSecureEmailConfigInfo>());
        Data().GetEmailConfig()->SetMode(byName ? EmailMode::NewSettings : EmailMode::NewAddress);
        Data().GetEmailConfig()->SetSettingsKind(byName ? SettingsKind::Named : SettingsKind::Address);
    }

    // Taken only now, since the record may just have been replaced. It can't be null: either it is
    // being changed or it was made above.
    CSecureEmailConfigInfo& config = *Data().GetEmailConfig();
    config.isDefault = byName && IsChecked(IDC_EMAIL_DEFAULT);
    // Under the policy the box is hidden, and may well be checked.
    config.publish = IsChecked(IDC_EMAIL_PUBLISH) && !m_publishDisabled;
    return (byName ? TakeName(config) : TakeAddress(config)) ? NextResult::GoOn : NextResult::Stay;
}

bool CSecureEmailConfigPage::TakeName(CSecureEmailConfigInfo& config) const
{
    const std::wstring name = m_names.GetText();
    if (name.empty())
    {
        ShowMessageBox(Sheet().Handle(), LoadText(IDS_EMAIL_NAME_MISSING), LoadText(IDS_EMAIL_NAME_MISSING_CAPTION),
                       MB_OK | MB_ICONINFORMATION);
        FocusItem(IDC_EMAIL_NAME);
        return false;
    }
    // Settings that are being changed stay the ones that the user selected, whatever they are renamed to.
    if (config.GetMode() == EmailMode::NewSettings)
    {
        // A name that is already in use selects those settings, and an unused one gives null.
        config.SetSettingsItem(FindSettingsWithoutAddress(name));
    }
    config.name = name;
    config.address = Data().GetUserEmailAddress();
    return true;
}

bool CSecureEmailConfigPage::TakeAddress(CSecureEmailConfigInfo& config) const
{
    const std::wstring address = GetItemText(IDC_EMAIL_ADDRESS);
    if (!IsEmailAddress(address))
    {
        ShowMessage(LoadText(IDS_EMAIL_BAD_ADDRESS));
        FocusItem(IDC_EMAIL_ADDRESS);
        return false;
    }
    config.address = address;
    return true;
}

std::shared_ptr<CSMIMESettingItem> CSecureEmailConfigPage::FindSettingsWithoutAddress(const std::wstring& name) const
{
    // The last match wins, as the visit can't be stopped early. For "A" among "A" with an address,
    // "A" without one and "B", the second is returned; with no match the result is null.
    std::shared_ptr<CSMIMESettingItem> last;
    ForEachName(Data(), [&](const auto& item, const std::wstring& itemName, bool hasAddress) {
        last = !hasAddress && itemName == name ? item : last;
    });
    return last;
}
