#include "base/RegistryKey.h"
#include "tests/support/DeviceStory.h"

#include <tuple>

namespace
{
// A run that is ended before its commit leaves the device's new record, and the key as it was.
struct Killed
{
    const wchar_t* what;
    Scenario scenario;
    const wchar_t* switches;
    const Device& device;
    const wchar_t* call; // at which it is ended
};

class KilledRun : public DeviceStory
{
protected:
    [[nodiscard]] static Scenario ToDevice(const Device& device)
    {
        return Only(L"password-user").Set(L"choices", L"features", L"device").Set(L"choices", L"device", device.name);
    }

    // The records that runs have left unsettled.
    [[nodiscard]] static Texts Notes()
    {
        Texts names;
        CRegistryKey key(HKEY_CURRENT_USER, kUnsettledRecordsKey, KEY_READ);
        std::wstring name;
        for (DWORD type = REG_NONE; key.IsOpen() && key.EnumValue(name, type);)
        {
            names.push_back(name);
        }
        return names;
    }
};
} // namespace

TEST_F(KilledRun, LeavesTheNextRunOneRecordOnTheDevice)
{
    const Killed runs[] = {
        {L"at the commit of a change to a card", ToDevice(kSmartCard), L"/CfgFeatures", kSmartCard,
         L"Root.CommitTransaction"},
        {L"after the reader's record", ToDevice(kBiometric), L"/CfgFeatures", kBiometric, L"Devices.SetDeviceProperty"},
        {L"before a new user's key", NewUserWith(kSmartCard), L"", kSmartCard, L"User.CreateKey"},
        {L"at the commit of a replacement card", Only(L"smart-card-user").Set(L"user", L"pending", L"new-device"),
         L"/SyncSecret", kSmartCard, L"Root.CommitTransaction"},
    };
    for (const Killed& run : runs)
    {
        SCOPED_TRACE(Narrow(run.what));
        Given(run.scenario);
        const auto key = [] { return ProviderStore().Read().Text(ProviderKey::KeyVerifier); };
        const std::wstring keyBefore = key();
        const size_t before = run.device.Records().size();
        Fault{.call = run.call, .killsProcess = true}.Arm();
        std::ignore = PlayWizard(GetScenario(), run.switches); // it ends at the fault, before its finish page
        ASSERT_TRUE(Fault::WasMet());
        Fault::Disarm();
        ClearJournal(); // of the run that was ended, which left its transaction to the provider
        ASSERT_EQ(run.device.Records().size(), before + 1);
        ASSERT_EQ(key(), keyBefore);

        const RunReport again = PlayWizard(GetScenario(), run.switches);
        EXPECT_TRUE(again.Succeeded()) << Narrow(again.summary);
        EXPECT_EQ(run.device.Records().size(), before + 1);
        EXPECT_TRUE(KeyOpensWithDevice(run.device) && KeyOpensWith(Passphrase()));
        EXPECT_EQ(ProviderStore().Read().Number(ProviderKey::Value(ProviderValue::PendingChange)), PendingChange::None);
        EXPECT_TRUE(LeftNothingOpen());
    }
}

// Runs ended one after another on two cards of one kind each leave a record of their own, and the next run on each card
// takes away the one that it holds.
TEST_F(KilledRun, LeavesEachOfTwoCardsOfOneKindOneRecord)
{
    Given(ToDevice(kSmartCard));
    const std::vector<DeviceRecord> blank = kSmartCard.Records();
    const auto killedRun = [this] {
        Fault{.call = L"Root.CommitTransaction", .killsProcess = true}.Arm();
        std::ignore = PlayWizard(GetScenario(), L"/CfgFeatures");
        ASSERT_TRUE(Fault::WasMet());
        Fault::Disarm();
        ClearJournal();
    };
    killedRun();
    const std::vector<DeviceRecord> first = kSmartCard.Records();
    ASSERT_EQ(first.size(), blank.size() + 1);

    kSmartCard.SetRecords(blank); // the other card
    killedRun();
    ASSERT_EQ(kSmartCard.Records().size(), blank.size() + 1);

    kSmartCard.SetRecords(first);
    const RunReport again = PlayWizard(GetScenario(), L"/CfgFeatures");
    EXPECT_TRUE(again.Succeeded()) << Narrow(again.summary);
    EXPECT_EQ(kSmartCard.Records().size(), blank.size() + 1);
    EXPECT_TRUE(KeyOpensWithDevice(kSmartCard));
    EXPECT_TRUE(LeftNothingOpen());
}

// A synchronization that was ended left the key's own record on the replacement card. The next one fails: the card
// must still open the key.
TEST_F(KilledRun, LeavesTheKeysRecordOnAReplacementCardWhoseNextSynchronizationFails)
{
    // The next run neither takes the record away nor writes it again, so a write that would fail cannot take it from
    // the card.
    for (const Fault& fault :
         {Fault{.call = L"Root.CommitTransaction"}, Fault{.call = L"Device.Add"}, Fault{.call = L"Device.Remove"},
          Fault{.call = L"System.SetValue 12", .fromThenOn = true}})
    {
        SCOPED_TRACE(Narrow(fault.call));
        Given(Only(L"smart-card-user").Set(L"user", L"pending", L"new-device"));
        const size_t before = kSmartCard.Records().size();
        Fault{.call = L"Root.CommitTransaction", .killsProcess = true}.Arm();
        std::ignore = PlayWizard(GetScenario(), L"/SyncSecret");
        ASSERT_TRUE(Fault::WasMet());
        ClearJournal();
        ASSERT_EQ(kSmartCard.Records().size(), before + 1);

        fault.Arm();
        const RunReport next = PlayWizard(GetScenario(), L"/SyncSecret");
        const bool failed = Fault::WasMet();
        Fault::Disarm();
        EXPECT_NE(next.Succeeded(), failed);
        EXPECT_EQ(kSmartCard.Records().size(), before + 1);
        EXPECT_TRUE(KeyOpensWithDevice(kSmartCard));
        EXPECT_EQ(Calls({L"Device.Add", L"Device.Remove"}), Texts{});
        EXPECT_TRUE(LeftNothingOpen());
        if (failed)
        {
            ClearJournal();
            EXPECT_TRUE(PlayWizard(GetScenario(), L"/SyncSecret").Succeeded());
            EXPECT_EQ(kSmartCard.Records().size(), before + 1);
            EXPECT_TRUE(KeyOpensWithDevice(kSmartCard));
        }
    }
}

// A run that is ended before it begins to write the device's new record leaves no note of it, which no device could
// ever settle.
TEST_F(KilledRun, LeavesNoNoteOfARecordThatItNeverBeganToWrite)
{
    for (const wchar_t* call : {L"Exchange.Compute", L"User.ChangeKeySecret"})
    {
        SCOPED_TRACE(Narrow(call));
        Given(ToDevice(kSmartCard));
        const size_t before = kSmartCard.Records().size();
        Fault{.call = call, .killsProcess = true}.Arm();
        std::ignore = PlayWizard(GetScenario(), L"/CfgFeatures");
        ASSERT_TRUE(Fault::WasMet());
        Fault::Disarm();
        ClearJournal();
        ASSERT_EQ(kSmartCard.Records().size(), before);
        EXPECT_EQ(Notes(), Texts{});

        EXPECT_TRUE(PlayWizard(GetScenario(), L"/CfgFeatures").Succeeded());
        EXPECT_EQ(Notes(), Texts{});
        EXPECT_EQ(kSmartCard.Records().size(), before + 1);
    }
}

// A run that is ended while the record is written leaves its note, as the card may hold the record. A card that does
// not hold it may be another one, so the note stays; it costs the next run on that card no look at what the key has.
TEST_F(KilledRun, AsksNothingOfTheKeyForANotedRecordThatTheDeviceDoesNotHold)
{
    const auto keyReads = [] { return Calls({L"Devices.GetUserDeviceProperty"}); };
    Given(ToDevice(kSmartCard));
    ASSERT_TRUE(PlayWizard(GetScenario(), L"/CfgFeatures").Succeeded());
    const Texts usual = keyReads();

    Given(ToDevice(kSmartCard));
    const size_t before = kSmartCard.Records().size();
    Fault{.call = L"Device.Add", .killsProcess = true}.Arm();
    std::ignore = PlayWizard(GetScenario(), L"/CfgFeatures");
    ASSERT_TRUE(Fault::WasMet());
    Fault::Disarm();
    ClearJournal();
    const Texts noted = Notes();
    ASSERT_EQ(noted.size(), 1U);
    ASSERT_EQ(kSmartCard.Records().size(), before);

    EXPECT_TRUE(PlayWizard(GetScenario(), L"/CfgFeatures").Succeeded());
    EXPECT_EQ(keyReads(), usual);
    EXPECT_EQ(Notes(), noted);
    EXPECT_EQ(kSmartCard.Records().size(), before + 1);
    EXPECT_TRUE(KeyOpensWithDevice(kSmartCard));
}
