#include "pages/FinishSummary.h"
#include "resource/Common.h"
#include "resource/Finish.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/Installation.h"

#include <set>

using Finish = InstalledTest;

TEST_F(Finish, ClaimsOnlyWhatSucceeded)
{
    using enum WizardFeature;
    using enum FinishSummary::Kind;
    const struct
    {
        void (*happen)(RunOutcome&);
        FinishSummary::Kind kind;
        std::vector<UINT> says;
        std::vector<UINT> saysNot;
    } cases[] = {
        // clang-format off
        {[](RunOutcome& o) { o.enabledPasswordReset = true; }, Success, {IDS_RESET_ENABLED}, {IDS_KEY_CREATED}},
        {[](RunOutcome& o) { o.initializedUser = true; o.selected = {SecureEmail, EncryptedFolder}; },
         Success, {IDS_KEY_CREATED, IDS_FEATURES_SET_UP, IDS_DONE_SECURE_EMAIL, IDS_DONE_ENCRYPTED_FOLDER}, {}},
        {[](RunOutcome& o) { o.initializedUser = true; o.errors = L"Broken"; }, Failure, {}, {IDS_KEY_CREATED, IDS_FEATURES_FAILED}},
        // The key was kept, and a feature after it failed.
        {[](RunOutcome& o) { o.initializedUser = o.enabledPasswordReset = o.keyCommitted = true; o.selected = {SecureEmail};
                             o.emailFailed = true; o.errors = L"x"; },
         Failure, {IDS_KEY_CREATED, IDS_RESET_ENABLED, IDS_FEATURE_FAILED, IDS_DONE_SECURE_EMAIL}, {IDS_FEATURE_CONFIGURED}},
        {[](RunOutcome& o) { o.selected = {SecureDrive}; o.driveComponentFailed = true; },
         Failure, {IDS_FEATURE_FAILED, IDS_FAILED_SECURE_DRIVE}, {IDS_FINISH_CLOSING}},
        {[](RunOutcome& o) { o.selected = {SecureDrive, SecureEmail}; o.driveComponentFailed = true; },
         PartialSuccess, {IDS_FEATURE_CONFIGURED, IDS_DONE_SECURE_EMAIL, IDS_FEATURE_FAILED}, {}},
        {[](RunOutcome& o) { o.selected = {EncryptedFolder, EnhancedAuth}; o.folderFailed = o.deviceModuleMissing = true; o.errors = L"x"; },
         Failure, {IDS_FEATURES_FAILED, IDS_DEVICE_MODULE_MISSING}, {}},
        {[](RunOutcome& o) { o.selected = {OwnCertificate}; o.folderFailed = true; }, PartialSuccess, {}, {IDS_DONE_OWN_CERTIFICATE}},
        // What was kept beside a failure is told with it.
        {[](RunOutcome& o) { o.selected = {SecureEmail, EncryptedFolder}; o.emailFailed = true; o.errors = L"x"; },
         Failure, {IDS_FEATURE_CONFIGURED, IDS_DONE_ENCRYPTED_FOLDER, IDS_FEATURE_FAILED, IDS_DONE_SECURE_EMAIL, IDS_FAILURE_REASON},
         {IDS_FEATURES_NOT_SET_UP}},
        {[](RunOutcome& o) { o.selected = {SecureEmail, OwnCertificate}; o.emailFailed = true; o.errors = L"x"; o.notDone = {OwnCertificate}; },
         Failure, {IDS_FEATURE_FAILED, IDS_FEATURES_NOT_SET_UP, IDS_DONE_OWN_CERTIFICATE}, {IDS_FEATURE_CONFIGURED}},
        {[](RunOutcome& o) { o.selected = {EnhancedAuth, SecureDrive}; o.errors = L"x"; o.notDone = {EnhancedAuth, SecureDrive};
                             o.leftBehind = {LoadText(IDS_LEFT_UNNAMED_SECURE_DRIVE)}; },
         Failure, {IDS_FEATURES_NOT_SET_UP, IDS_FAILED_DEVICE, IDS_LEFT_BEHIND, IDS_LEFT_UNNAMED_SECURE_DRIVE}, {IDS_FEATURE_CONFIGURED}},
        // The drive was never tried, for want of the certificate that failed with the folder.
        {[](RunOutcome& o) { o.selected = {EncryptedFolder, SecureDrive}; o.folderFailed = o.driveFailed = true; o.errors = L"x"; },
         Failure, {IDS_FEATURES_FAILED, IDS_DONE_ENCRYPTED_FOLDER, IDS_FAILED_SECURE_DRIVE, IDS_DRIVE_NEEDS_CERTIFICATE}, {}},
        // It failed on a call of the wizard's own, whose reason is queued.
        {[](RunOutcome& o) { o.selected = {SecureDrive, SecureEmail}; o.driveFailed = true; o.notDone = {SecureEmail}; o.errors = L"x"; },
         Failure, {IDS_FEATURE_FAILED, IDS_FAILED_SECURE_DRIVE, IDS_FEATURES_NOT_SET_UP, IDS_DONE_SECURE_EMAIL}, {IDS_FEATURE_CONFIGURED}},
        {[](RunOutcome& o) { o.selected = {OwnCertificate, SecureDrive}; o.notDone = {SecureDrive}; },
         PartialSuccess, {IDS_DONE_OWN_CERTIFICATE, IDS_FEATURES_NOT_SET_UP, IDS_FAILED_SECURE_DRIVE}, {}},
        {[](RunOutcome& o) { o.selected = {OwnCertificate}; o.drivesNotMoved = {L"P"}; },
         PartialSuccess, {IDS_DONE_OWN_CERTIFICATE, IDS_DRIVES_NOT_MOVED}, {}},
        {[](RunOutcome& o) { o.synchronized = true; o.drivesNotMoved = {L"P", L"Q"}; }, PartialSuccess, {IDS_DRIVES_NOT_MOVED}, {}},
        {[](RunOutcome& o) { o.selected = {SecureDrive}; o.drivesNotMoved = {L"P"}; o.errors = L"x"; },
         Failure, {IDS_DRIVES_NOT_MOVED}, {}},
        // clang-format on
    };
    for (const auto& [happen, kind, says, saysNot] : cases)
    {
        RunOutcome outcome;
        happen(outcome);
        const FinishSummary summary = Summarize(outcome);
        EXPECT_EQ(summary.kind, kind) << Narrow(summary.text);
        EXPECT_FALSE(Contains(summary.text, std::wstring(kLineBreak) + kLineBreak + kLineBreak))
            << "one blank line parts the blocks: " << Narrow(summary.text);
        for (const UINT id : says)
        {
            EXPECT_TRUE(Mentions(summary.text, LoadText(id)));
        }
        for (const UINT id : saysNot)
        {
            EXPECT_FALSE(Mentions(summary.text, LoadText(id)));
        }
    }
}

TEST_F(Finish, ShowsTheNamesOfDevicesAndDrivesAsTheyAre)
{
    using enum WizardFeature;
    for (const auto& [kind, text] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        RunOutcome outcome;
        outcome.selected = {EnhancedAuth, SecureDrive};
        outcome.deviceText = FormatText(IDS_DEVICE_LINE, text);
        outcome.driveText = text;
        const std::wstring summary = Summarize(outcome).text;
        EXPECT_TRUE(Contains(summary, outcome.deviceText + kLineBreak + text + kLineBreak));
    }
}

// What failed is named once, with its reason below it, and what is left of it is told.
TEST_F(Finish, NamesWhatFailedOnceWithItsReason)
{
    using enum WizardFeature;
    using enum FinishSummary::Kind;
    const auto lines = [](std::initializer_list<std::wstring> texts) {
        std::wstring text;
        for (const std::wstring& line : texts)
        {
            text += line + kLineBreak;
        }
        return text;
    };
    const std::wstring broke = L"Broke.";
    const std::wstring reason = LoadText(IDS_FAILURE_REASON) + broke;
    const std::wstring card = FormatText(IDS_DEVICE_LINE, L"Card");
    const struct
    {
        std::function<void(RunOutcome&)> happen;
        FinishSummary::Kind kind;
        std::vector<std::wstring> says;
        std::vector<std::wstring> saysNot;
    } cases[] = {
        {[](RunOutcome& o) { o.initializedUser = true; },
         Failure,
         {lines({LoadText(IDS_KEY_NOT_CREATED), reason}), LoadText(IDS_RUN_AGAIN_FOR_KEY)},
         {LoadText(IDS_KEY_CREATED)}},
        {[](RunOutcome& o) { o.enabledPasswordReset = true; },
         Failure,
         {lines({LoadText(IDS_RESET_NOT_SAVED), reason})},
         {LoadText(IDS_RESET_ENABLED), LoadText(IDS_RUN_AGAIN_FOR_KEY)}},
        {[](RunOutcome& o) { o.wroteBackupToken = o.recordGivenUp = true; },
         Failure,
         {lines({LoadText(IDS_BACKUP_NOT_WRITTEN), reason, L"", LoadText(IDS_RECORD_GIVEN_UP)})},
         {LoadText(IDS_BACKUP_TOKEN_WRITTEN)}},
        {[](RunOutcome& o) { o.wroteBackupToken = o.recordWritten = true; },
         Failure,
         {lines({LoadText(IDS_BACKUP_WRITTEN_THEN_FAILED), reason})},
         {LoadText(IDS_RECORD_GIVEN_UP), LoadText(IDS_BACKUP_NOT_WRITTEN)}},
        // A page that could not go on, after the key was kept; a failure of the key itself is told so.
        {[](RunOutcome& o) {
             o.initializedUser = o.keyCommitted = true;
             o.failedPageStep = IDS_FEATURES_NOT_READ;
         },
         Failure,
         {lines({LoadText(IDS_KEY_CREATED), L"", LoadText(IDS_FEATURES_NOT_READ), reason, L"",
                 LoadText(IDS_RUN_AGAIN_FOR_FEATURES)})},
         {LoadText(IDS_KEY_NOT_CREATED)}},
        {[](RunOutcome& o) {
             o.initializedUser = true;
             o.failedPageStep = IDS_FEATURES_NOT_READ;
         },
         Failure,
         {lines({LoadText(IDS_KEY_NOT_CREATED), reason})},
         {LoadText(IDS_FEATURES_NOT_READ), LoadText(IDS_RUN_AGAIN_FOR_FEATURES)}},
        {[](RunOutcome& o) {
             o.selected = o.notDone = {SecureEmail};
             o.failedPageStep = IDS_CHOICES_NOT_PREPARED;
         },
         Failure,
         {lines({LoadText(IDS_CHOICES_NOT_PREPARED), reason, L"", LoadText(IDS_FEATURES_NOT_SET_UP),
                 LoadText(IDS_DONE_SECURE_EMAIL), L"", LoadText(IDS_RUN_AGAIN_FOR_FEATURES)})},
         {}},
        // The device is what failed, not what went with the failure.
        {[](RunOutcome& o) {
             o.keyCommitted = true;
             o.selected = o.notDone = {EnhancedAuth, EncryptedFolder};
             o.deviceFailed = true;
         },
         Failure,
         {lines({LoadText(IDS_FEATURE_FAILED), LoadText(IDS_FAILED_DEVICE), reason, L"",
                 LoadText(IDS_FEATURES_NOT_SET_UP), LoadText(IDS_DONE_ENCRYPTED_FOLDER)})},
         {LoadText(IDS_DONE_ENCRYPTED_FOLDER) + kLineBreak + LoadText(IDS_FAILED_DEVICE)}},
        // A call of the wizard's own failed for the drive.
        {[](RunOutcome& o) {
             o.selected = {SecureDrive};
             o.driveFailed = true;
         },
         Failure,
         {lines({LoadText(IDS_FEATURE_FAILED), LoadText(IDS_FAILED_SECURE_DRIVE), reason})},
         {}},
        // A device that is listed as set up needs no other word.
        {[&](RunOutcome& o) {
             o.selected = {EnhancedAuth, SecureDrive};
             o.changedAuthentication = o.driveFailed = true;
             o.deviceText = card;
         },
         Failure,
         {lines({LoadText(IDS_FEATURE_CONFIGURED), card})},
         {LoadText(IDS_AUTHENTICATION_KEPT)}},
        {[](RunOutcome& o) {
             o.selected = {SecureDrive};
             o.changedAuthentication = o.driveFailed = true;
         },
         Failure,
         {LoadText(IDS_AUTHENTICATION_KEPT)},
         {}},
        // The drive is there, and not ready.
        {[](RunOutcome& o) {
             o.selected = {SecureDrive, SecureEmail};
             o.driveComponentFailed = o.driveMade = true;
             o.driveText = L"Not loaded.";
         },
         PartialSuccess,
         {lines({LoadText(IDS_FEATURE_CONFIGURED), LoadText(IDS_DONE_SECURE_EMAIL), L"", LoadText(IDS_DRIVE_NOT_READY),
                 FormatText(IDS_DONE_SECURE_DRIVE_WITH_NOTE, L"Not loaded."), LoadText(IDS_DRIVE_NOT_LOADED_ADVICE)})},
         {}},
    };
    for (const auto& [happen, kind, says, saysNot] : cases)
    {
        SCOPED_TRACE(Narrow(says.front()));
        RunOutcome outcome;
        outcome.errors = kind == Failure ? broke + kLineBreak : L"";
        happen(outcome);
        const FinishSummary summary = Summarize(outcome);
        EXPECT_EQ(summary.kind, kind) << Narrow(summary.text);
        for (const std::wstring& text : says)
        {
            EXPECT_TRUE(Contains(summary.text, text)) << Narrow(text) << " is not in " << Narrow(summary.text);
        }
        for (const std::wstring& text : saysNot)
        {
            EXPECT_FALSE(Contains(summary.text, text)) << Narrow(text) << " is in " << Narrow(summary.text);
        }
    }
}

// Two texts given the same number would show the one in the other's place.
TEST_F(Finish, HasATextOfItsOwnForEachThingThatItTells)
{
    // clang-format off
    const UINT ids[] = {
        IDS_RESTART_FAILED, IDS_RESTART_QUESTION, IDS_FINISH_PARTLY_TITLE, IDS_FINISH_CLOSING,
        IDS_FINISH_FAILED_TITLE, IDS_FINISH_LINK, IDS_FINISH_AFTER_LINK, IDS_KEY_CREATED, IDS_FEATURES_SET_UP,
        IDS_DONE_SECURE_EMAIL, IDS_DONE_ENCRYPTED_FOLDER, IDS_DONE_FOLDER_SKIPPED, IDS_RESET_ENABLED,
        IDS_BACKUP_TOKEN_WRITTEN, IDS_DEVICE_LINE, IDS_DONE_OWN_CERTIFICATE, IDS_FEATURES_CONFIGURED,
        IDS_FEATURE_CONFIGURED, IDS_DEVICE_SYNCHRONIZED, IDS_AUTHENTICATION_KEPT, IDS_DONE_SECURE_DRIVE_WITH_NOTE,
        IDS_BACKUP_WRITTEN_THEN_FAILED, IDS_FEATURE_FAILED, IDS_FAILED_SECURE_DRIVE, IDS_FEATURES_FAILED,
        IDS_FAILURE_REASON, IDS_FAILED_DEVICE, IDS_DEVICE_MODULE_MISSING, IDS_DRIVES_NOT_MOVED,
        IDS_FEATURES_NOT_SET_UP, IDS_DRIVE_NEEDS_CERTIFICATE, IDS_KEY_NOT_CREATED, IDS_RESET_NOT_SAVED,
        IDS_RUN_AGAIN_FOR_KEY, IDS_BACKUP_NOT_WRITTEN, IDS_RECORD_GIVEN_UP, IDS_DRIVE_NOT_READY,
        IDS_DRIVE_NOT_LOADED_ADVICE, IDS_OLD_KEY_REMOVED, IDS_SYNCHRONIZATION_FAILED, IDS_RUN_AGAIN_TO_SYNCHRONIZE, IDS_LEFT_BEHIND,
        IDS_LEFT_DEVICE_RECORD, IDS_LEFT_FOLDER, IDS_LEFT_SECURE_DRIVE, IDS_LEFT_SECURE_DRIVE_PERHAPS,
        IDS_LEFT_DEVICE_RECORD_KEPT, IDS_LEFT_UNNAMED_SECURE_DRIVE, IDS_CHANGES_NOT_SAVED, IDS_FEATURES_NOT_READ,
        IDS_CHOICES_NOT_PREPARED, IDS_RUN_AGAIN_FOR_FEATURES, IDS_START_NOT_READ, IDS_RUN_AGAIN_LATER,
        IDS_LEFT_RESET_FILE, IDS_LEFT_RESET_FILE_NOT_PUT_BACK, IDS_LEFT_RESET_FILE_COPY,
    };
    // clang-format on
    std::set<std::wstring> texts;
    for (const UINT id : ids)
    {
        EXPECT_TRUE(texts.insert(LoadText(id)).second) << id;
    }
}
