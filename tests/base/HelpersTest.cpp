/*
 * Tries out small helpers of the base folder: command line parsing, password and character checks,
 * the Windows version, files and drives, logos and scroll bars. The plain cases need nothing but
 * the running system, while those on the installation fixture first write files or registry values
 * and then call the helper that reads them. Calls to file encryption are replaced through
 * System(), so that the walk through a tree can be made to fail at a chosen file.
 */
#include "base/CmdLine.h"
#include "base/CustLogo.h"
#include "base/Display.h"
#include "base/Files.h"
#include "base/Platform.h"
#include "base/RegistryKey.h"
#include "base/TextChecks.h"
#include "resource/PlatformTexts.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "toolkit/Gdi.h"

using Helpers = InstalledTest;

TEST(CmdLine, AcceptsKnownSwitchesOfWhichOnlyOneExcludesTheOthers)
{
    // The leading x stands for the program's name. The third case shows that names are matched
    // without regard to case and that a value switch may carry its value after a colon. PWDReset
    // fails beside itself and beside SyncSecret, but not beside Modal or FromTNA.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"x", true},
        {L"x /modal -FromTNA /PWDReset", true},
        {L"x /pwdreset:1", true},
        {L"x /PWDReset /PWDReset", false},
        {L"x /Modal word", false},
        {L"x /PWDReset /SyncSecret", false},
        {L"x \"\"", false},
    };
    for (const auto& [text, accepted] : cases)
    {
        CCmdLine line(text);
        line.SetValueSwitches({L"PWDReset", L"SyncSecret"});
        EXPECT_EQ(line.Validate(), accepted) << Narrow(text);
    }

    // The numbers come from the second List, and the gap in 3,,5 is passed over instead of giving
    // a zero. HasSwitch does not count a switch that is written with a colon.
    const CCmdLine line(L"x -fromtna /List: /List:3,,5 plain");
    std::vector<int> list;
    EXPECT_TRUE(line.HasSwitch(kSwitchFromTNA));
    EXPECT_FALSE(line.HasSwitch(L"List"));
    EXPECT_TRUE(line.GetSwitchIntList(L"list", list) && list == (std::vector{3, 5}));
    EXPECT_EQ(line.GetPlainArguments(), Texts{L"plain"});
}

TEST(TextChecks, JudgeASecret)
{
    // Three kinds of characters are enough whatever the length: Abc1 has upper case, lower case
    // and a digit, and in the last text the space is the third kind. Below, abc123 has two kinds,
    // and ideographs add none to the digit and the sign beside them.
    for (const wchar_t* complex : {L"Abc1", L"abc!1", L"aB "})
    {
        EXPECT_EQ(IsStringentPassword(complex), S_OK);
    }
    for (const wchar_t* simple : {L"", L"abc123", L"\u6F22\u5B571!"})
    {
        EXPECT_EQ(IsStringentPassword(simple), S_FALSE);
    }
    EXPECT_TRUE(IsAnsiRepresentable(L"") && IsAnsiRepresentable(L"caf\u00E9?"));
    // The second letter is an a with a macron, which a conversion with best fit may turn into a
    // plain a. Such a replacement must not count as representable, or a password would silently
    // change.
    EXPECT_FALSE(IsAnsiRepresentable(L"\u03A9") || IsAnsiRepresentable(L"\u0101"));
}

TEST(Platform, KnowsThisWindows)
{
    EXPECT_TRUE(IsWindowsVersionAtLeast(WindowsRelease::Vista));
    EXPECT_FALSE(IsWindowsVersionAtLeast(WindowsRelease::Vista, false));
    EXPECT_FALSE(IsWindowsVersionAtLeast(static_cast<WindowsRelease>(11)));
    // The prefixes are 64-bit Windows, where a 32-bit program runs beside 64-bit ones.
    EXPECT_EQ(IsWow64(), sizeof(void*) == 4);
}

TEST_F(Helpers, FilesAndFolders)
{
    WriteTextFile(L"C:\\standins\\a.000", {});
    // With false the file itself may be missing as long as its folder exists; with true the file
    // must be there too. A path that ends in a backslash names no file and fails.
    EXPECT_TRUE(FileLocationExists(L"C:\\standins\\missing", false));
    EXPECT_FALSE(FileLocationExists(L"C:\\standins\\missing", true));
    EXPECT_FALSE(FileLocationExists(L"C:\\standins\\", false));
    EXPECT_FALSE(FileLocationExists(L"C:\\missing\\a", false));

    std::wstring name;
    // The number replaces the extension, and 000 is taken by the file written above, so a.xml
    // leads to a.001.
    EXPECT_TRUE(MakeNumberedFileName(L"C:\\standins\\a.xml", name) == S_OK && name == L"C:\\standins\\a.001");
    EXPECT_TRUE(FAILED(MakeNumberedFileName(L"C:\\missing\\a.xml", name)));
    EXPECT_EQ(FindFreeDriveLetter(L"m"), L"M:\\");
    EXPECT_EQ(FindFreeDriveLetter(L"1"), L"");
}

TEST_F(Helpers, DecryptingATreeGoesOnAndTellsTheFirstFailure)
{
    CreateDirectoryW(L"C:\\standins\\sub", nullptr);
    for (const wchar_t* file : {L"C:\\standins\\a.bad", L"C:\\standins\\z.good", L"C:\\standins\\sub\\b.good"})
    {
        WriteTextFile(file, {});
    }
    int decrypted = 0;
    // FILE_IS_ENCRYPTED is not zero, so the value assigned to the status also serves as the result
    // that reports success.
    System().fileEncryptionStatus = [](const wchar_t*, DWORD* status) { return *status = FILE_IS_ENCRYPTED; };
    System().decryptFile = [&](std::wstring_view path) {
        decrypted += path.ends_with(L".good");
        SetLastError(ERROR_ACCESS_DENIED);
        return !path.ends_with(L".bad");
    };
    EXPECT_EQ(DecryptTree(L"C:\\standins"), DWORD{ERROR_ACCESS_DENIED});
    // The two good files are z.good and sub\b.good: the walk has to go on after a.bad and down
    // into the subfolder.
    EXPECT_EQ(decrypted, 2);
}

TEST_F(Helpers, TheLogoFallsBackToFewerColoursAndIsScaled)
{
    // Only the 256 colour picture is put into the customization folder, so loading succeeds only
    // by stepping down to it.
    const std::wstring installed = Format(L"%s\\Imaging\\Logo164x382_256.hvb", kInstallFolder);
    ASSERT_TRUE(CopyFileW(installed.c_str(), L"C:\\standins\\Logo164x382_256.hvb", TRUE));
    SetMachineValue(kCustomizationKey, L"Imaging", kStandInFolder);

    UniqueBitmap logo;
    ASSERT_TRUE(CCustLogo::LoadLogo(logo, LogoKind::Watermark, {}, false));
    ASSERT_EQ(ScaleBitmapToDpi(logo, 120, 120), 0U);
    // At 120 dpi the factor is 120/96 = 1.25: 164 becomes 205, and 382 becomes 477.5, which is
    // rounded up to 478.
    EXPECT_EQ(GetBitmapSize(logo.Get()).cx, 205);
    EXPECT_EQ(GetBitmapSize(logo.Get()).cy, 478);

    const MessageBoxes boxes;
    // The 256 colour copy is still there, yet loading fails: a picture that exists but is damaged
    // does not lead on to fewer colours. This call and the one with an unknown kind show one
    // message each.
    WriteTextFile(L"C:\\standins\\Logo164x382_24bit.hvb", L"BM damaged");
    EXPECT_FALSE(CCustLogo::LoadLogo(logo, LogoKind::Watermark, {}, true));
    EXPECT_FALSE(CCustLogo::LoadLogo(logo, static_cast<LogoKind>(4), {}, true));
    ASSERT_EQ(boxes.SeenTexts(), Texts(2, PlatformText(IDS_LOGO_MISSING)));
    EXPECT_EQ(boxes.Seen()[0].caption, L"Morvanta Quorvel");
}

TEST(Display, AnEditHasAScrollBarOnlyWhileItsTextNeedsOne)
{
    constexpr INT_PTR kEdit = 1;
    const UniqueWindow dialog(
        CreateWindowW(WC_STATICW, L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
    const HWND edit = CreateWindowW(WC_EDITW, L"", WS_CHILD | WS_VSCROLL | ES_MULTILINE, 0, 0, 200, 60, dialog.Get(),
                                    reinterpret_cast<HMENU>(kEdit), nullptr, nullptr);
    // The edit is created with WS_VSCROLL, so the first short text must take the bar away, the
    // long one bring it back and the last remove it again.
    for (const bool isLong : {false, true, false})
    {
        EXPECT_TRUE(SetDialogItemText(dialog.Get(), kEdit, std::wstring(isLong ? 2000 : 2, L'x')));
        EXPECT_EQ((GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL) != 0, isLong);
    }
}
