/*
 * Tells the user what is about to happen to the user key and does it on Next, within a provider
 * transaction. OnNext calls CreateUserKey directly, or through CreateWithResetFile, which wraps it
 * in a rollback of the file. CreateUserKey makes the key through InitializeUser if the user is
 * being initialized, writes the reset file if one is wanted, and then commits. On failure it
 * undoes the key, the transaction and the new record, in that order. m_keyCreated carries from
 * InitializeUser to UndoNewKey whether there is a key to delete.
 */
#include "pages/ConfirmBUKPage.h"

#include "platform/components/PSDHelper.h"
#include "platform/files/FileRollback.h"
#include "platform/files/LastWritten.h"
#include "resource/Files.h"
#include "resource/Finish.h"
#include "resource/ResetFile.h"
#include "resource/UserKey.h"

#include <algorithm>
#include <tuple>

CConfirmBUKPage::CConfirmBUKPage(const PageContext& context)
    : CWorkPage(context, WizardPageId::ConfirmUserKey,
                {IDD_CONFIRM, IDS_CONFIRM_KEY_TITLE, IDS_CONFIRM_SUBTITLE, IDH_CONFIRM})
{
}

void CConfirmBUKPage::InitPage(bool first)
{
    // The summary depends on choices that may have changed, so it is rebuilt on each later call,
    // while the fixed texts below are set once.
    if (!first)
    {
        ShowSummary();
        return;
    }

    SetControlText(IDC_CONFIRM_INTRO, IDS_CONFIRM_KEY_INTRO);
    SetControlText(IDC_CONFIRM_BUSY, IDS_CONFIRM_KEY_BUSY);
    if (!Data().IsInitializingUser() && Data().IsPasswordResetEnabled())
    {
        SetHeaderTitle(LoadText(IDS_RESET_FILE_TITLE));
    }
    else
    {
        SetHeaderSubtitle(LoadText(IDS_CONFIRM_KEY_SUBTITLE));
        ShowNotice();
    }
}

void CConfirmBUKPage::ShowNotice()
{
    // Only a forced initialization removes the old key, so drives are mentioned only then, and
    // only if their state is above NotConfigured. The other notice is shown either way.
    const bool losesDrives =
        Data().IsForceInit() && Data().FreshProperty(PlatformProperty::SecureDriveState) > FeatureState::NotConfigured;
    const std::wstring warning = losesDrives ? LoadText(IDS_SECURE_DRIVES_NOTICE) + kLineBreak : L"";
    SetControlText(IDC_CONFIRM_NOTICE, warning + LoadText(IDS_NO_WAY_BACK_NOTICE));
    ShowItem(IDC_CONFIRM_NOTICE, true);
    ShowItem(IDC_CONFIRM_NOTICE_ICON, true);
}

void CConfirmBUKPage::ShowSummary()
{
    // A password reset takes precedence over the device line. For example, initializing with a
    // smart card and no reset gives the key line followed by the smart card line.
    std::wstring summary = Data().IsInitializingUser() ? LoadText(IDS_WILL_CREATE_KEY) + kLineBreak : L"";
    if (Data().IsPasswordResetEnabled())
    {
        summary += LoadText(IDS_WILL_ENABLE_RESET);
    }
    else if (const DeviceType device = Data().GetSelectedDeviceType(); device != DeviceType::None)
    {
        summary += LoadText(device == DeviceType::SmartCard ? IDS_WILL_USE_SMART_CARD : IDS_WILL_USE_DEVICE);
    }
    SetControlText(IDC_CONFIRM_SUMMARY, summary);
    SetControlText(IDC_CONFIRM_PROBLEMS, L"");
    SetControlText(IDC_CONFIRM_PROBLEMS_HEADING, L"");
}

NextResult CConfirmBUKPage::OnNext()
{
    // With an error queued the work could only be rolled back, and an old key would be gone by then.
    if (Data().HasErrors())
    {
        return GoToLastPage();
    }

    const auto busy = SetBusy(IDC_CONFIRM_BUSY);
    if (!(Data().IsPasswordResetEnabled() ? CreateWithResetFile() : CreateUserKey()))
    {
        // Without a queued error the user stays on the page and can press Next again.
        return Data().HasErrors() ? GoToLastPage() : NextResult::Stay;
    }
    return Data().IsInitializingUser() && !HasMoreToOffer() ? GoToLastPage() : NextResult::GoOn;
}

bool CConfirmBUKPage::HasMoreToOffer()
{
    // If the allowed features cannot be read, nothing is offered and the wizard goes to its last
    // page.
    FeatureSet allowed;
    return Data().GetAllowedFeatures(allowed) && HasFeatureToOffer(allowed, Data().GetInstalledFeatures());
}

// A file from a transaction that was rolled back is void, so it is taken back and not remembered.
bool CConfirmBUKPage::CreateWithResetFile()
{
    std::wstring path = Data().GetPasswordResetPath();
    CFileRollback file;
    // This must come before CreateUserKey, which writes the file, so that a failure here ends the
    // try before any key is touched.
    if (FAILED(file.Begin(path)))
    {
        ShowMessage(FormatText(IDS_CANNOT_MAKE_FILE, path), SeverityWarning);
        return false;
    }
    if (!CreateUserKey())
    {
        UndoResetFile(file, path);
        return false;
    }
    // The file is kept only now that the transaction has been committed.
    file.Commit();
    std::ignore = AccessLastWrittenLocation(LastWritten::PasswordResetFile, path, KEY_WRITE); // only a convenience
    return true;
}

// What stays of the file is named on the finish page.
void CConfirmBUKPage::UndoResetFile(CFileRollback& file, const std::wstring& path) const
{
    switch (file.Undo())
    {
    case CFileRollback::Left::Nothing:
        break;
    case CFileRollback::Left::NewFile:
        Data().AddLeftBehind(FormatText(IDS_LEFT_RESET_FILE, path));
        break;
    case CFileRollback::Left::OldInCopy:
        Data().AddLeftBehind(FormatText(IDS_LEFT_RESET_FILE_NOT_PUT_BACK, path, file.GetCopy()));
        break;
    case CFileRollback::Left::Copy:
        Data().AddLeftBehind(FormatText(IDS_LEFT_RESET_FILE_COPY, path, file.GetCopy()));
        break;
    }
}

bool CConfirmBUKPage::CreateUserKey()
{
    CMgtPrvTransaction transaction(Data());
    if (!BeginOrTell(transaction, TransactionKind::UserSetup))
    {
        return false;
    }

    // The page can be tried again, and a value left from an earlier try would make UndoNewKey
    // delete a key that this try did not make.
    m_keyCreated = false;
    const bool worked = RunGuarded([this] {
        return (!Data().IsInitializingUser() || InitializeUser()) &&
               (!Data().IsPasswordResetEnabled() || Data().CreatePasswordResetFile());
    });
    // An error queued by a step that still answered true also prevents the commit.
    if (worked && !Data().HasErrors() && transaction.Commit())
    {
        Data().SettleNewRecord();
        Data().SetUserKeyCommitted();
        return true;
    }
    // Both results are stored first, so that a failed deletion does not skip the rollback.
    // RemoveNewRecord is told true only if both succeeded.
    const bool keyUndone = UndoNewKey();
    const bool rolledBack = transaction.Rollback(false);
    RemoveNewRecord(keyUndone && rolledBack);
    return false;
}

bool CConfirmBUKPage::InitializeUser()
{
    using namespace InitializationProgress;
    if (!ReportProgress({Started}) || (Data().IsForceInit() && !CPSDHelper(Data()).CheckExistingItems(Handle())))
    {
        return false;
    }
    const bool hasDevice = Data().GetSelectedDeviceType() != DeviceType::None;
    // Room and record are settled before the old key is removed, so a failure here leaves that key
    // in place.
    if (hasDevice && !(ConfirmRoomOnDevice() && PrepareNewRecord()))
    {
        return false;
    }
    if ((Data().IsForceInit() && !RemoveOldKey()) || (hasDevice && !WriteNewRecord()))
    {
        return false;
    }
    // Remembered before the later steps, so that a failure in StoreSelectedDevice, for instance,
    // still gets the key deleted.
    m_keyCreated = Data().CreateUserKey();
    return m_keyCreated && ReportProgress({KeyCreated, KeyRegistered, KeyReady}) && Data().StoreSelectedDevice() &&
           ReportProgress({Complete});
}

// The provider may still hold the old key, so this runs in a transaction of its own, on a connection of its own: the
// removal is committed before the new key is made, whatever becomes of the page's transaction.
bool CConfirmBUKPage::RemoveOldKey()
{
    CMgtPrvTransaction removal(Data(), CMgtPrvTransaction::Connection::Own);
    const bool deleted =
        !Data().HasErrors() && BeginOrTell(removal, TransactionKind::KeyRemoval) && removal.DeleteUserKey();
    if (deleted && removal.Commit())
    {
        Data().SetRemovedOldKey();
        return true;
    }
    // A rollback that fails half-way may keep the removal.
    if (deleted && !removal.Rollback(true))
    {
        Data().SetMayHaveRemovedOldKey();
    }
    return false;
}

bool CConfirmBUKPage::ReportProgress(std::initializer_list<DWORD> stages)
{
    // Stops at the first stage that cannot be written: if KeyRegistered fails, KeyReady is not
    // attempted.
    return std::ranges::all_of(
        stages, [this](DWORD stage) { return Data().SetProviderValue(ProviderValue::InitializationProgress, stage); });
}

bool CConfirmBUKPage::UndoNewKey()
{
    if (!m_keyCreated)
    {
        return true;
    }
    // Their failures are queued, and the rollback follows whatever they answer.
    const bool deleted = Data().DeleteUserKey();
    // Sets the progress back to its first stage; a failure here does not change the answer, which
    // is about the key alone.
    std::ignore = ReportProgress({InitializationProgress::Started});
    return deleted;
}
