#include "tests/sweep/Stories.h"

#include "resource/Finish.h"
#include "resource/UserKey.h"
#include "standins/common/Devices.h"
#include "tests/support/Installation.h"

#include <tuple>

namespace
{
Scenario Choosing(const std::wstring& name, const Values& choices)
{
    Scenario scenario = LoadScenario(name);
    for (const auto& [what, choice] : choices)
    {
        scenario.Set(L"choices", what, choice);
    }
    return scenario;
}

// A device beside the features: once the key is made, it needs the device's record whatever fails after it.
Story NewUserWith(const std::wstring& device, const std::wstring& secret, const std::wstring& features)
{
    std::vector<UINT> goals{IDS_KEY_CREATED, IDS_RESET_ENABLED};
    if (features != L"none")
    {
        goals.insert(goals.end(), {IDS_DONE_SECURE_EMAIL, IDS_DONE_ENCRYPTED_FOLDER});
    }
    return {L"new-user-" + device,
            Choosing(L"new-user", {{L"device", device}, {L"features", features}}),
            L"",
            goals,
            {secret},
            true};
}

Story Synchronizing(const std::wstring& pending, const std::wstring& typed)
{
    Scenario user = LoadScenario(L"smart-card-user");
    user.Set(L"user", L"pending", pending).Set(L"secrets", L"new-passphrase", L"Another long passphrase 7!");
    user.Set(L"choices", L"passphrase", typed);
    return {
        L"synchronize-" + pending, user, L"/SyncSecret", {IDS_DEVICE_SYNCHRONIZED}, {L"passphrase", L"new-passphrase"}};
}
// A synchronization to a replacement card was ended at its commit, and left the card holding the key's record. The
// user starts it again.
Story SynchronizingAfterKilled()
{
    Story story = Synchronizing(L"new-device", L"passphrase");
    story.name = L"synchronize-after-killed";
    story.setUp = [scenario = story.scenario, switches = story.switches] {
        std::ignore = PlayWizard(scenario, switches,
                                 [] { Fault{.call = L"Root.CommitTransaction", .killsProcess = true}.Arm(); });
        Fault::Disarm();
        ClearJournal();
    };
    return story;
}
} // namespace

std::vector<Story> Stories()
{
    const Scenario withOldKey =
        LoadScenario(L"new-user-minimal").Set(L"secrets", L"old", L"Old-Key-1").Set(L"user", L"key", L"old");
    return {
        NewUserWith(L"password", L"password", L"none"),
        NewUserWith(L"smart-card", L"passphrase", L"email, efs, drive"),
        NewUserWith(L"biometric", L"passphrase", L"email, efs, drive"),
        {L"forced", withOldKey, L"/ForceInit", {IDS_KEY_CREATED}, {L"old", L"password"}, true},
        {L"password-reset", LoadScenario(L"password-user"), L"/PWDReset", {IDS_RESET_ENABLED}, {L"password"}},
        {L"features",
         Choosing(L"new-user", {{L"features", L"email, efs, drive"}}),
         L"",
         {IDS_KEY_CREATED, IDS_DONE_SECURE_EMAIL, IDS_DONE_ENCRYPTED_FOLDER},
         {L"password"},
         true},
        {L"to-device",
         Choosing(L"password-user", {{L"features", L"device"}, {L"device", L"smart-card"}}),
         L"/CfgFeatures",
         {IDS_DEVICE_LINE},
         {L"password", L"passphrase"}},
        // Once the card opens the key, the certificate, the drives and the e-mail certificate must be made with it.
        // The user has files open on the drive at first, so the change of device is kept on the first Next, and the
        // drives and e-mail follow on the second.
        {L"to-device-with-features",
         Choosing(L"password-user",
                  {{L"features", L"device, drive, email"}, {L"device", L"smart-card"}, {L"close-files", L"yes"}})
             .Set(L"certificates", L"Robin Ashby", L"efs, from -400, to -35, current, encrypts")
             .Set(L"certificates", L"Robin Ashby (spare)", L"client, from -10, to 700")
             .Set(L"drives", L"P", L"Private, loaded, in use"),
         L"/CfgFeatures",
         {IDS_DEVICE_LINE, IDS_FAILED_SECURE_DRIVE, IDS_DONE_SECURE_EMAIL, IDS_SECURE_DRIVES_NOTICE},
         {L"password", L"passphrase"}},
        // E-mail is set up for the first time, with a certificate that the user has, beside the encrypted folder. Once
        // that certificate is assigned, a failure leaves e-mail half done.
        {L"email-beside-folder",
         Choosing(L"new-user", {{L"features", L"email, efs"}})
             .Set(L"user", L"key", L"password")
             .Set(L"certificates", L"Robin Ashby (office)", L"email, from -100, to 600, address robin@example.com"),
         L"/CfgFeatures",
         {IDS_DONE_SECURE_EMAIL, IDS_DONE_ENCRYPTED_FOLDER},
         {L"password"}},
        // The certificate of the user's e-mail settings has ended, so e-mail gets a new one for the same address,
        // beside the encrypted folder.
        {L"renew-email-beside-folder",
         Choosing(L"new-user", {{L"features", L"email, efs"}})
             .Set(L"user", L"key", L"password")
             .Set(L"certificates", L"Robin Ashby (office)", L"email, from -400, to -5, address robin@example.com")
             .Set(L"mail", L"assigned", L"Robin Ashby (office)")
             .Set(L"mail-settings", L"Office",
                  L"robin@example.com, Robin Ashby (office), Robin Ashby (office), default"),
         L"/CfgFeatures",
         {IDS_DONE_SECURE_EMAIL, IDS_DONE_ENCRYPTED_FOLDER},
         {L"password"}},
        {L"to-password",
         Choosing(L"smart-card-user", {{L"features", L"device"}, {L"device", L"password"}}),
         L"/CfgFeatures",
         {IDS_DEVICE_LINE},
         {L"password", L"passphrase"}},
        // The current certificate has ended, so another takes its place, and the drives are handed the user's secret.
        {L"drive",
         Choosing(L"password-user", {{L"features", L"drive"}})
             .Set(L"certificates", L"Robin Ashby", L"efs, from -200, to 500, encrypts")
             .Set(L"certificates", L"Robin Ashby (ended)", L"efs, from -400, to -5, current"),
         L"/CfgFeatures",
         {IDS_FAILED_SECURE_DRIVE, IDS_SECURE_DRIVES_NOTICE},
         {L"password"}},
        {L"backup-token",
         LoadScenario(L"spare-card-user"),
         L"/BackupAuthToken",
         {IDS_BACKUP_TOKEN_WRITTEN},
         {L"passphrase"}},
        // The card in the reader is full. Of the user's two older records one may go, and someone else's never.
        {L"backup-token-full-card",
         LoadScenario(L"smart-card-user"),
         L"/BackupAuthToken",
         {IDS_BACKUP_TOKEN_WRITTEN},
         {L"passphrase"},
         false,
         [] {
             const DeviceRecord own = kSmartCard.Records().front();
             kSmartCard.SetRecords({{L"older", own.group, own.digest},
                                    {L"old", own.group, own.digest},
                                    {L"someone else's", GuidToText(SuiteId(9)), own.digest}});
             kSmartCard.State().Set(DeviceKey::Capacity, L"3");
         }},
        Synchronizing(L"new-device", L"passphrase"),
        Synchronizing(L"new-secret", L"new-passphrase"),
        SynchronizingAfterKilled(),
    };
}
