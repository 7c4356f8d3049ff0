#include "pages/FeatureChoice.h"
#include "pages/FeatureSummary.h"
#include "resource/Common.h"
#include "resource/DeviceChoice.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/UserKey.h"
#include "tests/support/Installation.h"

namespace
{
using enum WizardFeature;
using WorkSummaries = InstalledTest;
} // namespace

// clang-format off
TEST(FeatureChoices, TheListProposesWhatNeedsAttention)
{
    constexpr UINT kNotSetUp = IDS_STATUS_NOT_SET_UP, kSetUp = IDS_STATUS_SET_UP, kAttention = IDS_STATUS_NEEDS_ATTENTION;
    using Row = std::tuple<WizardFeature, UINT, bool>;
    const auto states = [](DWORD email, DWORD folder, DWORD drive, DWORD device) {
        return std::map<WizardFeature, DWORD>{{SecureEmail, email}, {EncryptedFolder, folder}, {SecureDrive, drive}, {EnhancedAuth, device}};
    };
    const FeatureSet all = FeatureSet::All();
    const std::pair<FeatureFacts, std::vector<Row>> cases[] = {
        {{.newUser = true, .installed = all, .states = states(4, 4, 4, 4)},
         {{SecureEmail, kNotSetUp, true}, {EncryptedFolder, kNotSetUp, true}, {SecureDrive, kNotSetUp, true}}},
        {{.installed = {}, .states = states(1, 1, 1, 1)}, {{SecureEmail, IDS_STATUS_IN_EMAIL_PROGRAM, false}}},
        {{.installed = all, .states = states(6, 5, 3, 3)},
         {{SecureEmail, kAttention, false}, {EncryptedFolder, kAttention, true}, {SecureDrive, IDS_NOT_APPLICABLE, false}, {EnhancedAuth, kAttention, true}}},
        {{.installed = all, .offersOwnCertificate = true, .states = states(5, 5, 5, 6)},
         {{SecureEmail, kSetUp, false}, {OwnCertificate, kAttention, true}, {EncryptedFolder, kAttention, false}, {SecureDrive, kAttention, false}, {EnhancedAuth, kSetUp, false}}},
        {{.installed = {OwnCertificate, SecureDrive}, .offersOwnCertificate = true, .certificateUsable = true, .states = states(2, 1, 5, 1)},
         {{SecureEmail, IDS_STATUS_UNKNOWN, false}, {OwnCertificate, kSetUp, false}, {SecureDrive, kAttention, true}}},
    };
    for (const auto& [facts, expected] : cases)
    {
        std::vector<Row> rows;
        for (const FeatureRow& row : ListFeatures(facts))
        {
            rows.emplace_back(row.feature, row.statusId, row.checked);
        }
        EXPECT_EQ(rows, expected);
    }
}

TEST(FeatureChoices, EachLeavesItsOwnPagesOn)
{
    const std::pair<FeatureChoice, std::vector<int>> cases[] = {
        {{.chosen = {}, .newUser = true, .canRequestCertificate = true}, {}},
        {{.chosen = {SecureEmail}, .canRequestCertificate = true}, {19, 21}},
        {{.chosen = {SecureEmail}, .emailInstalled = true}, {8, 21, 22, 25, 26, 27, 28, 50}},
        {{.chosen = {SecureEmail}, .emailInstalled = true, .hasEmailSettings = true}, {8, 20, 21, 25, 26, 27, 28, 50}},
        {{.chosen = {EncryptedFolder}, .newUser = true, .canRequestCertificate = true}, {8, 19, 23, 24, 25, 26, 27, 28, 50}},
        {{.chosen = {SecureDrive}}, {8, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 50}},
        {{.chosen = {EncryptedFolder}, .offersOwnCertificate = true}, {8, 24, 25, 26, 27, 28, 50}},
        {{.chosen = {OwnCertificate}, .canRequestCertificate = true, .offersOwnCertificate = true}, {8, 19, 23, 25, 26, 27, 28, 50}},
        {{.chosen = {EnhancedAuth}, .canRequestCertificate = true}, {5, 6, 8, 25, 26, 27, 28, 37, 38, 39, 40, 41, 42, 43, 44, 47, 48, 49, 50}},
        {{.chosen = {EnhancedAuth}, .hasPassword = false}, {8, 25, 26, 27, 28, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}},
        {{.chosen = {EnhancedAuth}, .hasPassword = false, .deviceModuleMissing = true}, {8, 25, 26, 27, 28}},
        // Without the confirmation page the e-mail settings would be called done and never be made.
        {{.chosen = {EnhancedAuth, SecureEmail}, .emailInstalled = true, .deviceModuleMissing = true}, {8, 21, 22, 25, 26, 27, 28, 50}},
    };
    for (const auto& [choice, expected] : cases)
    {
        std::vector<int> pages;
        for (const auto& [page, on] : PagesFor(choice))
        {
            pages.insert(pages.end(), on ? 1 : 0, static_cast<int>(page));
        }
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(PagesFor(choice).size(), PagesFor({}).size()) << "a second choice must undo all of the first";
    }
}

TEST_F(WorkSummaries, PromiseOnlyWhatCanBeDone)
{
    const auto line = [](UINT id) { return LoadText(id) + kLineBreak; };
    const std::wstring synchronize = LoadText(IDS_WILL_SYNCHRONIZE);
    const std::tuple<PlannedWork, std::wstring, std::wstring> cases[] = {
        {{.selected = {SecureEmail}}, L"", L""},
        {{.selected = FeatureSet::All(), .emailAvailable = true, .driveText = L"Drive", .updatesDrives = true, .newDevice = DeviceType::SmartCard},
         line(IDS_WILL_SET_UP_EMAIL) + line(IDS_WILL_SET_UP_FOLDER) + L"Drive\r\n" + line(IDS_WILL_UPDATE_DRIVES) +
         line(IDS_WILL_SET_CERTIFICATE) + LoadText(IDS_WILL_USE_SMART_CARD), L""},
        {{.selected = {EncryptedFolder}, .folderSkipped = true}, line(IDS_WILL_SKIP_FOLDER), L""},
        // Drives that an earlier change left behind, one of them made by an earlier run that could not keep it.
        {{.selected = {EncryptedFolder}, .updatesDrives = true, .drivesCatchUp = true, .drivesLeft = L"Q: Taxes"},
         line(IDS_WILL_SET_UP_FOLDER) + line(IDS_WILL_CATCH_UP_DRIVES) + FormatText(IDS_WILL_FINISH_LEFT_DRIVES, L"Q: Taxes") + kLineBreak, L""},
        {{.selected = {SecureDrive, EnhancedAuth}, .driveComponentFailed = true, .driveText = L"Why", .deviceModuleMissing = true, .newDevice = DeviceType::Other},
         L"", L"Why\r\n- " + LoadText(IDS_DEVICE_MODULE_MISSING)},
        {{.selected = {EnhancedAuth}, .newDevice = DeviceType::Biometric}, LoadText(IDS_WILL_USE_DEVICE), L""},
        {{.selected = {EnhancedAuth}, .newDevice = DeviceType::None, .hasPassword = false}, LoadText(IDS_WILL_USE_PASSWORD), L""},
        {{.selected = {EnhancedAuth}, .hasPassword = false, .synchronizes = true}, synchronize, L""},
        {{.selected = {}, .hasPassword = false, .synchronizes = true}, synchronize, L""},
    };
    for (const auto& [plan, work, problems] : cases)
    {
        EXPECT_EQ(Summarize(plan).work, work);
        EXPECT_EQ(Summarize(plan).problems, problems);
    }
}
// clang-format on
