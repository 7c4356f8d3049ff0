#include "certificates/CertificateEFSPage.h"

#include "resource/Certificates.h"
#include "resource/Features.h"

FolderBoxes ProposeFolderBoxes(Encryption encryption, bool wasSetUp, const FolderChoices& found)
{
    constexpr FolderBoxes::Box kProposed{.enabled = true, .checked = true};
    constexpr FolderBoxes::Box kFixed{.enabled = false, .checked = true};
    if (encryption == Encryption::Impossible)
    {
        return {};
    }
    if (found.folderPresent && wasSetUp)
    {
        return {kFixed, {.enabled = true, .checked = found.shortcutPresent}};
    }
    if (encryption == Encryption::Done)
    {
        return {found.folderPresent ? kFixed : kProposed, kProposed};
    }
    return wasSetUp ? FolderBoxes{.encrypt = {.enabled = true}} : FolderBoxes{kProposed, kProposed};
}

CCertificateEFSPage::CCertificateEFSPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::EncryptedFolder,
                    {IDD_ENCRYPTED_FOLDER, IDS_EFS_CERTIFICATE_TITLE, IDS_FOLDER_SUBTITLE, IDH_ENCRYPTED_FOLDER})
{
}

void CCertificateEFSPage::InitPage(bool first)
{
    UpdateSkipControls();
    if (first)
    {
        ExamineFolder();
    }
}

bool CCertificateEFSPage::WasSetUp() const
{
    const DWORD state = Data().CachedProperty(PlatformProperty::EfsState);
    return state == FeatureState::NeedsUpdate || state == FeatureState::Configured;
}

void CCertificateEFSPage::ExamineFolder()
{
    const CEncryptedFolder folder;
    SetControlText(IDC_FOLDER_INTRO, FormatText(IDS_FOLDER_INTRO, folder.GetParentName()));
    SetControlText(IDC_SKIP_FOLDER_TEXT, IDS_SKIP_FOLDER_TEXT);

    FolderChoices& choices = Data().GetFolderChoices();
    choices.folderPresent = folder.Exists();
    choices.shortcutPresent = folder.HasShortcut();
    const Encryption encryption = folder.GetEncryption();
    ShowBoxes(ProposeFolderBoxes(encryption, WasSetUp(), choices));
    ShowItem(IDC_NO_ENCRYPTION_ICON, encryption == Encryption::Impossible);
    ShowItem(IDC_NO_ENCRYPTION, encryption == Encryption::Impossible);
}

void CCertificateEFSPage::ShowBoxes(const FolderBoxes& boxes) const
{
    EnableDlgItem(IDC_ENCRYPT_FOLDER, boxes.encrypt.enabled);
    SetChecked(IDC_ENCRYPT_FOLDER, boxes.encrypt.checked);
    EnableDlgItem(IDC_FOLDER_SHORTCUT, boxes.shortcut.enabled);
    SetChecked(IDC_FOLDER_SHORTCUT, boxes.shortcut.checked);
}

void CCertificateEFSPage::UpdateSkipControls() const
{
    for (const int id : {IDC_SKIP_FOLDER, IDC_SKIP_FOLDER_TEXT})
    {
        ShowItem(id, Data().IsEFSSelected());
        EnableDlgItem(id, WasSetUp() && !Data().IsEFSFolderSkipped());
    }
}

bool CCertificateEFSPage::OnCommand(int id, UINT code)
{
    if (code != BN_CLICKED || (id != IDC_ENCRYPT_FOLDER && id != IDC_SKIP_FOLDER))
    {
        return false;
    }
    id == IDC_ENCRYPT_FOLDER ? OnClickedEncryptFolder() : OnClickedSkip();
    return true;
}

void CCertificateEFSPage::OnClickedEncryptFolder() const
{
    const bool encrypt = IsChecked(IDC_ENCRYPT_FOLDER);
    ShowBoxes({.encrypt = {.enabled = true, .checked = encrypt},
               .shortcut = {.enabled = encrypt, .checked = encrypt && Data().GetFolderChoices().shortcutPresent}});
}

void CCertificateEFSPage::OnClickedSkip() const
{
    if (ShowMessage(LoadText(IDS_SKIP_FOLDER_QUESTION), SeverityWarning, MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
    {
        return;
    }
    Data().SetEFSFolderSkipped(true);
    Data().SetEFSSkipped(true);
    // The button that has the focus is about to be disabled.
    Sheet().FocusItem(CPropertySheet::kNextButton);
    for (const int id :
         {IDC_FOLDER_INTRO, IDC_ENCRYPT_FOLDER, IDC_FOLDER_SHORTCUT, IDC_SKIP_FOLDER_TEXT, IDC_SKIP_FOLDER})
    {
        EnableDlgItem(id, false);
    }
}

NextResult CCertificateEFSPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }
    FolderChoices& choices = Data().GetFolderChoices();
    choices.encryptFolder = IsChecked(IDC_ENCRYPT_FOLDER);
    choices.shortcutWanted = IsChecked(IDC_FOLDER_SHORTCUT);
    return NextResult::GoOn;
}
