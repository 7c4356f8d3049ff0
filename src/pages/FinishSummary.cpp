#include "pages/FinishSummary.h"

#include "base/CustString.h"
#include "resource/Finish.h"

#include <algorithm>
#include <optional>

namespace
{
using enum WizardFeature;

std::wstring Line(const std::wstring& text = {})
{
    return text + kLineBreak;
}

std::wstring Line(UINT textId)
{
    return Line(LoadText(textId));
}

std::wstring If(bool condition, const std::wstring& text)
{
    return condition ? text : L"";
}

// With one blank line between the two where there is text already.
std::wstring Append(const std::wstring& text, const std::wstring& block)
{
    const bool isParted = text.empty() || text.ends_with(Line() + Line());
    return text + If(!block.empty(), If(!isParted, Line()) + block);
}

class Writer
{
public:
    explicit Writer(const RunOutcome& outcome) : m_outcome(outcome)
    {
        // A drive that is there is not failed, whatever its component says: it is set up, or not set up either.
        m_failed.Set(SecureDrive, (outcome.driveFailed || outcome.driveComponentFailed) && !outcome.driveMade);
        m_failed.Set(EnhancedAuth, outcome.deviceModuleMissing || outcome.deviceFailed);
        m_failed.Set(EncryptedFolder, outcome.folderFailed);
        m_failed.Set(OwnCertificate, outcome.folderFailed);
        m_failed.Set(SecureEmail, outcome.emailFailed);
        m_failed = m_failed & outcome.selected;
        m_notDone = (outcome.notDone & outcome.selected).Without(m_failed);
    }

    [[nodiscard]] bool IsFailure() const
    {
        return !m_outcome.errors.empty() ||
               (m_outcome.driveComponentFailed && !m_outcome.driveMade && CountSucceeded() == 0);
    }

    [[nodiscard]] FinishSummary Failure() const
    {
        // The queued errors are the reason of the step or of the feature that failed. The work stops at the first
        // failure, so only one fails so.
        const std::optional<UINT> step = FailedStep();
        const std::optional<UINT> feature = FeatureFailedByErrors();
        const std::wstring reason = LoadText(IDS_FAILURE_REASON) + m_outcome.errors;
        const std::wstring text = step      ? Line(*step) + reason
                                  : feature ? FeatureFailure(*feature) + m_outcome.errors
                                            : m_outcome.errors + If(HasFailureBlock(), Line() + FailureHeading());
        // Whoever took the failure to mean that nothing has changed would be left with a secret that opens nothing.
        // A device that is listed as set up says so already.
        const bool listsDevice = Listed(EnhancedAuth) && !m_outcome.deviceText.empty();
        const std::wstring kept =
            If(m_outcome.keyCommitted, KeyWork()) +
            If(m_outcome.changedAuthentication && !listsDevice, Line(IDS_AUTHENTICATION_KEPT) + Line());
        // What was kept beside the failure comes first, as on a page that tells of a success.
        const std::wstring setUp = If(CountSucceeded() > 0, Features()) + DriveNotReady();
        std::wstring report = Append(kept + setUp, text + DriveFailure() + DeviceFailure());
        report = Append(report, If(m_outcome.recordGivenUp, Line(IDS_RECORD_GIVEN_UP)));
        report = Append(Append(report, NotSetUp()), LeftBehind());
        report = Append(report, DrivesNotMoved());
        // The old key's removal was committed on its own: the user has no key now.
        const std::wstring noKey = If(m_outcome.removedOldKey, Line(IDS_OLD_KEY_REMOVED)) + Line(IDS_RUN_AGAIN_FOR_KEY);
        report = Append(report, If(step == IDS_SYNCHRONIZATION_FAILED, Line(IDS_RUN_AGAIN_TO_SYNCHRONIZE)));
        report = Append(report, If(IsFeatureChoiceStep(step), Line(IDS_RUN_AGAIN_FOR_FEATURES)));
        report = Append(report, If(step == IDS_START_NOT_READ, Line(IDS_RUN_AGAIN_LATER)));
        return {FinishSummary::Kind::Failure, Append(report, If(step == IDS_KEY_NOT_CREATED, noKey))};
    }

    [[nodiscard]] FinishSummary Success() const
    {
        // Each line was loaded with its placeholders replaced; the names of devices and drives are shown as they are.
        std::wstring report = Append(Achievements() + Features() + DriveNotReady() + FailureBlock(), NotSetUp());
        report = Append(Append(report, LeftBehind()), DrivesNotMoved());
        // The achievements leave a blank line after each, and the blocks after them do not.
        report += If(!report.ends_with(Line() + Line()), Line()) + Line(IDS_FINISH_CLOSING);
        const std::wstring link = LoadText(IDS_FINISH_LINK);
        const bool partly = m_failed.Count() > 0 || m_notDone.Count() > 0 || !m_outcome.drivesNotMoved.empty() ||
                            !m_outcome.leftBehind.empty() || m_outcome.driveMade;
        return {partly ? FinishSummary::Kind::PartialSuccess : FinishSummary::Kind::Success,
                report + link + Line(IDS_FINISH_AFTER_LINK), report.size() - std::ranges::count(report, L'\r'),
                link.size()};
    }

private:
    [[nodiscard]] int CountSucceeded() const
    {
        return m_outcome.selected.Count() - m_failed.Count() - m_notDone.Count();
    }
    [[nodiscard]] bool Succeeded(WizardFeature feature) const
    {
        return m_outcome.selected.Has(feature) && !m_failed.Has(feature) && !m_notDone.Has(feature);
    }
    // Among what has been applied. A drive that is there though its component failed is not ready yet, and is told
    // apart with what the user has to do about it.
    [[nodiscard]] bool Listed(WizardFeature feature) const
    {
        return Succeeded(feature) && !(feature == SecureDrive && m_outcome.driveMade);
    }
    [[nodiscard]] int CountListed() const
    {
        return CountSucceeded() - (Succeeded(SecureDrive) && !Listed(SecureDrive));
    }

    // The step of the run that is no feature, where it failed and the errors tell why: the key, the reset file on its
    // own, the backup card, the synchronization of the device, or else the step of a page that could not go on.
    [[nodiscard]] std::optional<UINT> FailedStep() const
    {
        if (m_outcome.wroteBackupToken)
        {
            return m_outcome.recordWritten ? IDS_BACKUP_WRITTEN_THEN_FAILED : IDS_BACKUP_NOT_WRITTEN;
        }
        if (m_outcome.errors.empty())
        {
            return std::nullopt;
        }
        if (m_outcome.synchronizationFailed)
        {
            return IDS_SYNCHRONIZATION_FAILED;
        }
        if (!m_outcome.keyCommitted && (m_outcome.initializedUser || m_outcome.enabledPasswordReset))
        {
            return m_outcome.initializedUser ? IDS_KEY_NOT_CREATED : IDS_RESET_NOT_SAVED;
        }
        return m_outcome.failedPageStep != 0 ? std::optional<UINT>(m_outcome.failedPageStep) : std::nullopt;
    }

    // The feature page could not go on: it did nothing, and the user can choose again in another run.
    [[nodiscard]] static bool IsFeatureChoiceStep(std::optional<UINT> step)
    {
        const UINT id = step.value_or(0);
        return id == IDS_FEATURES_NOT_READ || id == IDS_CHOICES_NOT_PREPARED;
    }

    // The feature whose failure the queued errors tell, if they tell of one.
    [[nodiscard]] std::optional<UINT> FeatureFailedByErrors() const
    {
        if (m_failed.Has(EncryptedFolder))
        {
            return IDS_DONE_ENCRYPTED_FOLDER;
        }
        if (m_failed.Has(SecureEmail))
        {
            return IDS_DONE_SECURE_EMAIL;
        }
        if (m_failed.Has(EnhancedAuth) && m_outcome.deviceFailed)
        {
            return IDS_FAILED_DEVICE;
        }
        return DriveFailedOnOwnCall() ? std::optional<UINT>(IDS_FAILED_SECURE_DRIVE) : std::nullopt;
    }

    // A call of the wizard's own failed for the drive, such as handing the password to the cryptographic provider.
    [[nodiscard]] bool DriveFailedOnOwnCall() const
    {
        return m_failed.Has(SecureDrive) && !m_outcome.driveComponentFailed && !DriveLacksCertificate() &&
               !m_outcome.errors.empty();
    }

    // Also beside a failure, once it has been committed: a user who took the failure to mean that there is no key
    // yet would make another in its place.
    [[nodiscard]] std::wstring KeyWork() const
    {
        return If(m_outcome.initializedUser, Line(IDS_KEY_CREATED) + Line()) +
               If(m_outcome.enabledPasswordReset, Line(IDS_RESET_ENABLED) + Line());
    }

    [[nodiscard]] std::wstring Achievements() const
    {
        const bool onlySynchronized = m_outcome.synchronized && !m_outcome.selected.Has(EnhancedAuth);
        return KeyWork() + If(m_outcome.wroteBackupToken, Line(IDS_BACKUP_TOKEN_WRITTEN) + Line()) +
               If(onlySynchronized,
                  Line(IDS_FEATURES_CONFIGURED) + Line(FormatText(IDS_DEVICE_LINE, LoadText(IDS_DEVICE_SYNCHRONIZED))));
    }

    [[nodiscard]] std::wstring Features() const
    {
        if (m_outcome.selected.Count() == 0)
        {
            return {};
        }
        const UINT several = m_outcome.initializedUser ? IDS_FEATURES_SET_UP : IDS_FEATURES_CONFIGURED;
        const bool skippedFolder =
            m_outcome.folderSkipped && !m_outcome.folderFailed && !m_notDone.Has(EncryptedFolder);
        return If(CountListed() > 0, Line(CountListed() == 1 ? IDS_FEATURE_CONFIGURED : several)) +
               If(Listed(SecureEmail), Line(IDS_DONE_SECURE_EMAIL)) +
               If(Listed(OwnCertificate), Line(IDS_DONE_OWN_CERTIFICATE)) +
               (skippedFolder ? Line(IDS_DONE_FOLDER_SKIPPED)
                              : If(Listed(EncryptedFolder), Line(IDS_DONE_ENCRYPTED_FOLDER))) +
               If(Listed(EnhancedAuth) && !m_outcome.deviceText.empty(), Line(m_outcome.deviceText)) +
               If(Listed(SecureDrive), Line(m_outcome.driveText));
    }

    // The component made the drive and then failed: its own words say what went wrong.
    [[nodiscard]] std::wstring DriveNotReady() const
    {
        const std::wstring drive = FormatText(IDS_DONE_SECURE_DRIVE_WITH_NOTE, m_outcome.driveText);
        return If(Succeeded(SecureDrive) && !Listed(SecureDrive),
                  Line() + Line(IDS_DRIVE_NOT_READY) + Line(drive) + Line(IDS_DRIVE_NOT_LOADED_ADVICE));
    }

    [[nodiscard]] bool HasFailureBlock() const { return m_failed.HasAny({EncryptedFolder, EnhancedAuth, SecureDrive}); }

    [[nodiscard]] std::wstring FailureBlock() const
    {
        const std::wstring heading = m_failed.Has(EncryptedFolder) ? FolderFailure() : FailureHeading();
        return If(HasFailureBlock(), Line() + heading + DriveFailure() + DeviceFailure());
    }

    [[nodiscard]] std::wstring FailureHeading() const
    {
        return Line(m_failed.Count() == 1 ? IDS_FEATURE_FAILED : IDS_FEATURES_FAILED);
    }

    [[nodiscard]] std::wstring FolderFailure() const { return FeatureFailure(IDS_DONE_ENCRYPTED_FOLDER); }

    [[nodiscard]] std::wstring FeatureFailure(UINT featureTextId) const
    {
        return FailureHeading() + Line(featureTextId) + LoadText(IDS_FAILURE_REASON);
    }

    [[nodiscard]] std::wstring DriveFailure() const
    {
        if (!m_failed.Has(SecureDrive) || DriveFailedOnOwnCall())
        {
            return {};
        }
        // The component's own words, or why it was never tried.
        const std::wstring reason = m_outcome.driveComponentFailed ? m_outcome.driveText
                                    : DriveLacksCertificate()      ? LoadText(IDS_DRIVE_NEEDS_CERTIFICATE)
                                                                   : L"";
        return Line(IDS_FAILED_SECURE_DRIVE) + If(!reason.empty(), LoadText(IDS_FAILURE_REASON) + Line(reason));
    }

    // It was never tried, because the certificate that it needs failed with the folder. That is told with the folder.
    [[nodiscard]] bool DriveLacksCertificate() const
    {
        return m_failed.Has(SecureDrive) && !m_outcome.driveComponentFailed && m_failed.Has(EncryptedFolder);
    }

    // Work that went well, and was undone with the rest, or never came to be tried.
    [[nodiscard]] std::wstring NotSetUp() const
    {
        const std::pair<WizardFeature, UINT> lines[] = {
            {SecureEmail, IDS_DONE_SECURE_EMAIL},         {OwnCertificate, IDS_DONE_OWN_CERTIFICATE},
            {EncryptedFolder, IDS_DONE_ENCRYPTED_FOLDER}, {EnhancedAuth, IDS_FAILED_DEVICE},
            {SecureDrive, IDS_FAILED_SECURE_DRIVE},
        };
        std::wstring text;
        for (const auto& [feature, line] : lines)
        {
            text += If(m_notDone.Has(feature), Line(line));
        }
        return If(!text.empty(), Line(IDS_FEATURES_NOT_SET_UP) + text);
    }

    [[nodiscard]] std::wstring LeftBehind() const
    {
        std::wstring lines;
        for (const std::wstring& what : m_outcome.leftBehind)
        {
            lines += Line(what);
        }
        return If(!lines.empty(), Line(IDS_LEFT_BEHIND) + lines);
    }

    // The confirmation page promised that they would follow the certificate.
    [[nodiscard]] std::wstring DrivesNotMoved() const
    {
        std::wstring lines;
        for (const std::wstring& drive : m_outcome.drivesNotMoved)
        {
            lines += Line(LoadText(IDS_FAILED_SECURE_DRIVE) + L' ' + drive);
        }
        return If(!lines.empty(), Line(IDS_DRIVES_NOT_MOVED) + lines);
    }

    // The device's own failure is among the errors.
    [[nodiscard]] std::wstring DeviceFailure() const
    {
        return If(m_failed.Has(EnhancedAuth) && m_outcome.deviceModuleMissing,
                  Line(IDS_FAILED_DEVICE) + LoadText(IDS_FAILURE_REASON) + Line(IDS_DEVICE_MODULE_MISSING));
    }

    const RunOutcome& m_outcome;
    FeatureSet m_failed;
    FeatureSet m_notDone;
};
} // namespace

FinishSummary Summarize(const RunOutcome& outcome)
{
    const Writer writer(outcome);
    return writer.IsFailure() ? writer.Failure() : writer.Success();
}
