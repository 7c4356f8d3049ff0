#include "pages/FinishPage.h"

#include "base/Commands.h"
#include "base/RegistryKey.h"
#include "base/SystemCalls.h"
#include "resource/Finish.h"
#include "resource/UserKey.h"
#include "toolkit/Edit.h"

#include <algorithm>

namespace
{
bool IsRestartDue()
{
    DWORD due = 0;
    CRegistryKey(HKEY_LOCAL_MACHINE, kVolatileDataKey).QueryDWORDValue(L"Reboot", due);
    return due != 0;
}

// The run stopped before its first page, on calls that failed with nothing of their own to say: no refusal, and no
// code that the platform's texts explain.
bool StoppedAtStart(const CData& data)
{
    const auto isBare = [](const CHvError& error) {
        return error.GetErrorCode() != S_OK && error.GetContextText().empty() && !error.IsTpmFacility() &&
               !error.IsTssFacility();
    };
    return data.CopyPageSequence().size() == 1 && data.HasErrors() && std::ranges::all_of(data.GetErrors(), isBare);
}

// A removal that was committed lasts unless the provider says that the user has a key, which a rollback that failed
// half-way may have kept; one that could be neither committed nor rolled back, only where it says that the user has
// none.
bool HasLostOldKey(CData& data)
{
    if (!data.HasRemovedOldKey() && !data.MayHaveRemovedOldKey())
    {
        return false;
    }
    DWORD state = 0;
    if (!data.GetPlatformProperty(PlatformProperty::UserState, state, true))
    {
        return data.HasRemovedOldKey();
    }
    return state != UserState::Initialized;
}
} // namespace

CFinishPage::CFinishPage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::Finish, {.dialog = IDD_FINISH, .helpTopic = IDH_CONFIRM, .exterior = true})
{
}

void CFinishPage::InitPage(bool first)
{
    constexpr int kHeadingPoints = 8;
    if (first)
    {
        SetControlFont(IDC_FINISH_TITLE, kTitlePoints, kTitleFace);
        SetControlFont(IDC_FINISH_HEADING, kHeadingPoints, kTitleFace);
    }
    else
    {
        ShowSummary(Summarize(GetOutcome()));
    }
}

RunOutcome CFinishPage::GetOutcome() const
{
    CData& data = Data();
    RunOutcome outcome;
    outcome.initializedUser = data.IsInitializingUser();
    outcome.enabledPasswordReset = data.IsPasswordResetEnabled();
    outcome.wroteBackupToken = data.IsBackupAuthTokenRun();
    outcome.synchronized = data.IsSyncSecret();
    outcome.changedAuthentication = data.HasChangedAuthentication();
    outcome.keyCommitted = data.IsUserKeyCommitted();
    outcome.removedOldKey = !outcome.keyCommitted && HasLostOldKey(data);
    outcome.synchronizationFailed = data.HasSynchronizationFailed();
    outcome.failedPageStep = StoppedAtStart(data) ? IDS_START_NOT_READ : data.GetFailedPageStep();
    outcome.recordWritten = data.HasWrittenRecord();
    outcome.recordGivenUp = data.HasGivenUpRecord();

    outcome.selected = data.GetSelectedFeatures();
    outcome.folderFailed = data.HasEFSFailed();
    outcome.folderSkipped = data.IsEFSFolderSkipped();
    outcome.emailFailed = data.HasEmailFailed();
    outcome.driveFailed = data.HasPSDFailed();
    outcome.driveComponentFailed = data.HasPSDComponentFailed();
    outcome.driveMade = data.IsPSDMadeDespiteFailure();
    outcome.driveText =
        outcome.driveComponentFailed ? data.GetPSDControl().GetFailureText() : data.GetPSDControl().GetString();

    outcome.deviceModuleMissing = data.IsDeviceModuleMissing();
    outcome.deviceFailed = data.HasDeviceFailed();
    outcome.deviceText = data.FormatDeviceText();
    outcome.drivesNotMoved = data.GetPSDsNotMoved();
    outcome.notDone = outcome.selected.Without(data.GetFeaturesDone());
    outcome.leftBehind = data.GetLeftBehind();

    // Last, because asking for the rest can queue errors too.
    outcome.errors = data.FormatErrorList(false);
    return outcome;
}

void CFinishPage::ShowSummary(const FinishSummary& summary) const
{
    using enum FinishSummary::Kind;
    if (summary.kind != Success)
    {
        SetControlText(IDC_FINISH_TITLE, summary.kind == Failure ? IDS_FINISH_FAILED_TITLE : IDS_FINISH_PARTLY_TITLE);
    }
    ShowItem(IDC_FINISH_HEADING, summary.kind != Failure);
    SetControlText(IDC_FINISH_SUMMARY, summary.text, COLOR_WINDOW);
    if (summary.linkLength != 0)
    {
        MarkRichEditLink(Item(IDC_FINISH_SUMMARY), summary.linkStart, summary.linkLength);
    }
}

Handled CFinishPage::OnNotify(NMHDR& notification)
{
    if (notification.code != EN_LINK)
    {
        return {};
    }
    if (reinterpret_cast<const ENLINK&>(notification).msg == WM_LBUTTONDOWN)
    {
        Sheet().ShowHelp(IDH_USING_THE_FEATURES);
    }
    return 0;
}

bool CFinishPage::OnWizardFinish()
{
    if (IsRestartDue())
    {
        OfferRestart();
    }
    return true;
}

void CFinishPage::OfferRestart() const
{
    if (ShowMessage(LoadText(IDS_RESTART_QUESTION), SeverityInformation, MB_YESNO) != IDYES)
    {
        return;
    }
    if (!EnableShutdownPrivilege())
    {
        ShowMessage(LoadText(IDS_RESTART_FAILED), SeverityWarning);
    }
    else if (!System().exitWindows(EWX_REBOOT))
    {
        ShowMessage(LoadText(IDS_RESTART_FAILED), SeverityError);
    }
}
