// The encrypted folder on a volume that can encrypt, which only a seam can give these tests.
#include "app/PageFactory.h"
#include "base/Files.h"
#include "base/Shortcut.h"
#include "certificates/CertificateEFSPage.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "standins/common/Certificates.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/ScriptedSheet.h"
#include "toolkit/Handles.h"

#include <set>

namespace
{
class FolderEncryption : public InstalledTest
{
protected:
    FolderEncryption()
    {
        Given(L"key-only-user");
        System().getVolumeFlags = [](const wchar_t*, DWORD* flags) { return *flags = FILE_SUPPORTS_ENCRYPTION, TRUE; };
        System().fileEncryptionStatus = [this](const wchar_t* path, DWORD* status) {
            *status = encrypted.contains(path) ? FILE_IS_ENCRYPTED : FILE_ENCRYPTABLE;
            return PathFileExistsW(path);
        };
        System().encryptFile = [this](const wchar_t* path) {
            return PathFileExistsW(path) && encrypted.insert(path).second;
        };
        System().decryptFile = [this](const wchar_t* path) { return encrypted.erase(path) == 1; };
    }

    ~FolderEncryption() override
    {
        RemoveDirectoryW(folder->GetPath().c_str());
        DeleteFileW(folder->GetPath().c_str());
        EXPECT_EQ(CShortcut::Delete(LoadText(IDS_ENCRYPTED_FOLDER_NAME), CSIDL_DESKTOP), S_OK);
    }

    void SetUp() override { folder.emplace(); }

    // From the folder's page to the end. Answers the finish page's summary.
    std::wstring RunFromFolderPage(const std::function<void(CWnd&)>& fillIn = [](CWnd&) {})
    {
        using enum WizardPageId;
        ScriptedSheet sheet;
        sheet.data.SetInitializeCom(false);
        sheet.data.Init(CCmdLine(L"Kelvimar.exe"), TextModule());
        sheet.data.SetPassword(SecretString(Password()));
        sheet.data.SetFeatureSelected(WizardFeature::EncryptedFolder, true);
        for (const WizardPageId id : {EncryptedFolder, ConfirmFeatures, Finish})
        {
            sheet.AddPage(CreatePage({sheet, sheet.data, TextModule()}, id));
        }

        std::wstring summary;
        sheet.Run([&] {
            fillIn(sheet.Page());
            sheet.Press(PSBTN_NEXT);
            EXPECT_EQ(sheet.Press(PSBTN_NEXT), Finish);
            summary = sheet.Page().GetItemText(IDC_FINISH_SUMMARY);
        });
        return summary;
    }

    static void Click(CWnd& page, int id)
    {
        page.SetChecked(id, !page.IsChecked(id));
        page.Send(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED));
    }

    std::set<std::wstring> encrypted;
    std::optional<CEncryptedFolder> folder;
};
} // namespace

TEST(FolderProposal, FollowsWhatIsThere)
{
    using enum Encryption;
    constexpr FolderBoxes::Box kOn{true, true}, kOff{true, false}, kFixed{false, true}, kBarred{false, false};
    const struct
    {
        Encryption encryption;
        bool wasSetUp, folder, shortcut;
        FolderBoxes expected;
    } cases[] = {
        {Impossible, true, true, true, {kBarred, kBarred}}, {Possible, false, false, false, {kOn, kOn}},
        {Possible, false, true, false, {kOn, kOn}},         {Possible, true, false, true, {kOff, kBarred}},
        {Possible, true, true, false, {kFixed, kOff}},      {Done, true, true, true, {kFixed, kOn}},
        {Done, false, true, false, {kFixed, kOn}},          {Done, true, false, false, {kOn, kOn}},
    };
    for (const auto& row : cases)
    {
        EXPECT_EQ(ProposeFolderBoxes(row.encryption, row.wasSetUp,
                                     {.folderPresent = row.folder, .shortcutPresent = row.shortcut}),
                  row.expected)
            << &row - cases;
    }
}

TEST_F(FolderEncryption, IsMadeOnceAndItsShortcutFollowsTheChoice)
{
    EXPECT_TRUE(Mentions(RunFromFolderPage(), LoadText(IDS_FEATURE_CONFIGURED)));
    EXPECT_EQ(encrypted, std::set{folder->GetPath()});
    EXPECT_TRUE(folder->Exists() && folder->HasShortcut());

    // The seam refuses to encrypt a second time.
    const std::wstring again = RunFromFolderPage([](CWnd& page) {
        EXPECT_FALSE(IsWindowEnabled(page.Item(IDC_ENCRYPT_FOLDER)));
        Click(page, IDC_FOLDER_SHORTCUT);
    });
    EXPECT_TRUE(Mentions(again, LoadText(IDS_FEATURE_CONFIGURED)));
    EXPECT_TRUE(folder->Exists() && !folder->HasShortcut());
}

TEST_F(FolderEncryption, IsNotMadeForAUserWhoDeclines)
{
    RunFromFolderPage([](CWnd& page) {
        Click(page, IDC_ENCRYPT_FOLDER);
        EXPECT_FALSE(page.IsChecked(IDC_FOLDER_SHORTCUT) || IsWindowEnabled(page.Item(IDC_FOLDER_SHORTCUT)));
    });
    EXPECT_FALSE(folder->Exists() || folder->HasShortcut());
}

TEST_F(FolderEncryption, ThatFailsIsToldAndLeavesNothingBehind)
{
    System().encryptFile = [](const wchar_t*) { return SetLastError(ERROR_ACCESS_DENIED), FALSE; };
    const std::wstring summary = RunFromFolderPage();
    EXPECT_TRUE(Mentions(summary, LoadText(IDS_FEATURE_FAILED)));
    EXPECT_TRUE(Mentions(summary, TextOfCode(E_ACCESSDENIED)));
    EXPECT_FALSE(folder->Exists() || folder->HasShortcut());
    EXPECT_TRUE(ListCertificates(ProviderStore().Read()).empty());
}

// Without the certificate that the commit would have kept, the folder would be encrypted for nobody.
TEST_F(FolderEncryption, IsUndoneWithTheWorkThatCouldNotBeCommitted)
{
    for (const bool existed : {false, true})
    {
        SCOPED_TRACE(existed);
        encrypted.clear();
        int refusedDecryptions = 0;
        if (existed)
        {
            ASSERT_TRUE(CreateDirectoryW(folder->GetPath().c_str(), nullptr));
            // The one that it made is removed with its encryption, so only this one can stay encrypted.
            System().decryptFile = [&](const wchar_t*) {
                ++refusedDecryptions;
                return SetLastError(ERROR_ACCESS_DENIED), FALSE;
            };
        }
        Fault{.call = L"Root.CommitTransaction"}.Arm();
        const std::wstring summary = RunFromFolderPage();
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_TRUE(
            Mentions(summary, LoadText(IDS_FEATURES_NOT_SET_UP) + kLineBreak + LoadText(IDS_DONE_ENCRYPTED_FOLDER)));
        EXPECT_FALSE(folder->HasShortcut());
        EXPECT_EQ(folder->Exists(), existed);
        EXPECT_EQ(folder->Exists() && encrypted.contains(folder->GetPath()), existed) << "still encrypted";
        EXPECT_EQ(refusedDecryptions, existed ? 1 : 0) << "the encryption that the run turned on was undone";
        EXPECT_EQ(Mentions(summary, FormatText(IDS_LEFT_FOLDER, LoadText(IDS_ENCRYPTED_FOLDER_NAME))), existed);
        EXPECT_TRUE(ListCertificates(ProviderStore().Read()).empty());
    }
}

// A file that the user put into the folder meanwhile keeps it from going, whether its own encryption failed or the work
// around it could not be committed. The finish page then names the folder, so that the user can look after it.
TEST_F(FolderEncryption, ThatItMadeAndCannotRemoveIsNamedAsLeft)
{
    for (const bool encryptionFails : {true, false})
    {
        SCOPED_TRACE(encryptionFails ? "the encryption fails" : "the commit fails");
        encrypted.clear();
        const std::wstring stranger = folder->GetPath() + L"\\Notes.txt";
        System().encryptFile = [&](const wchar_t* path) {
            EXPECT_TRUE(UniqueHandle(CreateFileW(stranger.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
            return encryptionFails ? (SetLastError(ERROR_ACCESS_DENIED), FALSE) : encrypted.insert(path).second;
        };
        Fault{.call = L"Root.CommitTransaction"}.Arm();
        const std::wstring summary = RunFromFolderPage();
        EXPECT_TRUE(folder->Exists());
        EXPECT_TRUE(encrypted.empty()) << "the encryption that the run turned on was undone";
        EXPECT_FALSE(folder->HasShortcut());
        EXPECT_TRUE(Mentions(summary, FormatText(IDS_LEFT_FOLDER, LoadText(IDS_ENCRYPTED_FOLDER_NAME))))
            << Narrow(summary);
        EXPECT_TRUE(DeleteFileW(stranger.c_str()) && RemoveDirectoryW(folder->GetPath().c_str()));
        Fault::Disarm();
    }
}

TEST_F(FolderEncryption, IsPossibleInARootUnlessThatForbidsIt)
{
    EXPECT_FALSE(CEncryptedFolder::IsRootEncryptable(L"C:\\windows"));
    EXPECT_TRUE(CEncryptedFolder::IsRootEncryptable(L"C:\\"));
    WritePrivateProfileStringW(L"Encryption", L"Disable", L"1", L"C:\\desktop.ini");
    EXPECT_FALSE(CEncryptedFolder::IsRootEncryptable(L"C:\\"));

    System().fileEncryptionStatus = [](const wchar_t*, DWORD* status) { return *status = FILE_SYSTEM_ATTR, TRUE; };
    EXPECT_EQ(folder->GetEncryption(), Encryption::Impossible);
}
