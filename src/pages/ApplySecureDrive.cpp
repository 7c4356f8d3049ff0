// The steps that make a secure drive, and that bring the existing ones over to a new certificate.
#include "pages/ConfirmFeaturePage.h"

#include "pages/PsdUIThread.h"
#include "platform/components/PSDHelper.h"
#include "resource/Features.h"
#include "resource/Finish.h"

#include <algorithm>
#include <tuple>

namespace
{
bool IsCloseRequest(const MSG& message)
{
    constexpr WPARAM kCommandBits = 0xFFF0;
    return message.message == WM_CLOSE ||
           (message.message == WM_SYSCOMMAND && (message.wParam & kCommandBits) == SC_CLOSE);
}

std::wstring WithReason(const std::wstring& what, HRESULT reason)
{
    return what + kLineBreak + LoadText(IDS_FAILURE_REASON) + CHvError(reason, ErrorSourceProvider).GetErrorText();
}

// The drives that the provider lists now and did not list before. Where either list is missing, it cannot say.
std::optional<std::vector<std::wstring>> FindNewDrives(CData& data,
                                                       const std::optional<std::vector<std::wstring>>& before)
{
    std::optional<std::vector<std::wstring>> after = data.ReadPSDNames();
    if (!before || !after)
    {
        return std::nullopt;
    }
    std::erase_if(*after, [&](const std::wstring& name) { return std::ranges::find(*before, name) != before->end(); });
    return after;
}
} // namespace

// The operation's news may come in any loop of this thread: a message box's, or the one that COM runs while it waits.
LRESULT CConfirmFeaturePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CPsdUIThread::IsNews(message) && m_driveThread)
    {
        m_driveThread->TakeNews(static_cast<HRESULT>(wParam));
        return 0;
    }
    return CWorkPage::WindowProc(message, wParam, lParam);
}

// The outcome is the component's error flag, and the other features are set up whatever it is. A failure may come
// after the drive was made, and such a drive is there all the same: it is done, and needs its certificate.
bool CConfirmFeaturePage::CreateSecureDrive()
{
    // With the flag set, the user has just read that the drive cannot be made, and no certificate is ready for it.
    CPSDControl& component = Data().GetPSDControl();
    if (!IsChosen(WizardFeature::SecureDrive) || component.HasError())
    {
        return true;
    }

    const std::optional<std::vector<std::wstring>> drivesBefore = Data().ReadPSDNames();
    if (!m_drivesBeforeOwn)
    {
        m_drivesBeforeOwn = drivesBefore;
    }
    HRESULT news = S_OK;
    try
    {
        component.PassPasswordToCSP(Data().GetCommittedPassword());
        news = RunDriveOperation();
    }
    catch (...)
    {
        // So that a rollback names a drive that is there, or may be.
        NoteOwnDrives(FindNewDrives(Data(), drivesBefore), false);
        Data().SetPSDFailed(!m_driveMade);
        TakePasswordBack();
        throw;
    }
    TakePasswordBack();
    NoteOwnDrives(FindNewDrives(Data(), drivesBefore), !component.HasError() && SUCCEEDED(news));
    if (FAILED(news) && !m_driveMade)
    {
        Data().SetPSDFailed(true);
        Data().AddError({news, ErrorSourceProvider});
    }
    MarkDoneIf(m_driveMade, WizardFeature::SecureDrive);
    return true;
}

// A drive that succeeded is made, whether or not the provider's lists can say which it is. Those that they name are
// noted at once as left, until the work is committed: a run ended meanwhile leaves them to the next one.
void CConfirmFeaturePage::NoteOwnDrives(const std::optional<std::vector<std::wstring>>& made, bool succeeded)
{
    m_ownDrives = made.value_or(std::vector<std::wstring>());
    m_driveMade = succeeded || !m_ownDrives.empty();
    m_driveMaybeMade = !succeeded && !made;
    if (!succeeded)
    {
        Data().SetPSDMadeDespiteFailure(m_driveMade);
    }
    if (!m_ownDrives.empty())
    {
        CData::NotePSDsLeft(WithOwnDrives(m_drivesLeft));
        CData::NotePSDsToMove(WithOwnDrives(m_drivesBehind));
    }
}

std::set<std::wstring> CConfirmFeaturePage::WithOwnDrives(std::set<std::wstring> drives) const
{
    drives.insert(m_ownDrives.begin(), m_ownDrives.end());
    return drives;
}

// They are the user's drives from now on, which a later try hands the certificate with those behind it.
void CConfirmFeaturePage::KeepOwnDrivesAsLeft()
{
    m_drivesLeft = WithOwnDrives(m_drivesLeft);
    m_drivesBehind = WithOwnDrives(m_drivesBehind);
    if (m_drivesBeforeOwn)
    {
        m_drivesBeforeOwn->insert(m_drivesBeforeOwn->end(), m_ownDrives.begin(), m_ownDrives.end());
    }
    m_ownDrives.clear();
    CData::NotePSDsLeft(m_drivesLeft);
    CData::NotePSDsToMove(m_drivesBehind);
}

// This thread's windows stay alive meanwhile. A request to quit or to close is passed on afterwards. Answers the
// operation's failure, if it sent any news of one.
HRESULT CConfirmFeaturePage::RunDriveOperation()
{
    CPSDControl& component = Data().GetPSDControl();
    CPsdUIThread thread(Handle(), component);
    if (!thread.CreateThread())
    {
        // Nothing has run: the drive fails as one that its component did not make.
        const HRESULT reason = LastErrorResult();
        component.SetString({});
        component.SetError(FAILED(reason) ? reason : E_FAIL);
        return S_OK;
    }

    m_driveThread = &thread;
    const ScopeExit forget([this] { m_driveThread = nullptr; });
    std::optional<MSG> closeRequest;
    thread.PumpUntilEnded([&](const MSG& message) {
        // The process may be ended before the operation is. Should this fail, the take-back after it tries again.
        if (message.message == WM_QUIT || message.message == WM_QUERYENDSESSION || IsCloseRequest(message))
        {
            std::ignore = ResultOf([&] { component.PassPasswordToCSP({}); });
        }
        closeRequest = IsCloseRequest(message) ? message : closeRequest;
        return IsCloseRequest(message);
    });

    if (closeRequest)
    {
        PostMessageW(closeRequest->hwnd, closeRequest->message, closeRequest->wParam, closeRequest->lParam);
    }
    return thread.GetNews().value_or(S_OK);
}

// With the password, the cryptographic provider opens the user's key for anyone who asks it.
void CConfirmFeaturePage::TakePasswordBack() const
{
    if (const HRESULT result = ResultOf([this] { Data().GetPSDControl().PassPasswordToCSP({}); }); FAILED(result))
    {
        ShowMessage(WithReason(LoadText(IDS_PASSWORD_NOT_TAKEN_BACK), result), SeverityWarning);
    }
}

bool CConfirmFeaturePage::UpdateExistingDrives()
{
    // A queued error could take back the certificate that the drives would then need. The drive that this run made has
    // it from the start, and is left as its component left it.
    const std::vector<std::wstring> drives = Data().HasErrors() ? std::vector<std::wstring>() : GetDrivesNotMoved();
    m_drivesRefused = !drives.empty() && !CPSDHelper(Data()).CheckExistingItems(Handle(), m_drivesBeforeOwn);
    if (m_drivesRefused)
    {
        return false;
    }
    for (const std::wstring& drive : drives)
    {
        // Told at once: a queued error could take back the certificate that the drives before this one now need.
        if (HRESULT result = E_FAIL; !Data().SetPSDPassword(drive, &result, false))
        {
            std::wstring what = LoadText(IDS_FEATURE_FAILED) + kLineBreak + LoadText(IDS_FAILED_SECURE_DRIVE) + L' ';
            what += drive;
            ShowMessage(WithReason(what, result), SeverityWarning);
            continue;
        }
        m_driveMove.done.insert(drive);
    }
    return true;
}

std::vector<std::wstring> CConfirmFeaturePage::GetDrivesNotMoved() const
{
    std::vector<std::wstring> drives =
        m_driveMove.isDue || !m_drivesBehind.empty() ? GetDrivesFollowingCertificate() : std::vector<std::wstring>();
    std::erase_if(drives, [this](const std::wstring& drive) {
        const bool isOwn =
            m_drivesBeforeOwn && std::ranges::find(*m_drivesBeforeOwn, drive) == m_drivesBeforeOwn->end();
        return isOwn || m_driveMove.done.contains(drive) || (!m_driveMove.isDue && !m_drivesBehind.contains(drive));
    });
    return drives;
}

// A drive that is no longer listed, or no longer follows the certificate, drops out of the notes, as does one that was
// moved over. The drives that the committed work made are the user's, and have their certificate.
void CConfirmFeaturePage::NoteDrivesBehind(const std::vector<std::wstring>& notMoved)
{
    m_drivesBehind = {notMoved.begin(), notMoved.end()};
    std::erase_if(m_drivesLeft, [this](const std::wstring& drive) { return !m_drivesBehind.contains(drive); });
    m_ownDrives.clear();
    CData::NotePSDsToMove(m_drivesBehind);
    CData::NotePSDsLeft(m_drivesLeft);
}
