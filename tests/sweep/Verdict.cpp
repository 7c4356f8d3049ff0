#include "tests/sweep/Stories.h"

#include "resource/Common.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/UserKey.h"
#include "standins/common/Certificates.h"
#include "standins/common/Devices.h"
#include "standins/common/Drives.h"
#include "standins/common/Mail.h"
#include "tests/support/Installation.h"

#include <algorithm>

namespace
{
// Whether what a line of the finish page says is so.
bool IsTrue(UINT claim, const Story& story, const Change& change)
{
    const Values choices = story.scenario.Section(L"choices");
    const Values& state = change.after;
    switch (claim)
    {
    case IDS_KEY_CREATED:
        return change.Touches(ProviderKey::KeyVerifier) &&
               IsKeySecret(state, story.scenario.Secret(story.secrets.back()));
    case IDS_RESET_ENABLED:
        return change.Touches(ProviderKey::ResetVerifier) && IsValidResetFile(choices.Text(L"reset-file"));
    case IDS_DONE_SECURE_EMAIL:
        return !ReadMailSettings(state).empty();
    case IDS_DONE_ENCRYPTED_FOLDER:
        return static_cast<bool>(CertificateFor(state, CertUsage::FileEncryption));
    case IDS_DEVICE_LINE:
        return change.Touches(ProviderKey::KeyVerifier) &&
               (choices.Text(L"device") == L"password" ? IsKeySecret(state, story.scenario.Secret(L"password"))
                                                       : IsUsersDeviceAtHand(state));
    case IDS_FAILED_SECURE_DRIVE: // the component's line for a drive that it has made begins with the same words
        return ListDrives(state).size() > ListDrives(change.before).size();
    case IDS_SECURE_DRIVES_NOTICE: // the drives that follow the certificate still open after it has changed
        return change.before.Text(ProviderKey::CertificateFor(CertUsage::Current)) ==
                   state.Text(ProviderKey::CertificateFor(CertUsage::Current)) ||
               std::ranges::all_of(ListDrives(change.before), [&](const std::wstring& letter) {
                   return HasDriveMark(state, letter, DriveMark::Foreign) ||
                          HasDriveMark(state, letter, DriveMark::TakenOver);
               });
    case IDS_BACKUP_TOKEN_WRITTEN: // on a card that was blank
        return IsUsersDeviceAtHand(state);
    case IDS_DEVICE_SYNCHRONIZED:
        return IsUsersDeviceAtHand(state) &&
               state.Number(ProviderKey::Value(ProviderValue::PendingChange)) == PendingChange::None;
    default:
        throw std::logic_error("a goal has no proof");
    }
}

// A feature's line also stands below the heading of the failures, or of the drives that were not moved, where it claims
// nothing.
bool Claims(const RunReport& run, UINT claim)
{
    const auto upTo = [](const std::wstring& text, const std::wstring& end) { return text.substr(0, text.find(end)); };
    std::wstring done = run.summary;
    for (const UINT heading : {IDS_FEATURE_FAILED, IDS_FEATURES_FAILED, IDS_DRIVES_NOT_MOVED})
    {
        done = upTo(done, LoadText(heading));
    }
    return Contains(done, upTo(LoadText(claim), L"%s"));
}

// The messages that tell of something, less those that the run without a fault shows too.
Texts Warnings(const RunReport& run, const RunReport& usual)
{
    Texts warnings = run.messages;
    for (const Texts* shown : {&usual.messages, &run.questions})
    {
        for (const std::wstring& message : *shown)
        {
            if (const auto found = std::ranges::find(warnings, message); found != warnings.end())
            {
                warnings.erase(found);
            }
        }
    }
    return warnings;
}

// A user who gives up before the page that carries the work out knows that it has not been done.
bool GaveUpBeforeWork(const RunReport& run)
{
    using enum WizardPageId;
    const bool askedForWork = std::ranges::any_of(run.pages, [](WizardPageId page) {
        return page == ConfirmUserKey || page == WriteAdditional || page == ConfirmFeatures;
    });
    const bool gaveUp = std::ranges::any_of(
        run.questions, [](const std::wstring& question) { return Contains(question, LoadText(IDS_CANCEL_QUESTION)); });
    return run.title.empty() && gaveUp && !askedForWork;
}

bool IsFailed(const std::wstring& call)
{
    return Contains(call, L" -> ");
}

bool HasFailed(std::initializer_list<std::wstring_view> calls)
{
    return std::ranges::any_of(Calls(calls), IsFailed);
}

Texts JudgeKey(const Story& story, const Change& change)
{
    if (!change.after.contains(ProviderKey::KeyVerifier))
    {
        return story.mayEndWithoutKey ? Texts{} : Texts{L"the key is gone"};
    }
    const auto opens = [&](const std::wstring& name) { return IsKeySecret(change.after, story.scenario.Secret(name)); };
    return std::ranges::any_of(story.secrets, opens) ? Texts{} : Texts{L"no secret opens the key"};
}

// What cannot be ended or taken back, because that very call fails, is not held against the wizard, as long as the
// user has been told of a password that the cryptographic provider still holds.
Texts JudgeLeftovers(const RunReport& run)
{
    Texts complaints = Calls({L"Leaked"});
    const bool toldOfPassword = std::ranges::any_of(run.messages, [](const std::wstring& message) {
        return Contains(message, LoadText(IDS_PASSWORD_NOT_TAKEN_BACK));
    });
    if (HasFailed({L"Csp.ClearPin"}) && toldOfPassword)
    {
        std::erase_if(complaints, [](const std::wstring& leak) { return Contains(leak, L"password"); });
    }
    // A thread that waits for news of a device is let go by the run's End, or else by a Stop after it. A run for which
    // these fail stays alive in that thread.
    const Texts endings = Calls({L"Device.End", L"Device.Stop"});
    const auto isFailedEnd = [](const std::wstring& call) { return call.starts_with(L"Device.End") && IsFailed(call); };
    const auto firstFailedEnd = std::ranges::find_if(endings, isFailedEnd);
    const auto failedEnds = std::ranges::count_if(firstFailedEnd, endings.end(), isFailedEnd);
    if (std::all_of(firstFailedEnd, endings.end(), IsFailed))
    {
        std::erase_if(complaints, [&](const std::wstring& leak) {
            const bool ofDevice = Contains(leak, L"standin-smartcard.dll") || Contains(leak, L"standin-biometric.dll");
            return ofDevice && _wtoi(leak.substr(std::wstring_view(L"Leaked ").size()).c_str()) <= failedEnds;
        });
    }
    const auto succeeded = [](const Texts& calls) { return std::ranges::count_if(calls, std::not_fn(IsFailed)); };
    if (succeeded(Calls({L"Root.Begin"})) != succeeded(Calls({L"Root.Commit", L"Root.Rollback"})) &&
        !HasFailed({L"Root.Rollback"}))
    {
        complaints.push_back(L"a transaction is still open");
    }
    return complaints;
}
} // namespace

bool Change::Touches(const std::wstring& prefix) const
{
    const auto part = [&](Values values) {
        std::erase_if(values, [&](const auto& value) { return !value.first.starts_with(prefix); });
        return values;
    };
    return part(before) != part(after);
}

Texts Judge(const Story& story, const RunReport& run, const RunReport& usual, const Change& change)
{
    Texts complaints = JudgeKey(story, change);
    std::ranges::copy(JudgeLeftovers(run), std::back_inserter(complaints));

    // An exception's code has the error severity and no facility; abort() ends with 3.
    constexpr DWORD kFacilityAndSeverity = 0xFFFF0000;
    constexpr DWORD kException = 0xC0000000;
    constexpr DWORD kAborted = 3;
    if ((run.exitCode & kFacilityAndSeverity) == kException || run.exitCode == kAborted)
    {
        complaints.push_back(Format(L"crashed with 0x%08X", run.exitCode));
    }

    const bool wasTold =
        (!run.title.empty() && !run.Succeeded()) || !Warnings(run, usual).empty() || GaveUpBeforeWork(run);
    for (const UINT goal : story.goals)
    {
        if (IsTrue(goal, story, change))
        {
            continue;
        }
        if (Claims(run, goal))
        {
            complaints.push_back(L"falsely claims: " + LoadText(goal));
        }
        else if (!wasTold)
        {
            complaints.push_back(L"not done, and nothing told: " + LoadText(goal));
        }
    }
    return complaints;
}

Texts JudgeRecovery(const Story& story, const Change& change)
{
    Texts complaints = JudgeKey(story, change);
    // A user who was making a key tries the same again.
    WizardDriver wizard(story.mayEndWithoutKey ? story.switches : L"");
    wizard.ExpectPage(WizardPageId::Start);
    return complaints;
}
