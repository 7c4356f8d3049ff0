#include "base/Files.h"
#include "base/RegistryKey.h"
#include "platform/components/EAProvider.h"
#include "platform/data/Data.h"
#include "standins/common/Devices.h"
#include "tests/support/Desktop.h"
#include "tests/support/ForeignModule.h"
#include "tests/support/Installation.h"

#include <atomic>
#include <memory>
#include <thread>
#include <tuple>

namespace
{
class DeviceModule : public InstalledTest
{
protected:
    DeviceModule() : InstalledTest(L"smart-card-user") {}

    void Unlock(CEAProvider& module) const
    {
        DWORD attempts = 0;
        ASSERT_EQ(module.Initialize({}, nullptr), S_OK);
        ASSERT_EQ(module.Authenticate(SecretString(GetScenario().Secret(L"pin")), attempts), S_OK);
    }

    // The ids on offer; one that cannot be chosen is in brackets, and the user's own has a star.
    [[nodiscard]] Texts Offer() const
    {
        CData data;
        data.Init(CCmdLine(L"Kelvimar.exe"), TextModule());
        EXPECT_FALSE(data.HasErrors());
        Texts offer;
        for (const sEADetails& device : data.GetDevices())
        {
            EXPECT_EQ(device.index, static_cast<int>(offer.size()));
            offer.push_back(device.current         ? device.id + L'*'
                            : device.notSelectable ? L'[' + device.id + L']'
                                                   : device.id);
        }
        return offer;
    }

    Apartment m_apartment;
};
} // namespace

TEST_F(DeviceModule, OffersWhatTheUserMayChoose)
{
    const std::wstring card = kSmartCard.Id();
    const std::wstring reader = kBiometric.Id();
    EXPECT_EQ(Offer(), (Texts{kPasswordDeviceId, card + L'*', L'[' + reader + L']'}));

    Fault{.call = L"Module.GetInfo", .result = S_FALSE}.Arm();
    EXPECT_EQ(Offer(), (Texts{kPasswordDeviceId, L'[' + reader + L']'}));

    SetPolicy(L"EnhancedAuthenticationViaBasicUserPassphrase", 1);
    EXPECT_EQ(Offer(), (Texts{card + L'*', L'[' + reader + L']'}));

    Given(LoadScenario(L"password-user").Set(L"provider", L"devices", GuidToText(SuiteId(1))));
    EXPECT_EQ(Offer(), (Texts{std::wstring(kPasswordDeviceId) + L'*'})) << "that module is not registered";

    Given(LoadScenario(L"password-user").Set(L"provider", L"devices", L""));
    EXPECT_EQ(Offer(), Texts());
}

TEST_F(DeviceModule, IsNotMadeWithoutApproval)
{
    const std::wstring unsignedCopy = Format(L"%s\\card.dll", kStandInFolder);
    ASSERT_TRUE(CopyFileW(Format(L"%s\\standin-smartcard.dll", kInstallFolder).c_str(), unsignedCopy.c_str(), FALSE));
    WriteRegistry(HKEY_CLASSES_ROOT, Format(L"CLSID\\%s\\InprocServer32", kSmartCard.Id()).c_str(),
                  {{L"", unsignedCopy}});

    EXPECT_EQ(ResultOf([] { const CEAProvider module(kSmartCard.Id()); }), E_FAIL);
    EXPECT_EQ(GetModuleHandleW(unsignedCopy.c_str()), nullptr);

    SetPolicy(L"EnhancedAuthenticationViaBasicUserPassphrase", 1);
    CData data;
    data.Init(CCmdLine(L"Kelvimar.exe"), TextModule());
    EXPECT_TRUE(data.IsDeviceModuleMissing(true) && data.HasErrors());
}

TEST_F(DeviceModule, IsMadeOnlyFromTheClassThatWasApproved)
{
    // The class key of the name names the honest server, and the name leads the creation to a foreign class.
    RegisterForeignClass(L"C:\\Foreign\\Device.dll");
    const std::wstring card = Format(L"%s\\standin-smartcard.dll", kInstallFolder);
    for (const std::wstring name : {L"Quorvel.Card", L"{Quorvel.Card}"})
    {
        SCOPED_TRACE(Narrow(name));
        WriteRegistry(HKEY_CLASSES_ROOT, (name + L"\\CLSID").c_str(), {{L"", GuidToText(kForeignClass)}});
        WriteRegistry(HKEY_CLASSES_ROOT, Format(L"CLSID\\%s\\InprocServer32", name).c_str(), {{L"", card}});
        EXPECT_EQ(ResultOf([&] { const CEAProvider module(name); }), E_FAIL);
        EXPECT_FALSE(ForeignCodeRan());
    }
    EXPECT_EQ(ResultOf([] { return CEAProvider(kSmartCard.Id()).Initialize({}, nullptr); }), S_OK);
}

TEST_F(DeviceModule, IsMadeOnlyInAnApartmentThatSuitsIt)
{
    // The reader's module is apartment-threaded, and the card's suits any apartment.
    std::jthread([] {
        const Apartment apartment(COINIT_MULTITHREADED);
        EXPECT_EQ(ResultOf([] { const CEAProvider reader(kBiometric.Id()); }), E_FAIL);
        EXPECT_EQ(ResultOf([] { const CEAProvider card(kSmartCard.Id()); }), S_OK);
    }).join();
    EXPECT_EQ(ResultOf([] { const CEAProvider reader(kBiometric.Id()); }), S_OK);
}

TEST_F(DeviceModule, GivesUpOnlyOneOfTheUsersOwnRecords)
{
    const std::wstring own = GuidToText(SuiteId(1));
    const std::wstring other = GuidToText(SuiteId(2));
    const auto recordIds = [] {
        Texts ids;
        std::ranges::transform(kSmartCard.Records(), std::back_inserter(ids), &DeviceRecord::id);
        return ids;
    };
    // Without a second record of the user's own, the device stays full.
    const std::tuple<std::vector<DeviceRecord>, bool, Texts> cases[] = {
        {{{L"a", own, L"00"}, {L"b", own, L"00"}, {L"c", other, L"00"}}, true, {L"a", L"c", L"new"}},
        {{{L"a", own, L"00"}, {L"b", other, L"00"}, {L"c", other, L"00"}}, false, {L"a", L"b", L"c"}},
        {{{L"a", other, L"00"}, {L"b", other, L"00"}}, false, {L"a", L"b"}},
        {{{L"a", other, L"00"}}, false, {L"a"}},
    };
    for (const auto& [before, hasRoom, after] : cases)
    {
        kSmartCard.SetRecords(before);
        kSmartCard.State().Set(DeviceKey::Capacity, std::to_wstring(before.size()));
        CEAProvider module(kSmartCard.Id(), own);
        Unlock(module);
        ASSERT_EQ(module.SetRecordId(L"new"), S_OK);
        EXPECT_EQ(module.Enroll(true), E_UNEXPECTED) << "there is no passphrase";
        ASSERT_EQ(module.AppendData(SecretString(L"passphrase")), S_OK);
        EXPECT_EQ(module.Enroll(false), kDeviceFull);
        EXPECT_EQ(kSmartCard.Records(), before);

        EXPECT_EQ(module.CanMakeRoom(), hasRoom);
        EXPECT_EQ(module.Enroll(true), hasRoom ? S_OK : kDeviceFull);
        EXPECT_EQ(recordIds(), after);
    }

    CEAProvider fresh(kSmartCard.Id());
    Unlock(fresh);
    EXPECT_FALSE(fresh.CanMakeRoom()) << "a new user has no records yet";
}

TEST_F(DeviceModule, HasItsThreadsEndWhenItIsGone)
{
    // A thread that is late on a loaded machine may outlive the module's own patience, so this waits for the ends
    // themselves: the run told that it was stopped, and each thread that watched for the device gone.
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round)
    {
        const auto result = std::make_shared<std::atomic<HRESULT>>(E_PENDING);
        {
            CEAProvider module(kBiometric.Id());
            ASSERT_EQ(module.Initialize({}, nullptr), S_OK);
            module.RegisterCallback([] { ADD_FAILURE() << "the device is still there"; });
            module.Wait([result](HRESULT ended) { *result = ended; });
        }
        WaitUntil([&] { return result->load() != E_PENDING; }, L"the run to end");
        ASSERT_EQ(result->load(), kCancelled);
    }
    WaitUntil([] { return Calls({L"Device.Query 0x20"}).size() == size_t{kRounds}; }, L"each watch to end");
}

TEST_F(DeviceModule, WatchesEachRunAnew)
{
    CEAProvider module(kSmartCard.Id());
    for (int run = 0; run < 2; ++run)
    {
        std::atomic<bool> told = false;
        kSmartCard.SetRemoved(false);
        Unlock(module);
        module.RegisterCallback([&] { told = true; });
        EXPECT_EQ(ResultOf([&] { module.RegisterCallback([] {}); }), E_UNEXPECTED);

        kSmartCard.SetRemoved(true);
        WaitUntil([&] { return told.load(); }, L"the removal");
        EXPECT_EQ(module.Uninitialize(), S_OK);
    }
    EXPECT_EQ(Calls({L"Module.Start"}).size(), 1U);
}
