#pragma once

#include "platform/data/SecureEmailConfigInfo.h"
#include "shell/CustPropPage.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ToolTipCtrl.h"

// Asks what S/MIME settings are for: a name under the user's own address, or an address alone.
class CSecureEmailConfigPage : public CCustPropPage
{
public:
    explicit CSecureEmailConfigPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    bool OnCommand(int id, UINT code) override;

private:
    // The record whose certificate is being changed; null when the settings are new.
    [[nodiscard]] CSecureEmailConfigInfo* GetChangedConfig() const;

    void PrepareControls();
    void ShowNewSettings();
    void ShowSettingsToChange(const CSecureEmailConfigInfo& config);
    void ShowAddressToChange(const CSecureEmailConfigInfo& config);
    void ShowKind(SettingsKind kind, bool canSwitch) const;
    void EnableFieldsOf(SettingsKind kind) const;
    void ShowCheckBox(int id, bool checked, bool enabled) const;
    void FillSettingsNames();
    void ShowNameHint(const std::wstring& name) const;

    void OnClickedDefaultSettings();
    void OnClickedByName();
    void OnClickedByAddress() const;

    [[nodiscard]] bool TakeName(CSecureEmailConfigInfo& config) const;
    [[nodiscard]] bool TakeAddress(CSecureEmailConfigInfo& config) const;
    [[nodiscard]] std::shared_ptr<CSMIMESettingItem> FindSettingsWithoutAddress(const std::wstring& name) const;

    CComboBox m_names;
    CToolTipCtrl m_publishTip;
    std::wstring m_defaultName;
    bool m_publishDisabled = false; // by policy
    bool m_savedPublish = false;    // the user's choice, while the box is forced off
};
