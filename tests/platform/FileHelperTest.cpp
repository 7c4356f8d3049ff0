#include "base/Files.h"
#include "platform/files/FileRollback.h"
#include "platform/files/Helper.h"
#include "platform/files/LastWritten.h"
#include "tests/support/Installation.h"

#include <algorithm>

using namespace std::string_literals;

namespace
{
const std::wstring kFolder = L"C:\\standins\\";

class FileHelper : public InstalledTest
{
protected:
    static DWORD FaultOf(std::wstring path, PathRules rules = {})
    {
        CHelper helper;
        rules.showMessages = false;
        return helper.ValidateFilePath(path, nullptr, rules, L".xml") ? ERROR_SUCCESS : helper.GetLastFileError();
    }

    // The last of them is removable.
    static void GivenDrives(const std::wstring& roots)
    {
        System().getLogicalDriveStrings = [=](DWORD, wchar_t* list) {
            std::ranges::replace_copy(roots, list, L' ', L'\0');
            return static_cast<DWORD>(roots.size());
        };
        System().getDriveType = [=](const wchar_t* root) {
            return roots.ends_with(root + L" "s) ? DRIVE_REMOVABLE : DRIVE_FIXED;
        };
    }
};
} // namespace

TEST_F(FileHelper, NamesTheFirstFaultOfAPath)
{
    WriteTextFile(kFolder + L"locked.xml", L"kept");
    SetFileAttributesW((kFolder + L"locked.xml").c_str(), FILE_ATTRIBUTE_READONLY);
    const ScopeExit unlock([] { SetFileAttributesW((kFolder + L"locked.xml").c_str(), FILE_ATTRIBUTE_NORMAL); });
    CreateDirectoryW((kFolder + L"folder.xml").c_str(), nullptr);
    const std::wstring overlong(256, L'x');

    const std::pair<std::wstring, DWORD> cases[] = {
        {kFolder + L"upper.XML", ERROR_SUCCESS},
        {L"", FileError::NoNameToSave},
        {kFolder + L" .xml", FileError::NoNameToSave},
        {kFolder + L"a.xml.txt", FileError::WrongExtension},
        {L"a.xml", ERROR_BAD_PATHNAME},
        {L"C:a.xml", ERROR_BAD_PATHNAME},
        {L"\\a.xml", ERROR_BAD_PATHNAME},
        {L"\\\\a.xml", ERROR_BAD_PATHNAME},
        {L"\\\\server\\\\share\\a.xml", ERROR_BAD_PATHNAME},
        {kFolder + L"\\a.xml", ERROR_BAD_PATHNAME},
        {kFolder + L"blank \\a.xml", ERROR_BAD_PATHNAME},
        {kFolder + L"a?.txt", ERROR_BAD_PATHNAME},
        {kFolder + L"locked.xml:stream.xml", ERROR_BAD_PATHNAME},
        {kFolder + overlong + L".xml", ERROR_BAD_PATHNAME},
        {kFolder + overlong + L"\\a.xml", ERROR_BAD_PATHNAME},
        {kFolder + L"a." + overlong, ERROR_BAD_PATHNAME},
        {kFolder + L"locked.xml", ERROR_FILE_READ_ONLY},
        {kFolder + L"locked.xml\\a.xml", ERROR_CANNOT_MAKE},
        {kFolder + L"folder.xml", ERROR_CANNOT_MAKE},
    };
    for (const auto& [path, fault] : cases)
    {
        EXPECT_EQ(FaultOf(path), fault) << Narrow(path);
    }
    EXPECT_TRUE(CHelper::IsValidPath(L"\\\\server\\share\\keys\\a.xml"));

    EXPECT_EQ(FaultOf(kFolder + L"locked.xml", {.open = true}), 0U);
    EXPECT_EQ(FaultOf(kFolder + L"missing.xml", {.open = true}), DWORD{ERROR_FILE_NOT_FOUND});
    GivenDrives(L"C:\\ ");
    EXPECT_EQ(FaultOf(kFolder + L"a.xml", {.refuseRemovable = true}), FileError::OnRemovableDrive);
    System().fileEncryptionStatus = [](const wchar_t*, DWORD* status) { return *status = FILE_IS_ENCRYPTED, TRUE; };
    EXPECT_EQ(FaultOf(kFolder + L"a.xml", {.refuseEncryptedFolder = true}), FileError::FolderEncrypted);
}

TEST_F(FileHelper, MakesTheFolderButNeitherLeavesNorChangesAFile)
{
    std::wstring path = L"  " + kFolder + L"new\\deeper\\  a.xml ";
    ASSERT_TRUE(CHelper().ValidateFilePath(path, nullptr, {}, L".xml"));
    EXPECT_EQ(path, kFolder + L"new\\deeper\\a.xml");
    EXPECT_TRUE(CHelper::TestFolderWrite(FolderOf(path)));
    EXPECT_TRUE(PathIsDirectoryEmptyW(FolderOf(path).c_str()));

    WriteTextFile(path, L"kept");
    EXPECT_EQ(FaultOf(path, {.resolve = true}), 0U);
    EXPECT_EQ(CHelper::TestCreateFile(path), 0U);
    EXPECT_EQ(ReadTextFile(path), L"kept");
}

TEST_F(FileHelper, OffersALaterRemovableDriveOrElseAFolderThatIsNeverEncrypted)
{
    Texts marked;
    System().encryptionDisable = [&](const wchar_t* folder, BOOL) { return marked.emplace_back(folder), TRUE; };
    std::wstring location;
    GivenDrives(L"A:\\ C:\\ D:\\ E:\\ ");
    EXPECT_TRUE(CHelper::GetRemovableDriveDefault(location));
    EXPECT_EQ(location, L"E:\\");

    GivenDrives(L"C:\\ D:\\ E:\\ ");
    EXPECT_FALSE(CHelper::GetRemovableDriveDefault(location));
    std::wstring folder = kFolder + L"missing\\a.xml";
    EXPECT_TRUE(CHelper::GetDefaultFolder(folder));
    EXPECT_EQ(location, folder + L'\\');
    EXPECT_TRUE(folder.ends_with(L"Documents\\Quorvel"));
    EXPECT_EQ(marked, Texts{folder});

    folder = kFolder + L"a.xml";
    EXPECT_TRUE(CHelper::GetDefaultFolder(folder));
    EXPECT_EQ(folder, kFolder);
}

TEST_F(FileHelper, KeepsTheCopyOfAFileThatItCannotPutBack)
{
    const std::wstring path = kFolder + L"a.xml";
    WriteTextFile(path, L"old");
    UniqueHandle inUse;
    {
        CFileRollback file;
        ASSERT_EQ(file.Begin(path), S_OK);
        WriteTextFile(path, L"new");
        inUse.Reset(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    EXPECT_EQ(ReadTextFile(kFolder + L"a.000"), L"old");
}

// Each undo says what it could not put back, and leaves that where it says. The file or its copy is held open by
// another program, which lets others read it only.
TEST_F(FileHelper, SaysWhatItCannotPutBack)
{
    using enum CFileRollback::Left;
    const std::wstring path = kFolder + L"a.xml";
    const std::wstring copy = kFolder + L"a.000";
    const struct
    {
        const char* what;
        std::optional<std::wstring> before;
        bool written;
        std::wstring held; // empty: none
        CFileRollback::Left left;
        std::optional<std::wstring> after; // of the file
        bool copyStays;
    } cases[] = {
        {"a new file", std::nullopt, true, L"", Nothing, std::nullopt, false},
        {"a new file that is held", std::nullopt, true, path, NewFile, L"new", false},
        {"no file, none written", std::nullopt, false, L"", Nothing, std::nullopt, false},
        {"an old file", L"old", true, L"", Nothing, L"old", false},
        {"an old file, not written", L"old", false, L"", Nothing, L"old", false},
        {"an old file that is held", L"old", true, path, OldInCopy, L"new", true},
        {"an old file whose copy is held", L"old", true, copy, Copy, L"old", true},
    };
    for (const auto& [what, before, written, held, left, after, copyStays] : cases)
    {
        SCOPED_TRACE(what);
        if (before)
        {
            WriteTextFile(path, *before);
        }
        CFileRollback file;
        ASSERT_EQ(file.Begin(path), S_OK);
        EXPECT_EQ(file.GetCopy(), before ? copy : L"");
        if (written)
        {
            WriteTextFile(path, L"new");
        }
        {
            const UniqueHandle inUse(held.empty() ? nullptr
                                                  : CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                                OPEN_EXISTING, 0, nullptr));
            EXPECT_EQ(held.empty(), !inUse);
            EXPECT_EQ(file.Undo(), left);
        }
        EXPECT_EQ(file.Undo(), Nothing) << "once undone, there is nothing more to do";
        EXPECT_EQ(ReadTextFile(path), after);
        EXPECT_EQ(ReadTextFile(copy), copyStays ? before : std::nullopt);
        DeleteFileW(path.c_str());
        DeleteFileW(copy.c_str());
    }
}

// The old contents are void once the new ones are committed.
TEST_F(FileHelper, KeepsNoCopyOfWhatACommitReplaced)
{
    const std::wstring path = kFolder + L"a.xml";
    WriteTextFile(path, L"old");
    {
        CFileRollback file;
        ASSERT_EQ(file.Begin(path), S_OK);
        WriteTextFile(path, L"new");
        file.Commit();
        EXPECT_EQ(file.Undo(), CFileRollback::Left::Nothing);
    }
    EXPECT_EQ(ReadTextFile(path), L"new");
    EXPECT_FALSE(ReadTextFile(kFolder + L"a.000"));
}

TEST_F(FileHelper, RemembersALocationWhereTheOtherWizardsLookForIt)
{
    constexpr const wchar_t* kKey = L"Software\\Morvanta\\Quorvel\\GUI\\LastWrittenFile";
    std::wstring path = L"stale";
    EXPECT_FALSE(AccessLastWrittenLocation(LastWritten::PasswordResetFile, path, KEY_READ));
    EXPECT_TRUE(path.empty() && !CRegistryKey(HKEY_CURRENT_USER, kKey).IsOpen());

    path = L"E:\\a.xml";
    EXPECT_TRUE(AccessLastWrittenLocation(LastWritten::PasswordResetFile, path, KEY_WRITE));
    CRegistryKey(HKEY_CURRENT_USER, kKey).QueryStringValue(L"UserSecretLocation", path);
    EXPECT_EQ(path, L"E:\\a.xml");
}

TEST_F(FileHelper, ShowsNoDialogWithAnUnterminatedFilter)
{
    DialogFilter filter = CHelper::BuildFilterString(L"Keys", L"xml");
    EXPECT_EQ(std::wstring(filter.begin(), filter.end()), L"Keys\0*.xml\0\0"s);
    filter.pop_back();
    std::wstring path;
    EXPECT_FALSE(CHelper::ShowFileDialog(path, nullptr, {.filter = filter}));
}
