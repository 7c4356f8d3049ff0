#include "pages/AuthDeviceSetupPage.h"

#include "pages/DeviceChoices.h"
#include "resource/DeviceChoice.h"

CAuthDeviceSetupPage::CAuthDeviceSetupPage(const PageContext& context, WizardPageId id)
    : CCustPropPage(context, id,
                    {IDD_CHOOSE_DEVICE, IDS_CHOOSE_DEVICE_TITLE, IDS_CHOOSE_DEVICE_SUBTITLE, IDH_CHOOSE_DEVICE})
{
}

void CAuthDeviceSetupPage::InitPage(bool first)
{
    if (first)
    {
        SetControlText(IDC_DEVICE_CHOICE_INTRO, IDS_DEVICE_CHOICE_INTRO);
        SetControlText(IDC_DEVICE_LIST_LABEL, IDS_DEVICE_LIST_LABEL);
        FillList();
    }
    else if (GetPageId() == WizardPageId::NewUserDevice)
    {
        Data().ResetDeviceChoice();
    }
}

void CAuthDeviceSetupPage::FillList()
{
    constexpr int kNameColumn = 0;
    m_list.AttachItem(*this, IDC_DEVICE_LIST);
    m_list.InsertColumns({IDS_DEVICE_NAME_COLUMN, IDS_DEVICE_TYPE_COLUMN}, LVS_SINGLESEL | LVS_ALIGNLEFT,
                         LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    m_list.EnableSort(true);
    m_list.EnableBoldItems(true);
    if (Data().LoadDevices())
    {
        m_list.InsertRows(Data().GetDevices(), TextModule());
    }
    m_list.SortByColumn(kNameColumn, true);
}

NextResult CAuthDeviceSetupPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    const sEADetails* device = m_list.GetSelectedDevice();
    if (!device)
    {
        ShowMessage(LoadText(IDS_NO_DEVICE_SELECTED));
        return NextResult::Stay;
    }

    Data().SetSelectedDevice(device->index);
    if (GetPageId() == WizardPageId::ChangeDevice)
    {
        return PrepareChange(device->type);
    }
    SwitchPages(Sheet(), PagesForNewUser(device->type));
    return NextResult::GoOn;
}

NextResult CAuthDeviceSetupPage::PrepareChange(DeviceType chosen)
{
    // A new password that was typed before the user came back would be taken for the secret that the key has now.
    if (!Data().IsPasswordDevice())
    {
        Data().SetPassword({});
    }

    const bool isOtherDevice = Data().IsOtherDeviceSelected();
    Data().SetSyncSecret(!isOtherDevice && Data().IsDeviceChangePending());
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    SwitchPages(Sheet(), PagesForChange({.configured = Data().GetConfiguredDeviceType(),
                                         .chosen = chosen,
                                         .isOtherDevice = isOtherDevice,
                                         .synchronizes = Data().IsSyncSecret(),
                                         .passphraseVerified = !Data().GetVerifiedPassword().IsEmpty(),
                                         .hasOtherWork = HasOtherWork()}));
    return NextResult::GoOn;
}

bool CAuthDeviceSetupPage::HasOtherWork() const
{
    using enum WizardFeature;
    const FeatureSet selected = Data().GetSelectedFeatures();
    return selected.HasAny({EncryptedFolder, OwnCertificate}) ||
           (selected.Has(SecureDrive) && !Data().GetPSDControl().HasError()) ||
           (selected.Has(SecureEmail) && Data().IsSecureEmailInstalled());
}

void CAuthDeviceSetupPage::OnWizardBack()
{
    if (Data().IsFeatureSelected(WizardFeature::SecureDrive))
    {
        Data().GetPSDControl().EnablePSDPages(Sheet(), true);
    }
    CCustPropPage::OnWizardBack();
}
