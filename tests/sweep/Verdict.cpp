#include "tests/sweep/Stories.h"

#include "base/RegistryKey.h"
#include "platform/files/EncryptedFolder.h"
#include "resource/Common.h"
#include "resource/Devices.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/UserKey.h"
#include "standins/common/Certificates.h"
#include "standins/common/Drives.h"
#include "standins/common/Mail.h"
#include "tests/support/Installation.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array kDevices{kSmartCard, kBiometric};

bool IsFailed(const std::wstring& call)
{
    return Contains(call, L" -> ");
}

bool HasFailed(std::initializer_list<std::wstring_view> calls)
{
    return std::ranges::any_of(Calls(calls), IsFailed);
}

// After a killed run, what the run after it has changed by itself.
Change OwnPart(const Change& change)
{
    return change.killed ? Change{*change.killed, change.after, change.usual, std::nullopt} : change;
}

std::vector<DeviceRecord> RecordsOf(const World& world, const Device& device)
{
    const auto found = world.records.find(device.name);
    return found != world.records.end() ? found->second : std::vector<DeviceRecord>();
}

// A certificate by its subject: a run makes certificates of its own, which two runs alike give the same subject.
std::wstring LabelOf(const Values& state, const std::wstring& thumbprint)
{
    const std::optional<StoredCertificate> certificate = FindCertificate(state, thumbprint);
    return certificate ? certificate->Label() : thumbprint;
}

std::wstring AssignedLabel(const Values& state, LONG usage)
{
    const std::optional<StoredCertificate> certificate = CertificateFor(state, usage);
    return certificate ? certificate->Label() : L"none";
}

Texts AddedDrives(const World& before, const World& after)
{
    Texts added = ListDrives(after.provider);
    std::erase_if(added,
                  [&](const std::wstring& letter) { return before.provider.contains(ProviderKey::Drive(letter)); });
    return added;
}

std::vector<DeviceRecord> AddedRecords(const World& before, const World& after, const Device& device)
{
    std::vector<DeviceRecord> added = RecordsOf(after, device);
    std::erase_if(added,
                  [&](const DeviceRecord& record) { return std::ranges::count(RecordsOf(before, device), record); });
    return added;
}

bool OpensKey(const Values& state, const DeviceRecord& record)
{
    return IsKeySecret(state, DeviceSecret{record}.Text());
}

// --- Each feature's share of the world, in words that two runs share when they leave the feature alike: their
// certificates, records and salts are their own.

// The settings, without their certificates: a fault in reading the certificates may have the user take a certificate
// other than the usual one, which is as good.
std::wstring MailPart(const World& world)
{
    std::wstring part;
    for (const MailSettings& settings : ReadMailSettings(world.provider))
    {
        part += Format(L"settings \"%s\" for %s, flags %d; ", settings.name, settings.address, settings.flags);
    }
    return part;
}

std::wstring FolderPart(const World& world)
{
    return Format(L"file encryption with %s, folder %s, shortcut %s",
                  AssignedLabel(world.provider, CertUsage::FileEncryption), world.hasFolder ? L"made" : L"none",
                  world.hasShortcut ? L"made" : L"none");
}

std::wstring DrivePart(const World& world)
{
    std::wstring part = L"drives";
    for (const std::wstring& letter : ListDrives(world.provider))
    {
        part += Format(L" %s: %s", letter, world.provider.List(ProviderKey::Drive(letter)).at(0));
    }
    return part;
}

std::wstring DevicePart(const Story& story, const World& world)
{
    const Values& state = world.provider;
    std::wstring part = L"key held by " + state.Text(ProviderKey::Device(DeviceProperty::UserDevice), L"no device");
    part += Format(L", change pending %d, opened by", state.Number(ProviderKey::Value(ProviderValue::PendingChange)));
    for (const std::wstring& name : story.secrets)
    {
        part += IsKeySecret(state, story.scenario.Secret(name)) ? L" " + name : L"";
    }
    // A record that opens nothing is judged by itself.
    for (const Device& device : kDevices)
    {
        part += Format(L"; %s: %d records open the key", device.name,
                       std::ranges::count_if(RecordsOf(world, device),
                                             [&](const DeviceRecord& record) { return OpensKey(state, record); }));
    }
    return part;
}

// Whether a feature's share is as it was before the run, or as the run without a fault leaves it.
template <typename Part>
Texts KeptOrUndone(const std::wstring& feature, const Change& change, Part part)
{
    const std::wstring after = part(change.after);
    if (after == part(change.before) || after == part(change.usual))
    {
        return {};
    }
    return {Format(L"%s is left half done: %s (before: %s; when all goes well: %s)", feature, after,
                   part(change.before), part(change.usual))};
}

// --- Whether each feature is whole

// Whether the user's device holds the record that protects the key, where a record does.
bool HoldsKeyRecord(const World& world)
{
    const Values& state = world.provider;
    const std::wstring recordId = state.Text(ProviderKey::Device(DeviceProperty::RecordId));
    const std::wstring holder = state.Text(ProviderKey::Device(DeviceProperty::UserDevice));
    return recordId.empty() || std::ranges::any_of(kDevices, [&](const Device& device) {
               return device.Id() == holder && std::ranges::any_of(RecordsOf(world, device), [&](const auto& record) {
                          return record.id == recordId && OpensKey(state, record);
                      });
           });
}

// The key opens with a secret of the story. A key that a device's record protects opens only with that record, which
// the user's device must hold: a passphrase that opens it is no use to one who has no device to go with it. A device
// that is elsewhere, or blank, before the run is the story's own.
Texts JudgeKey(const Story& story, const Change& change)
{
    const Values& state = change.after.provider;
    if (!state.contains(ProviderKey::KeyVerifier))
    {
        return story.mayEndWithoutKey ? Texts{} : Texts{L"the key is gone"};
    }
    const auto opens = [&](const std::wstring& name) { return IsKeySecret(state, story.scenario.Secret(name)); };
    if (std::ranges::none_of(story.secrets, opens))
    {
        return {L"no secret opens the key"};
    }
    const bool lackedBefore = !HoldsKeyRecord(change.before) && !change.Touches(ProviderKey::KeyVerifier) &&
                              !change.Touches(ProviderKey::Device(DeviceProperty::RecordId));
    return HoldsKeyRecord(change.after) || lackedBefore
               ? Texts{}
               : Texts{L"the key opens with a record that the user's device lacks"};
}

// Authentication is whole when the key and the devices' records are as before or as the story chose, and each
// record that the run wrote to a device opens the key: one that does not is left over.
// A user who chose to give up the key, and whose new one could not be made after the old one was removed, has none.
Texts JudgeDevice(const Story& story, const Change& change)
{
    const bool isGivenUp = story.mayEndWithoutKey && !change.after.provider.contains(ProviderKey::KeyVerifier);
    Texts complaints = isGivenUp ? Texts{} : KeptOrUndone(L"authentication", change, [&](const World& world) {
        return DevicePart(story, world);
    });
    for (const Device& device : kDevices)
    {
        for (const DeviceRecord& record : AddedRecords(change.before, change.after, device))
        {
            if (!OpensKey(change.after.provider, record))
            {
                complaints.push_back(Format(L"a new record on the %s does not open the key", device.name));
            }
        }
    }
    return complaints;
}

bool OpensKeyOn(const World& world, const Device& device)
{
    return std::ranges::any_of(RecordsOf(world, device),
                               [&](const DeviceRecord& record) { return OpensKey(world.provider, record); });
}

// Whether the user was asked to give up an entry of their own, to make room on a full device.
bool AskedToGiveUp(const RunReport& run)
{
    const std::wstring question = LoadText(IDS_DEVICE_FULL_QUESTION);
    return std::ranges::any_of(run.questions, [&](const std::wstring& asked) {
        return Contains(asked, question.substr(0, question.find(L'\n')));
    });
}

// Every record that was on a device before the run is there after it, whether it opens the key or not, and whoever's
// it is: only the user gives one up, one of their own to make room, or by leaving the device as the story chose. A
// device that opened the key, and opens it when all goes well, still opens it.
Texts JudgeRecordsKept(const RunReport& run, const RunReport& usual, const Change& change)
{
    Texts complaints;
    const std::wstring user = change.before.provider.Text(ProviderKey::Device(DeviceProperty::GroupId));
    const bool gaveUp = AskedToGiveUp(run) || (change.killed && AskedToGiveUp(usual));
    for (const Device& device : kDevices)
    {
        const auto isOn = [](const World& world, const Device& on, const DeviceRecord& record) {
            return std::ranges::count(RecordsOf(world, on), record.id, &DeviceRecord::id) != 0;
        };
        std::vector<DeviceRecord> lost = RecordsOf(change.before, device);
        std::erase_if(lost, [&](const DeviceRecord& record) {
            return isOn(change.after, device, record) || !isOn(change.usual, device, record);
        });
        std::vector<DeviceRecord> own = RecordsOf(change.before, device);
        std::erase_if(own, [&](const DeviceRecord& record) {
            return isOn(change.after, device, record) || record.group != user;
        });
        if (gaveUp && own.size() <= 1 &&
            std::ranges::all_of(lost, [&](const auto& record) { return std::ranges::count(own, record) != 0; }))
        {
            lost.clear();
        }
        for (const DeviceRecord& record : lost)
        {
            complaints.push_back(Format(L"the record %s that was on the %s is gone", record.id, device.name));
        }
        if (OpensKeyOn(change.before, device) && OpensKeyOn(change.usual, device) && !OpensKeyOn(change.after, device))
        {
            complaints.push_back(Format(L"the %s no longer opens the key", device.name));
        }
    }
    return complaints;
}

// Whether the key still opens with a secret of the story that opened it before the run, or with a device that opened
// it before or was chosen for it. A passphrase that opens only beside the new device is no use without it.
bool OpensAsBefore(const Story& story, const Change& change)
{
    const Values& before = change.before.provider;
    const Values& after = change.after.provider;
    return std::ranges::any_of(story.secrets,
                               [&](const std::wstring& name) {
                                   const std::wstring secret = story.scenario.Secret(name);
                                   return IsKeySecret(before, secret) && IsKeySecret(after, secret);
                               }) ||
           std::ranges::any_of(kDevices, [&](const Device& device) {
               return (OpensKeyOn(change.before, device) || OpensKeyOn(change.usual, device)) &&
                      OpensKeyOn(change.after, device);
           });
}

// Where a rollback failed half-way and kept what its transaction did, the wizard had put back the secret that opened
// the key before. A user who chose to give the key up, for a new one, may be left with either or none, which the
// judgement of the key holds to the story's secrets.
Texts JudgeKeptRollback(const Story& story, const Change& change, bool rollbackKept)
{
    return !rollbackKept || story.mayEndWithoutKey || !change.before.provider.contains(ProviderKey::KeyVerifier) ||
                   OpensAsBefore(story, change)
               ? Texts{}
               : Texts{L"after a rollback that kept its work, nothing opens the key as before"};
}

// After a killed run, every drive has the current certificate: it was there before, and the certificate has not
// changed or the drive has been handed the new one; or the killed run made it, with the certificate that the run
// without a fault leaves current.
Texts JudgeDrivesAfterKill(const Change& change)
{
    if (!change.killed)
    {
        return {};
    }
    const Values& before = change.before.provider;
    const Values& after = change.after.provider;
    const std::wstring current = ProviderKey::CertificateFor(CertUsage::Current);
    Texts complaints;
    for (const std::wstring& letter : ListDrives(change.killed->provider))
    {
        if (!after.contains(ProviderKey::Drive(letter)) || HasDriveMark(after, letter, DriveMark::Foreign) ||
            HasDriveMark(after, letter, DriveMark::TakenOver))
        {
            continue;
        }
        const bool withCurrent =
            before.contains(ProviderKey::Drive(letter))
                ? before.Text(current) == after.Text(current)
                : AssignedLabel(after, CertUsage::Current) == AssignedLabel(change.usual.provider, CertUsage::Current);
        if (!withCurrent)
        {
            complaints.push_back(Format(L"after a killed run, the drive %s has not got the current certificate (%s)",
                                        letter, AssignedLabel(after, CertUsage::Current)));
        }
    }
    return complaints;
}

// A drive is whole with its certificate: one that the run made goes with the certificate that the run without a fault
// leaves current, which has its key and has not expired. No run makes more drives than that one does.
Texts JudgeDrives(const Change& change)
{
    const Texts added = AddedDrives(change.before, change.after);
    if (added.empty())
    {
        return {};
    }
    Texts complaints;
    // A drive that a killed run left is like any other of the user's: no call of the platform tells it apart, or
    // removes it. So the run after it makes its own, and the one that is left must be whole as well.
    const size_t left = change.killed ? AddedDrives(change.before, *change.killed).size() : 0;
    if (const size_t usual = AddedDrives(change.before, change.usual).size() + left; added.size() > usual)
    {
        complaints.push_back(
            Format(L"%d drives were made, where the run without a fault makes %d", added.size(), usual));
    }
    const std::optional<StoredCertificate> certificate = CertificateFor(change.after.provider, CertUsage::Current);
    const bool opens = certificate && certificate->context &&
                       (certificate->State(CertFeature::Efs) == CertState::Valid ||
                        certificate->State(CertFeature::Efs) == CertState::Expiring);
    if (!opens || certificate->Label() != AssignedLabel(change.usual.provider, CertUsage::Current))
    {
        complaints.push_back(Format(L"the drive %s was made without its certificate (the current one is %s)",
                                    added.front(), AssignedLabel(change.after.provider, CertUsage::Current)));
    }
    return complaints;
}

// The encrypted folder is whole when it is as before or as the story chose, and a folder or shortcut that the run
// made has a certificate for file encryption beside it.
Texts JudgeFolder(const Change& change)
{
    Texts complaints = KeptOrUndone(L"the encrypted folder", change, FolderPart);
    const bool made = (change.after.hasFolder && !change.before.hasFolder) ||
                      (change.after.hasShortcut && !change.before.hasShortcut);
    if (made && !CertificateFor(change.after.provider, CertUsage::FileEncryption))
    {
        complaints.push_back(L"the encrypted folder was made without its certificate");
    }
    return complaints;
}

// Whether settings name a certificate that is not there, or not assigned to e-mail.
bool LacksCertificate(const World& world, const MailSettings& settings)
{
    const std::set<std::wstring> assigned = MailCertificates(world.provider, MailUsage::SignAndEncrypt);
    return std::ranges::any_of(std::array{settings.encrypt, settings.sign}, [&](const std::wstring& thumbprint) {
        return !thumbprint.empty() && (!assigned.contains(thumbprint) || !FindCertificate(world.provider, thumbprint));
    });
}

// E-mail is whole when its settings are as before or as the story chose, the settings name certificates that are
// assigned to e-mail, and each certificate that the run assigned to e-mail has settings that name it.
Texts JudgeEmail(const Change& change)
{
    Texts complaints = KeptOrUndone(L"e-mail", change, MailPart);
    const std::vector<MailSettings> before = ReadMailSettings(change.before.provider);
    const std::vector<MailSettings> after = ReadMailSettings(change.after.provider);
    for (const MailSettings& settings : after)
    {
        const bool lackedBefore =
            std::ranges::count(before, settings) != 0 && LacksCertificate(change.before, settings);
        if (LacksCertificate(change.after, settings) && !lackedBefore)
        {
            complaints.push_back(
                Format(L"the e-mail settings \"%s\" name a certificate that e-mail has not got", settings.name));
        }
    }
    // Published in the address list, too.
    for (const LONG usage : {MailUsage::SignAndEncrypt, MailUsage::Publish})
    {
        const std::set<std::wstring> assignedBefore = MailCertificates(change.before.provider, usage);
        for (const std::wstring& thumbprint : MailCertificates(change.after.provider, usage))
        {
            const auto names = [&](const MailSettings& settings) {
                return settings.encrypt == thumbprint || settings.sign == thumbprint;
            };
            if (!assignedBefore.contains(thumbprint) && std::ranges::none_of(after, names))
            {
                complaints.push_back(Format(L"e-mail has a new certificate that no settings use, for usage %d: %s",
                                            usage, LabelOf(change.after.provider, thumbprint)));
            }
        }
    }
    return complaints;
}

// --- The finish page

// A feature that the finish page names: the goal whose line claims it, the line that names it among the failures, and
// whether the run has changed what the feature is made of.
struct Feature
{
    UINT goal;
    UINT failure;
    std::function<bool(const Story&, const Change&)> isChanged;
    UINT leftOver = 0; // the line that names what the wizard could not undo of it
};

// Whether the run has changed that part of the world.
template <typename Part>
bool Differs(const Change& change, Part part)
{
    return part(change.after) != part(change.before);
}

const Feature* FindFeature(UINT goal)
{
    static const Feature kFeatures[] = {
        {IDS_DONE_SECURE_EMAIL, IDS_DONE_SECURE_EMAIL,
         [](const Story&, const Change& change) {
             return change.Touches(L"mail.settings.") || change.Touches(L"key.mail-certificate.");
         }},
        {IDS_DONE_ENCRYPTED_FOLDER, IDS_DONE_ENCRYPTED_FOLDER,
         [](const Story&, const Change& change) { return Differs(change, FolderPart); }, IDS_LEFT_FOLDER},
        {IDS_FAILED_SECURE_DRIVE, IDS_FAILED_SECURE_DRIVE,
         [](const Story&, const Change& change) { return Differs(change, DrivePart); }, IDS_LEFT_SECURE_DRIVE},
        {IDS_DEVICE_LINE, IDS_FAILED_DEVICE,
         [](const Story& story, const Change& change) {
             return Differs(change, [&](const World& world) { return DevicePart(story, world); });
         },
         IDS_LEFT_DEVICE_RECORD},
    };
    const auto found = std::ranges::find(kFeatures, goal, &Feature::goal);
    return found != std::end(kFeatures) ? found : nullptr;
}

// The finish page says that the old key is gone where this very run removed it and made none in its place, and only
// there.
Texts JudgeOldKey(const RunReport& run, const Change& own)
{
    const bool isGone = own.before.provider.contains(ProviderKey::KeyVerifier) &&
                        !own.after.provider.contains(ProviderKey::KeyVerifier);
    if (run.title.empty() || isGone == Contains(run.summary, LoadText(IDS_OLD_KEY_REMOVED)))
    {
        return {};
    }
    return {isGone ? L"the old key is gone, and the finish page does not say so"
                   : L"the finish page says that the old key is gone, and it is not"};
}

// Whether what a line of the finish page says is so.
bool IsTrue(UINT claim, const Story& story, const Change& change)
{
    const Values choices = story.scenario.Section(L"choices");
    const Values& state = change.after.provider;
    switch (claim)
    {
    case IDS_KEY_CREATED:
        return change.Touches(ProviderKey::KeyVerifier) &&
               IsKeySecret(state, story.scenario.Secret(story.secrets.back()));
    case IDS_RESET_ENABLED:
        return change.Touches(ProviderKey::ResetVerifier) && IsValidResetFile(choices.Text(L"reset-file"));
    case IDS_DONE_SECURE_EMAIL: // as the story chose, certificates and settings
        return MailPart(change.after) == MailPart(change.usual) && JudgeEmail(change).empty();
    case IDS_DONE_ENCRYPTED_FOLDER:
        return CertificateFor(state, CertUsage::FileEncryption) && FolderPart(change.after) == FolderPart(change.usual);
    case IDS_DEVICE_LINE:
        return change.Touches(ProviderKey::KeyVerifier) &&
               (choices.Text(L"device") == L"password" ? IsKeySecret(state, story.scenario.Secret(L"password"))
                                                       : IsUsersDeviceAtHand(state));
    case IDS_FAILED_SECURE_DRIVE: // the component's line for a drive that it has made begins with the same words
        return !AddedDrives(change.before, change.after).empty() && JudgeDrives(change).empty();
    case IDS_SECURE_DRIVES_NOTICE: // the drives that follow the certificate still open after it has changed
        return change.before.provider.Text(ProviderKey::CertificateFor(CertUsage::Current)) ==
                   state.Text(ProviderKey::CertificateFor(CertUsage::Current)) ||
               std::ranges::all_of(ListDrives(change.before.provider), [&](const std::wstring& letter) {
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

std::wstring LineStart(UINT line)
{
    const std::wstring text = LoadText(line);
    return text.substr(0, text.find(L"%s"));
}

// What the finish page says was done: a feature's line also stands below the heading of the failures, or of the drives
// that were not moved, where it claims nothing.
std::wstring DonePart(const RunReport& run)
{
    std::wstring done = run.summary;
    for (const UINT heading :
         {IDS_FEATURE_FAILED, IDS_FEATURES_FAILED, IDS_FEATURES_NOT_SET_UP, IDS_LEFT_BEHIND, IDS_DRIVES_NOT_MOVED})
    {
        done = done.substr(0, done.find(LoadText(heading)));
    }
    return done;
}

// Whether the finish page has that line among what the wizard could not undo.
bool NamesLeft(const RunReport& run, UINT line)
{
    const size_t heading = run.summary.find(LoadText(IDS_LEFT_BEHIND));
    return heading != std::wstring::npos && run.summary.find(LineStart(line), heading) != std::wstring::npos;
}

// Whether the finish page names this among what the wizard could not undo.
bool NamesLeftOver(const RunReport& run, UINT leftOver)
{
    // A drive that the wizard could not look for is named as one that may be there, and a record that the key may
    // still need as one that was kept.
    return NamesLeft(run, leftOver) ||
           (leftOver == IDS_LEFT_SECURE_DRIVE && NamesLeft(run, IDS_LEFT_SECURE_DRIVE_PERHAPS)) ||
           (leftOver == IDS_LEFT_DEVICE_RECORD && NamesLeft(run, IDS_LEFT_DEVICE_RECORD_KEPT));
}

bool LeftRecord(const Change& change)
{
    return std::ranges::any_of(
        kDevices, [&](const Device& device) { return !AddedRecords(change.before, change.after, device).empty(); });
}

// A record that opens the key is the device's own, such as one that an earlier commit of the run kept: it is not left.
bool LeftUnusedRecord(const Change& change)
{
    return std::ranges::any_of(kDevices, [&](const Device& device) {
        return std::ranges::any_of(AddedRecords(change.before, change.after, device), [&](const DeviceRecord& record) {
            return !OpensKey(change.after.provider, record);
        });
    });
}

bool LeftFolder(const Change& change)
{
    return (change.after.hasFolder && !change.before.hasFolder) ||
           (change.after.hasShortcut && !change.before.hasShortcut);
}

// Each line of what the wizard could not undo is true.
Texts JudgeLeftLines(const RunReport& run, const Change& change)
{
    Texts complaints;
    for (const auto& [line, isLeft] :
         {std::pair{IDS_LEFT_DEVICE_RECORD, LeftRecord(change)},
          std::pair{IDS_LEFT_DEVICE_RECORD_KEPT, LeftRecord(change)}, std::pair{IDS_LEFT_FOLDER, LeftFolder(change)},
          std::pair{IDS_LEFT_SECURE_DRIVE, !AddedDrives(change.before, change.after).empty()}})
    {
        if (NamesLeft(run, line) && !isLeft)
        {
            complaints.push_back(L"names as left behind what is not there: " + LineStart(line));
        }
    }
    return complaints;
}

// The part of a text that comes before the name put into it.
std::wstring BeforeName(UINT id)
{
    const std::wstring text = LoadText(id);
    return text.substr(0, text.find(L"%s"));
}

// A drive that a run made and did not keep is noted for the next run exactly where the finish page names it as left.
// A run after a killed one that left a drive so, and that goes well, names it on its confirmation of the features and
// hands it the certificate.
Texts JudgeDrivesLeft(const RunReport& run, const Change& change)
{
    Texts complaints;
    const std::wstring left = BeforeName(IDS_LEFT_SECURE_DRIVE);
    for (const std::wstring& letter : change.killed ? Texts() : AddedDrives(change.before, change.after))
    {
        const bool named = Contains(run.summary, left + letter);
        if (named != change.after.drivesLeft.contains(letter))
        {
            complaints.push_back(Format(named ? L"names the drive %s as left, and has not noted it for the next run"
                                              : L"has noted the drive %s as left, and does not name it so",
                                        letter));
        }
    }
    const std::wstring finish = BeforeName(IDS_WILL_FINISH_LEFT_DRIVES);
    const bool confirmed = std::ranges::any_of(
        run.confirmations, [](const Confirmation& page) { return page.page == WizardPageId::ConfirmFeatures; });
    const Texts drives = ListDrives(change.after.provider);
    for (const std::wstring& letter :
         change.killed&& confirmed&& run.Succeeded() ? change.killed->drivesLeft : std::set<std::wstring>())
    {
        const bool named = std::ranges::any_of(
            run.confirmations, [&](const Confirmation& page) { return Contains(page.summary, finish + letter); });
        if (std::ranges::count(drives, letter) &&
            (!named || !HasDriveMark(change.after.provider, letter, DriveMark::TakenOver) ||
             change.after.drivesLeft.contains(letter)))
        {
            complaints.push_back(Format(
                L"the run after the killed one did not name the drive %s that it left, and hand it the certificate",
                letter));
        }
    }
    return complaints;
}

// The features that the finish page names as not set up, less the drives that were not moved.
std::wstring FailedPart(const RunReport& run)
{
    const std::wstring rest = run.summary.substr(DonePart(run).size());
    return rest.substr(0, rest.find(LoadText(IDS_DRIVES_NOT_MOVED)));
}

// Whether the finish page names a feature as failed or not set up: what it could not undo names none.
bool NamesFeatures(const RunReport& run)
{
    const std::wstring failed = FailedPart(run);
    return !failed.substr(0, failed.find(LoadText(IDS_LEFT_BEHIND))).empty();
}

bool Claims(const RunReport& run, UINT claim)
{
    // A backup card that was written and then failed is told as written.
    return Contains(DonePart(run), LineStart(claim)) ||
           (claim == IDS_BACKUP_TOKEN_WRITTEN && Contains(DonePart(run), LineStart(IDS_BACKUP_WRITTEN_THEN_FAILED)));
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

// On the finish page or in a warning. A warning of a secure drive tells of one that was there before, which did not
// follow the certificate.
bool NamesFailure(const RunReport& run, const RunReport& usual, const Feature& feature)
{
    const std::wstring line = LineStart(feature.failure);
    return Contains(FailedPart(run), line) ||
           (feature.failure != IDS_FAILED_SECURE_DRIVE &&
            std::ranges::any_of(Warnings(run, usual),
                                [&](const std::wstring& warning) { return Contains(warning, line); }));
}

// The user closed the wizard before its finish page.
bool GaveUp(const RunReport& run)
{
    const bool gaveUp = std::ranges::any_of(
        run.questions, [](const std::wstring& question) { return Contains(question, LoadText(IDS_CANCEL_QUESTION)); });
    return run.title.empty() && gaveUp;
}

// A user who gives up before the page that carries the work out knows that it has not been done.
bool GaveUpBeforeWork(const RunReport& run)
{
    using enum WizardPageId;
    const bool askedForWork = std::ranges::any_of(run.pages, [](WizardPageId page) {
        return page == ConfirmUserKey || page == WriteAdditional || page == ConfirmFeatures;
    });
    return GaveUp(run) && !askedForWork;
}

// No feature of the story has changed.
bool KeptNothing(const Story& story, const Change& change)
{
    return std::ranges::all_of(story.goals, [&](UINT goal) {
        const Feature* feature = FindFeature(goal);
        return !feature || !feature->isChanged(story, change);
    });
}

// The lines of the key, the reset file, the backup card and the synchronization, which tell of work that is done
// once, as this very run has done it.
bool IsOwnWork(UINT claim)
{
    return claim == IDS_KEY_CREATED || claim == IDS_RESET_ENABLED || claim == IDS_BACKUP_TOKEN_WRITTEN ||
           claim == IDS_DEVICE_SYNCHRONIZED;
}

// Whether the run has done what the line says, beyond that it is so.
bool IsDone(UINT claim, const Story& story, const Change& change)
{
    if (!IsTrue(claim, story, change))
    {
        return false;
    }
    switch (claim)
    {
    case IDS_BACKUP_TOKEN_WRITTEN:
        return std::ranges::any_of(kDevices, [&](const Device& device) {
            return std::ranges::any_of(
                AddedRecords(change.before, change.after, device),
                [&](const DeviceRecord& record) { return OpensKey(change.after.provider, record); });
        });
    case IDS_DEVICE_SYNCHRONIZED:
        return change.before.provider.Number(ProviderKey::Value(ProviderValue::PendingChange)) != PendingChange::None;
    default:
        return true;
    }
}

// The finish page names each feature that was kept, and only those, and the lines of the key, the reset file, the
// backup card and the synchronization where the run did that work. A failure forgives an unmet goal of a feature only
// where it names that feature, or where the user never reached the feature page, and the run kept nothing and named no
// feature at all; and what it names as failed is undone.
Texts JudgeFinishPage(const Story& story, const RunReport& run, const RunReport& usual, const Change& change,
                      bool afterKill)
{
    const bool wasTold =
        (!run.title.empty() && !run.Succeeded()) || !Warnings(run, usual).empty() || GaveUpBeforeWork(run);
    // The finish page names each feature that the user chose on the feature page, though nothing was kept. A user who
    // was told of a failure and closed the wizard sees no finish page, and one whom a failure took past the feature
    // page before pressing Next there has chosen nothing.
    const bool choseFeatures = std::ranges::count(run.passed, WizardPageId::Features) != 0 && !GaveUp(run);
    const bool toldOfAll =
        GaveUpBeforeWork(run) || (!choseFeatures && wasTold && !NamesFeatures(run) && KeptNothing(story, change));
    // After a killed run, what this run has done itself.
    const Change own = OwnPart(change);
    const bool undoFailed = HasFailed({L"Device.Remove", L"Root.RollbackTransaction"});
    // After a failed rollback the wizard cannot know what the provider has kept.
    const bool rollbackFailed = HasFailed({L"Root.RollbackTransaction"});
    Texts complaints;
    for (const UINT goal : story.goals)
    {
        const Feature* feature = FindFeature(goal);
        const bool failureNamed = feature && NamesFailure(run, usual, *feature);
        // A device's record is left only where its removal, or the rollback, failed; a drive cannot be removed.
        const bool toldWhatIsLeft = feature && feature->leftOver && NamesLeftOver(run, feature->leftOver) &&
                                    (feature->leftOver != IDS_LEFT_DEVICE_RECORD || undoFailed);
        if (failureNamed && feature->isChanged(story, change) && !toldWhatIsLeft && !rollbackFailed)
        {
            complaints.push_back(L"says that it could not set up, and yet changed: " + LineStart(goal));
        }
        const Change& judged = IsOwnWork(goal) ? own : change;
        if (IsTrue(goal, story, judged))
        {
            if (!rollbackFailed && (feature || (IsOwnWork(goal) && !GaveUp(run) && IsDone(goal, story, judged))) &&
                !Claims(run, goal))
            {
                complaints.push_back(L"done, and the finish page does not say so: " + LineStart(goal));
            }
        }
        else if (Claims(run, goal))
        {
            complaints.push_back(L"falsely claims: " + LineStart(goal));
        }
        else if (!afterKill && !(feature ? failureNamed || toldOfAll : wasTold))
        {
            complaints.push_back(L"not done, and nothing told: " + LineStart(goal));
        }
    }
    return complaints;
}

// The confirmation page tells of the drives where the certificate that they follow changes, and, once the work has
// gone well, only there. What the run set up was on its summary.
Texts JudgeConfirmation(const Story& story, const RunReport& run, const Change& change)
{
    std::wstring notices;
    std::wstring summaries;
    for (const Confirmation& page : run.confirmations)
    {
        if (page.page == WizardPageId::ConfirmFeatures)
        {
            notices += page.notice + kLineBreak;
            summaries += page.summary + kLineBreak;
        }
    }
    if (summaries.empty())
    {
        return {};
    }
    Texts complaints;
    const Values& before = change.before.provider;
    const Values& after = change.after.provider;
    const bool hadFollowers = std::ranges::any_of(ListDrives(before), [&](const std::wstring& letter) {
        return !HasDriveMark(before, letter, DriveMark::Foreign);
    });
    const std::wstring current = ProviderKey::CertificateFor(CertUsage::Current);
    // A drive that a killed run left without a certificate is given one, which changes nothing that it had. One that an
    // earlier change of the certificate left behind is handed the current one.
    const bool handedOver = std::ranges::any_of(ListDrives(before), [&](const std::wstring& letter) {
        return !HasDriveMark(before, letter, DriveMark::TakenOver) && HasDriveMark(after, letter, DriveMark::TakenOver);
    });
    const bool changed = (!before.Text(current).empty() && before.Text(current) != after.Text(current)) || handedOver;
    const bool toldOfDrives = Contains(notices, LoadText(IDS_SECURE_DRIVES_NOTICE));
    if (changed && hadFollowers && !toldOfDrives)
    {
        complaints.push_back(L"the certificate of the drives changed, and the confirmation page did not tell of them");
    }
    if (toldOfDrives && run.Succeeded() && !(changed && hadFollowers))
    {
        complaints.push_back(L"the confirmation page told of the drives, and their certificate did not change");
    }
    const std::map<UINT, std::vector<UINT>> announced{
        {IDS_DONE_SECURE_EMAIL, {IDS_WILL_SET_UP_EMAIL}},
        {IDS_DONE_ENCRYPTED_FOLDER, {IDS_WILL_SET_UP_FOLDER}},
        {IDS_DEVICE_LINE, {IDS_WILL_USE_SMART_CARD, IDS_WILL_USE_DEVICE, IDS_WILL_USE_PASSWORD}}};
    for (const UINT goal : story.goals)
    {
        const auto lines = announced.find(goal);
        const Feature* feature = FindFeature(goal);
        if (lines != announced.end() && Claims(run, goal) && feature && feature->isChanged(story, change) &&
            std::ranges::none_of(lines->second, [&](UINT line) { return Contains(summaries, LoadText(line)); }))
        {
            complaints.push_back(L"set up what the confirmation page did not name: " + LineStart(goal));
        }
    }
    return complaints;
}

// A drive that the finish page names as not moved over to the new certificate is one that was there before the run: a
// drive that the run made has that certificate from the start.
Texts JudgeDrivesNotMoved(const RunReport& run, const Change& change)
{
    const size_t heading = run.summary.find(LoadText(IDS_DRIVES_NOT_MOVED));
    const std::wstring line = LoadText(IDS_FAILED_SECURE_DRIVE) + L' ';
    const Texts before = ListDrives(change.before.provider);
    Texts complaints;
    for (size_t at = heading == std::wstring::npos ? heading : run.summary.find(line, heading);
         at != std::wstring::npos; at = run.summary.find(line, at + line.size()))
    {
        const size_t name = at + line.size();
        const std::wstring drive = run.summary.substr(name, run.summary.find(kLineBreak, name) - name);
        if (std::ranges::find(before, drive) == before.end())
        {
            complaints.push_back(L"names as not moved over a drive that was not there before: " + drive);
        }
    }
    return complaints;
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

World World::Read()
{
    World world;
    world.provider = ProviderStore().Read();
    for (const Device& device : kDevices)
    {
        world.records[device.name] = device.Records();
    }
    const CEncryptedFolder folder;
    world.hasFolder = folder.Exists();
    world.hasShortcut = folder.HasShortcut();
    if (HKEY key = nullptr; RegOpenKeyExW(HKEY_CURRENT_USER, kDrivesLeftKey, 0, KEY_READ, &key) == ERROR_SUCCESS)
    {
        std::array<wchar_t, MAX_PATH> name{};
        for (DWORD index = 0, length = MAX_PATH;
             RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             ++index, length = MAX_PATH)
        {
            world.drivesLeft.emplace(name.data(), length);
        }
        RegCloseKey(key);
    }
    return world;
}

bool Change::Touches(const std::wstring& prefix) const
{
    const auto part = [&](Values values) {
        std::erase_if(values, [&](const auto& value) { return !value.first.starts_with(prefix); });
        return values;
    };
    return part(before.provider) != part(after.provider);
}

namespace
{
// The complaints, less those that hold one of the texts.
Texts Except(Texts complaints, std::initializer_list<std::wstring_view> texts)
{
    std::erase_if(complaints, [&](const std::wstring& complaint) {
        return std::ranges::any_of(texts,
                                   [&](std::wstring_view text) { return Contains(complaint, std::wstring(text)); });
    });
    return complaints;
}

// What the wizard could not undo is forgiven where the journal shows why: the removal of a device's record failed, or
// the rollback did; a drive, which the component cannot remove, where the work was taken back. The finish page must
// then name it.
Texts JudgeUndone(const Story& story, const RunReport& run, const Change& change)
{
    Texts complaints;
    Texts device = JudgeDevice(story, change);
    if (HasFailed({L"Device.Remove", L"Root.RollbackTransaction"}))
    {
        device = Except(device, {L"does not open the key", L"authentication is left half done"});
        if (LeftUnusedRecord(change) && !NamesLeftOver(run, IDS_LEFT_DEVICE_RECORD))
        {
            complaints.push_back(L"a record is left on a device, and the finish page does not say so");
        }
    }
    Texts drives = JudgeDrives(change);
    const bool takenBack = !Calls({L"Root.RollbackTransaction"}).empty() || HasFailed({L"Root.CommitTransaction"});
    const auto isLeft = [](const std::wstring& complaint) {
        return Contains(complaint, L"was made without its certificate");
    };
    if (takenBack && std::ranges::any_of(drives, isLeft))
    {
        drives = Except(drives, {L"was made without its certificate"});
        if (!NamesLeftOver(run, IDS_LEFT_SECURE_DRIVE))
        {
            complaints.push_back(L"a drive is left without its certificate, and the finish page does not say so");
        }
    }
    std::ranges::copy(device, std::back_inserter(complaints));
    std::ranges::copy(drives, std::back_inserter(complaints));
    return complaints;
}
} // namespace

Texts Judge(const Story& story, const RunReport& run, const RunReport& usual, const Change& change, bool afterKill,
            bool rollbackKept)
{
    const bool rollbackFailed = HasFailed({L"Root.RollbackTransaction"});
    Texts complaints;
    for (const Texts& found :
         {JudgeKey(story, change), JudgeUndone(story, run, change), JudgeRecordsKept(run, usual, change),
          JudgeKeptRollback(story, change, rollbackKept && rollbackFailed), JudgeDrivesAfterKill(change),
          JudgeFolder(change), JudgeEmail(change), JudgeLeftovers(run),
          JudgeFinishPage(story, run, usual, change, afterKill), JudgeLeftLines(run, change),
          JudgeConfirmation(story, run, OwnPart(change)), JudgeDrivesNotMoved(run, change),
          JudgeDrivesLeft(run, change), JudgeOldKey(run, OwnPart(change))})
    {
        std::ranges::copy(found, std::back_inserter(complaints));
    }
    // A failed rollback may have kept the provider's half of a change of device, beside the old secret.
    if (rollbackFailed)
    {
        complaints = Except(complaints, {L"is left half done"});
        if (OpensAsBefore(story, change))
        {
            complaints = Except(complaints, {L"the key opens with a record that the user's device lacks"});
        }
    }

    // An exception's code has the error severity and no facility; abort() ends with 3.
    constexpr DWORD kFacilityAndSeverity = 0xFFFF0000;
    constexpr DWORD kException = 0xC0000000;
    constexpr DWORD kAborted = 3;
    if ((run.exitCode & kFacilityAndSeverity) == kException || run.exitCode == kAborted)
    {
        complaints.push_back(Format(L"crashed with 0x%08X", run.exitCode));
    }
    return complaints;
}
