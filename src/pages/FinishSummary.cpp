#include "pages/FinishSummary.h"

#include "base/CustString.h"
#include "resource/Finish.h"

#include <algorithm>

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
        m_failed.Set(EnhancedAuth, outcome.deviceModuleMissing);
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
        // The reason of the folder or of e-mail is what is queued. The work stops at either, so only one fails so.
        const std::wstring text = m_failed.Has(EncryptedFolder) ? FolderFailure() + m_outcome.errors
                                  : m_failed.Has(SecureEmail)
                                      ? FeatureFailure(IDS_DONE_SECURE_EMAIL) + m_outcome.errors
                                      : m_outcome.errors + If(HasFailureBlock(), Line() + FailureHeading());
        // Whoever took the failure to mean that nothing has changed would be left with a secret that opens nothing.
        const std::wstring kept = If(m_outcome.keyCommitted, KeyWork()) +
                                  If(m_outcome.changedAuthentication, Line(IDS_AUTHENTICATION_KEPT) + Line());
        // What was kept beside the failure comes first, as on a page that tells of a success.
        const std::wstring setUp = If(CountSucceeded() > 0, Features());
        std::wstring report = Append(kept + setUp, text + DriveFailure() + DeviceFailure());
        report = Append(Append(report, NotSetUp()), LeftBehind());
        return {FinishSummary::Kind::Failure, Append(report, DrivesNotMoved())};
    }

    [[nodiscard]] FinishSummary Success() const
    {
        // Each line was loaded with its placeholders replaced; the names of devices and drives are shown as they are.
        std::wstring report = Append(Achievements() + Features() + FailureBlock(), NotSetUp());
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
        return If(CountSucceeded() > 0, Line(CountSucceeded() == 1 ? IDS_FEATURE_CONFIGURED : several)) +
               If(Succeeded(SecureEmail), Line(IDS_DONE_SECURE_EMAIL)) +
               If(Succeeded(OwnCertificate), Line(IDS_DONE_OWN_CERTIFICATE)) +
               (skippedFolder ? Line(IDS_DONE_FOLDER_SKIPPED)
                              : If(Succeeded(EncryptedFolder), Line(IDS_DONE_ENCRYPTED_FOLDER))) +
               If(Succeeded(EnhancedAuth) && !m_outcome.deviceText.empty(), Line(m_outcome.deviceText)) +
               If(Succeeded(SecureDrive), Line(DriveLine()));
    }

    // The component's own words, also where it made the drive and then failed: they say what is left to do.
    [[nodiscard]] std::wstring DriveLine() const
    {
        return m_outcome.driveMade ? FormatText(IDS_DONE_SECURE_DRIVE_WITH_NOTE, m_outcome.driveText)
                                   : m_outcome.driveText;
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
        if (!m_failed.Has(SecureDrive))
        {
            return {};
        }
        // The component's own words, or why it was never tried. A failure of the wizard's own is among the errors.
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

    [[nodiscard]] std::wstring DeviceFailure() const
    {
        return If(m_failed.Has(EnhancedAuth),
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
