#include "pages/BUKResetPwdPage.h"

#include "base/Accounts.h"
#include "platform/files/Helper.h"
#include "platform/files/LastWritten.h"
#include "resource/ResetFile.h"

#include <tuple>

namespace
{
constexpr const wchar_t* kFileType = L"xml";

class CBUKResetPwdFileHelper : public CHelper
{
protected:
    int ShowFileError(DWORD code, const CWnd* parent, const std::wstring& path) override
    {
        const FileMessage nameMissing{LoadText(IDS_RESET_FILE_NAME_MISSING), MB_ICONINFORMATION};
        return Show(code == FileError::NoNameToSave ? nameMissing : DescribeFileError(code, path), parent);
    }
};

std::wstring DefaultFileName()
{
    // The name is a suggestion, and does without what cannot be read.
    std::wstring computer;
    std::wstring user;
    std::ignore = GetComputerNameString(computer);
    std::ignore = GetUserNameString(user);
    return FormatText(IDS_RESET_FILE_NAME, computer, user);
}

std::wstring DefaultPath()
{
    std::wstring path;
    if (AccessLastWrittenLocation(LastWritten::PasswordResetFile, path, KEY_READ) && !path.empty())
    {
        return path;
    }
    std::ignore = CHelper::GetRemovableDriveDefault(path); // without such a drive it names a folder
    return path + DefaultFileName();
}
} // namespace

CBUKResetPwdPage::CBUKResetPwdPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::ResetFile,
                    {IDD_RESET_FILE, IDS_RESET_FILE_TITLE, IDS_RESET_FILE_SUBTITLE, IDH_RESET_FILE})
{
}

void CBUKResetPwdPage::InitPage(bool first)
{
    constexpr DWORD kEnforced = 1;
    if (!first)
    {
        return;
    }

    SetControlText(IDC_RESET_INTRO, IDS_RESET_INTRO);
    SetControlText(IDC_RESET_ADVICE, IDS_RESET_ADVICE);
    SendMessageW(Item(IDC_RESET_PATH), EM_LIMITTEXT, MAX_PATH, 0);
    SetItemText(IDC_RESET_PATH, DefaultPath());

    SetChecked(IDC_RESET_WANTED, true);
    if (Data().GetPolicyNumber(Policy::EnforceEnablingOfPasswordReset) == kEnforced)
    {
        EnableDlgItem(IDC_RESET_WANTED, false);
    }
    else if (IsResetRun())
    {
        ShowItem(IDC_RESET_WANTED, false);
    }
}

bool CBUKResetPwdPage::OnCommand(int id, UINT code)
{
    if (code == BN_CLICKED && id == IDC_RESET_WANTED)
    {
        EnableFileControls(IsChecked(id));
        return true;
    }
    if (code == BN_CLICKED && id == IDC_RESET_BROWSE)
    {
        OnBrowse();
        return true;
    }
    return CCustPropPage::OnCommand(id, code);
}

void CBUKResetPwdPage::EnableFileControls(bool enable)
{
    for (const int id : {IDC_RESET_PATH_LABEL, IDC_RESET_PATH, IDC_RESET_BROWSE})
    {
        EnableDlgItem(id, enable);
    }
    if (!enable)
    {
        m_acceptedPath.clear();
        SetItemText(IDC_RESET_PATH, L"");
    }
}

void CBUKResetPwdPage::OnBrowse()
{
    // A picked path is checked on Next like a typed one, and that check asks about overwriting.
    const FileDialogOptions options{.title = LoadText(IDS_RESET_DIALOG_TITLE),
                                    .defaultName = DefaultFileName(),
                                    .filter = CHelper::BuildFilterString(LoadText(IDS_RESET_FILE_KIND), kFileType),
                                    .defaultExtension = kFileType,
                                    .promptToOverwrite = false};
    if (std::wstring path = GetItemText(IDC_RESET_PATH); CHelper::ShowFileDialog(path, this, options))
    {
        SetItemText(IDC_RESET_PATH, path);
    }
}

bool CBUKResetPwdPage::ValidateResetPath()
{
    std::wstring path = GetItemText(IDC_RESET_PATH);
    if (!path.empty() && EqualsIgnoringCase(path, m_acceptedPath))
    {
        return true;
    }
    if (!CBUKResetPwdFileHelper().ValidateFilePath(path, this, {}, Format(L".%s", kFileType)))
    {
        return false;
    }
    m_acceptedPath = path;
    SetItemText(IDC_RESET_PATH, path);
    return true;
}

NextResult CBUKResetPwdPage::OnNext()
{
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }

    const bool wanted = IsChecked(IDC_RESET_WANTED);
    if (IsResetRun())
    {
        Sheet().EnablePages({WizardPageId::VerifyPassword, WizardPageId::ConfirmUserKey}, wanted);
    }
    if (wanted && !ValidateResetPath())
    {
        FocusItem(IDC_RESET_PATH);
        return NextResult::Stay;
    }
    Data().SetPasswordResetEnabled(wanted);
    Data().SetPasswordResetPath(m_acceptedPath);
    return NextResult::GoOn;
}
