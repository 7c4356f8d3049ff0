// What the finish page says, as a function of what happened.
#pragma once

#include "platform/wizard/WizardTypes.h"
#include "toolkit/Win32.h"

#include <string>
#include <vector>

struct RunOutcome
{
    std::wstring errors; // the queued errors' texts
    bool initializedUser = false;
    bool enabledPasswordReset = false;
    bool wroteBackupToken = false; // the run is for that, whether or not it came to write the card
    bool synchronized = false;
    bool changedAuthentication = false;
    bool keyCommitted = false;  // the new key, and the reset file with it, before anything that failed
    bool removedOldKey = false; // to make way for the new key, whether or not that came to be
    bool synchronizationFailed = false;
    UINT failedPageStep = 0;    // the text of a page's step that the run could not get past, where no work failed
    bool recordWritten = false; // a device was given its record, though what followed may have failed
    bool recordGivenUp = false; // a full device gave up one of the user's older records to make room

    FeatureSet selected;
    bool folderFailed = false;
    bool folderSkipped = false;
    bool emailFailed = false;
    bool driveFailed = false;          // as the wizard found
    bool driveComponentFailed = false; // as the component says
    bool driveMade = false;            // though the component says that its operation failed
    std::wstring driveText;
    bool deviceModuleMissing = false;
    bool deviceFailed = false; // the device's own step failed
    std::wstring deviceText;
    std::vector<std::wstring> drivesNotMoved; // that were to follow the new certificate
    FeatureSet notDone;                       // chosen and not set up: never tried, or undone because of a failure
    std::vector<std::wstring> leftBehind;     // what could not be undone, each as a line of its own
};

struct FinishSummary
{
    enum class Kind
    {
        Success,
        PartialSuccess,
        Failure,
    };

    Kind kind;
    std::wstring text;
    // The help link, in the characters of a rich edit, which counts a line break as one.
    size_t linkStart = 0;
    size_t linkLength = 0;
};

[[nodiscard]] FinishSummary Summarize(const RunOutcome& outcome);
