#include "resource/SecureDrive.h"
#include "base/RegistryKey.h"
#include "com/ErrorCodes.h"
#include "com/SecureDrive.h"
#include "pages/PSDPage.h"
#include "platform/components/PSDHelper.h"
#include "standins/common/Drives.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"

#include <set>

namespace
{
using PageIds = std::set<int>;

struct Switches : PageSwitch
{
    void EnablePage(WizardPageId id, bool enable) override
    {
        enable ? off.erase(static_cast<int>(id)) : off.insert(static_cast<int>(id)).second;
    }

    PageIds off;
};

class DriveClient : public InstalledTest
{
protected:
    DriveClient() : InstalledTest(L"password-user") { data.SetMode(MgtPrvMode::NotSet); }

    CData data;
    CPSDControl& drive = data.GetPSDControl();
};
} // namespace

TEST_F(DriveClient, CountsNoPagesWhenTheAnswerIsAFailureOrTooHigh)
{
    const struct
    {
        const wchar_t* answer;
        const wchar_t* failingCall;
        int count;
        bool hasError;
    } cases[] = {
        {L"8", L"none", 8, false},
        {L"0", L"none", 0, false},
        {L"9", L"none", 0, true},
        {L"3", L"Drive.GetPageCount", 0, true},
        {L"3", L"Create standin-drive.dll", 0, false},
    };
    for (const auto& [answer, failingCall, count, hasError] : cases)
    {
        DriveComponentStore().Set(DriveComponentKey::PageCount, answer);
        Fault{.call = failingCall}.Arm();
        ClearJournal();
        CPSDControl client(data);
        Switches pages;
        EXPECT_EQ(client.GetPageCount(), count);
        EXPECT_EQ(client.HasError(), hasError);
        EXPECT_EQ(client.EnablePSDPages(pages, false), count != 0);
        EXPECT_LE(Calls({L"Drive.GetPageCount"}).size(), 1U);
    }
}

TEST_F(DriveClient, LeavesOnOnlyThePageThatTheComponentNames)
{
    const struct
    {
        const wchar_t* start;
        bool backward;
        bool hasOtherWork;
        const wchar_t* failingCall;
        PageIds off;
    } cases[] = {
        {L"2", false, false, L"none", {29, 31}},
        {L"1", true, false, L"none", {29, 30}},
        {L"0", false, false, L"none", {29, 30, 31, 50}},
        {L"4", false, false, L"none", {29, 30, 31, 50}},
        {L"0", false, true, L"none", {29, 30, 31}},
        {L"1", false, false, L"Drive.GetStartPageForward", {29, 30, 31}},
        {L"1", false, false, L"Drive.ActivatePage", {29, 30, 31}},
    };
    for (const auto& [start, backward, hasOtherWork, failingCall, off] : cases)
    {
        DriveComponentStore().Set(DriveComponentKey::StartPage, start);
        Fault{.call = failingCall}.Arm();
        CPSDControl client(data);
        Switches pages;
        EXPECT_TRUE(client.EnablePSDPages(pages, backward, hasOtherWork));
        EXPECT_EQ(pages.off, off);
        EXPECT_EQ(client.HasError(), off.size() > 2);
    }
}

TEST_F(DriveClient, ReadsClassIdsAndHelpTopics)
{
    const std::pair<const wchar_t*, HRESULT> cases[] = {
        {L"00021401-0000-0000-C000-000000000046", S_OK},
        {L"00021401-0000-0000-c000-000000000046", S_OK},
        {L"", E_INVALIDARG},
        {L"00021401-0000", E_INVALIDARG},
        {L"0002140G-0000-0000-C000-000000000046", E_INVALIDARG},
        {L"{00021401-0000-0000-C000-000000000046}", E_INVALIDARG},
    };
    for (const auto& [text, result] : cases)
    {
        DriveComponentStore().Set(DriveComponentKey::PageClass, text);
        CLSID id{};
        EXPECT_EQ(drive.GetPageCLSID(1, id), result);
        EXPECT_EQ(id == CLSID_ShellLink, result == S_OK);
    }
    EXPECT_EQ(CPSDPage::ParseHelpId(L"ID:4711"), 4711U);
    EXPECT_EQ(CPSDPage::ParseHelpId(L"4711"), 4711U);
    EXPECT_EQ(CPSDPage::ParseHelpId(L"ID:"), 0U);
}

TEST_F(DriveClient, TakesEveryFailureOfTheOperationForOne)
{
    for (const Fault& fault : {Fault{.call = L"Create standin-drive.dll"},
                               {.call = L"Drive.Execute", .result = S_FALSE},
                               {.call = L"no call fails, but nobody has handed the password over"}})
    {
        fault.Arm();
        CPSDControl client(data);
        EXPECT_NE(client.Execute(), S_OK);
        EXPECT_TRUE(client.HasError() && !client.IsExecuting());
        EXPECT_NE(client.GetFailureText(), L"");
    }
}

TEST_F(DriveClient, HandsThePasswordOverAndTakesItBackWithoutTheProviderOrANewContext)
{
    EXPECT_EQ(ResultOf([&] { drive.PassPasswordToCSP(SecretString(L"wrong")); }), TssError::WrongSecret);
    for (const wchar_t* failing : {L"CertStore.GetCertificates", L"Csp.AcquireContext"})
    {
        EXPECT_TRUE(drive.PassPasswordToCSP(SecretString(Password())));
        Fault{.call = failing, .fromThenOn = true}.Arm();
        EXPECT_TRUE(drive.PassPasswordToCSP({})) << Narrow(failing);
        EXPECT_EQ(Calls({L"Csp.SetPin", L"Csp.ClearPin"}).back(), L"Csp.ClearPin");
        Fault::Disarm();
    }
    ClearJournal();
    EXPECT_TRUE(drive.PassPasswordToCSP(SecretString(Password())));
    Fault{.call = L"Csp.ClearPin"}.Arm();
    EXPECT_NE(ResultOf([&] { drive.PassPasswordToCSP({}); }), S_OK);
    EXPECT_TRUE(drive.PassPasswordToCSP({})) << "the next take-back tries again";
    EXPECT_EQ(Calls({L"Csp.ClearPin"}), (Texts{L"Csp.ClearPin -> 0x80004005", L"Csp.ClearPin"}));
    EXPECT_EQ(Calls({L"Csp.Acquire"}).size(), Calls({L"Csp.Release"}).size());
    Fault{.call = L"CertStore.GetCertificates", .fromThenOn = true}.Arm();
    EXPECT_EQ(ResultOf([&] { drive.PassPasswordToCSP(SecretString(Password())); }), E_FAIL);

    Given(LoadScenario(L"new-user").Set(L"user", L"key", L"password"));
    EXPECT_FALSE(drive.PassPasswordToCSP(SecretString(Password()))) << "there is no certificate";
    EXPECT_EQ(Calls({L"Csp."}), Texts{});
}

TEST_F(DriveClient, UnloadsDrivesUpToTheFirstThatIsInUse)
{
    ProviderStore().Set(ProviderKey::Drive(L"P"), L"Private, loaded");
    ProviderStore().Set(ProviderKey::Drive(L"Q"), L"Letters, foreign");
    ProviderStore().Set(ProviderKey::Drive(L"R"), L"Taxes, loaded, in use");
    ProviderStore().Set(ProviderKey::Drive(L"S"), L"Photos, loaded");
    const UniqueWindow parent(CreateWindowW(WC_STATICW, L"Caption", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    const MessageBoxes boxes;

    EXPECT_TRUE(CPSDHelper(data).CheckExistingItems(nullptr));
    EXPECT_FALSE(CPSDHelper(data).CheckExistingItems(parent.Get()));
    EXPECT_EQ(boxes.SeenTexts(), Texts{FormatText(IDS_DRIVE_IN_USE, L"R: Taxes")});
    EXPECT_EQ(Calls({L"PSD.RunOperation"}), Texts{L"PSD.RunOperation P 0"});

    Texts names;
    EXPECT_TRUE(data.HasPSDs() && data.GetPSDNames(names));
    EXPECT_EQ(names, (Texts{L"P", L"R", L"S"}));
    EXPECT_FALSE(data.HasErrors());

    // A drive that cannot say whether it is in use is left loaded.
    ClearJournal();
    ProviderStore().Set(ProviderKey::Drive(L"P"), L"Private, loaded");
    Fault{.call = Format(L"PSD.GetProperty P %d", DriveProperty::InUse)}.Arm();
    EXPECT_FALSE(CPSDHelper(data).CheckExistingItems(parent.Get()));
    EXPECT_EQ(boxes.SeenTexts().back(), FormatText(IDS_DRIVE_IN_USE, L"P: Private"));
    EXPECT_EQ(Calls({L"PSD.RunOperation"}), Texts{});
}

TEST_F(DriveClient, ReadsWhetherADriveIsInUseInAnyTypeOfNumber)
{
    const UniqueWindow parent(CreateWindowW(WC_STATICW, L"Caption", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    for (const VARTYPE type : {VT_INT, VT_UINT, VT_I4, VT_UI4, VT_I2, VT_UI2})
    {
        SCOPED_TRACE(type);
        ProviderStore().Set(ProviderKey::NumberType, std::to_wstring(type));
        ProviderStore().Set(ProviderKey::Drive(L"P"), L"Private, loaded");
        ProviderStore().Set(ProviderKey::Drive(L"R"), L"Taxes, loaded, in use");
        ClearJournal();
        const MessageBoxes boxes;
        EXPECT_FALSE(CPSDHelper(data).CheckExistingItems(parent.Get()));
        EXPECT_EQ(boxes.SeenTexts(), Texts{FormatText(IDS_DRIVE_IN_USE, L"R: Taxes")});
        EXPECT_EQ(Calls({L"PSD.RunOperation"}), Texts{L"PSD.RunOperation P 0"});
    }
}

TEST_F(DriveClient, FindsRoomForANewDrive)
{
    using enum CPSDHelper::PolicyDrive;
    CPSDHelper helper(data);
    const auto letters = CPSDHelper::GetFreeDriveLetters({});
    EXPECT_EQ(std::ranges::count(letters, L'C', &CPSDHelper::FreeLetter::letter), 0);
    EXPECT_EQ(std::ranges::find(letters, CPSDHelper::LetterMark::Proposed, &CPSDHelper::FreeLetter::mark)->letter,
              L'P');
    EXPECT_EQ(CPSDHelper::GetDriveList().at(0).kind, CPSDHelper::VolumeKind::System);

    bool limited = false;
    SetPolicy(L"LimitationOfPSDDriveImageSize", MAXDWORD);
    EXPECT_EQ(CPSDHelper::GetMaximumSize(L"C:\\", &limited), CPSDHelper::GetMinimumSize());
    EXPECT_TRUE(limited);
    EXPECT_NE(helper.FindBestDrive(), L"C:\\");

    for (const auto& [policy, answer] : {std::pair{L"", NotSet}, {L"C", Usable}, {L"c:/x", Usable}, {L"Y", Unusable}})
    {
        std::wstring root;
        SetMachineValue(kPolicyKey, L"PSDValueName", policy);
        EXPECT_EQ(helper.GetPolicyDrive(root), answer) << Narrow(policy);
    }
}
