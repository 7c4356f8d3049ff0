/*
 * Covers how a language is chosen and what is then loaded, read or run for it. Tags from the
 * user's and the machine's registry values are tried against the files present, and the chosen
 * path goes on to resource modules, message texts and outside commands. Modules planted in
 * C:\Foreign report whether any of their code ran. Some cases change the current folder, which
 * belongs to the whole process, and set it back at their end.
 */
#include "base/Commands.h"
#include "base/LanguageModules.h"
#include "base/RegistryKey.h"
#include "com/ErrorCodes.h"
#include "standins/common/Filter.h"
#include "tests/base/modules/ImportingModule.h"
#include "tests/support/Desktop.h"
#include "tests/support/ForeignModule.h"
#include "tests/support/Installation.h"
#include "toolkit/Resources.h"

#include <filesystem>

using Language = InstalledTest;

TEST_F(Language, TheFirstTagWithAFileWins)
{
    // The user's Current wins over the system's language, and a machine list is tried from left to
    // right: de-AT has no file, so de-CH is taken. 0x0807 has the primary language 0x07, hence the
    // value 0x0007. After <skip_primary> neither de nor the value 0x0007 is used, only Default.
    // Brazilian Portuguese does not settle for pt-PT, and without any match the result is empty.
    const struct
    {
        LANGID language;
        Texts files;
        Values user;
        Values machine;
        std::wstring expected;
    } cases[] = {
        {0x0407, {L"de", L"en"}, {}, {}, L"de"},
        {0x0407, {L"de", L"fr"}, {{L"Current", L"fr"}}, {}, L"fr"},
        {0x0407, {L"de", L"de-CH"}, {}, {{L"0x0407", L"de-AT,de-CH,de"}}, L"de-CH"},
        {0x0807, {L"de", L"it"}, {}, {{L"0x0007", L"it"}}, L"it"},
        {0x0407,
         {L"de", L"it", L"sv"},
         {},
         {{L"0x0407", L"<skip_primary>,de"}, {L"0x0007", L"it"}, {L"Default", L"sv"}},
         L"sv"},
        {0x0416, {L"pt-PT", L"en"}, {}, {}, L"en"},
        {0x0C1A, {L"hr", L"en"}, {}, {}, L"hr"},
        {0x0411, {L"de"}, {}, {}, L""},
        // A tag cannot lead to another file than a language's.
        {0x0409, {L"de", L"en"}, {{L"Current", L"x\\..\\de"}}, {}, L"en"},
        {0x0409, {L"de", L"en"}, {{L"Current", L"d*"}}, {}, L"en"},
        {0x0409, {L"de", L"en"}, {{L"Current", L"d<"}}, {}, L"en"},
        {0x0409, {L"de", L"en"}, {}, {{L"0x0409", L"./de"}}, L"en"},
    };
    for (const auto& [language, files, user, machine, expected] : cases)
    {
        // Each round must start without the files and values of the one before. An en.txt left
        // behind, for instance, would turn the expected empty result for 0x0411 into en.
        Given(L"new-user-minimal");
        WriteRegistry(HKEY_CURRENT_USER, kLanguageKey, user);
        WriteRegistry(HKEY_LOCAL_MACHINE, kLanguageKey, machine);
        for (const std::wstring& tag : files)
        {
            WriteTextFile(L"C:\\standins\\" + tag + L".txt", {});
        }
        std::wstring tag;
        // The tag takes the place of %S in the pattern, and the same tag is handed back
        // separately.
        EXPECT_EQ(ResolveLanguageDllPath(language, L"C:\\standins\\%S.txt", &tag),
                  expected.empty() ? L"" : L"C:\\standins\\" + expected + L".txt");
        EXPECT_EQ(tag, expected);
    }
}

TEST_F(Language, TagsNameTheirLanguage)
{
    EXPECT_EQ(LanguageTagToLangId(L"ZH-hant"), 0x0404);
    EXPECT_EQ(LanguageTagToLangId(L"pt-PT"), 0x0816);
    // A bare pt has no language identifier of its own and gives 0, while the key for the registry
    // table falls back to 0x0416.
    EXPECT_EQ(LanguageTagToLangId(L"pt"), 0);
    EXPECT_EQ(LanguageTagToTableKey(L"pt"), 0x0416);
}

TEST_F(Language, AModuleThatCannotBeLoadedGivesItsReason)
{
    UniqueModule module;
    EXPECT_EQ(LoadResourceDll(L"", module), static_cast<DWORD>(E_INVALIDARG));
    EXPECT_EQ(LoadResourceDll(L"C_Nothing", module), static_cast<DWORD>(E_FAIL));
    WriteTextFile(L"C:\\standins\\damaged.dll", L"no program");
    SetMachineValue(kProductKey, L"C_Damaged", L"C:\\standins\\damaged.dll");
    // Win32 error codes are positive as a signed number and failed HRESULTs negative, so this asks
    // for the loader's own error and not for a general E_FAIL.
    EXPECT_GT(static_cast<LONG>(LoadResourceDll(L"C_Damaged", module)), 0);
    EXPECT_FALSE(module);
}

TEST_F(Language, NoCodeOfAModuleRuns)
{
    std::wstring honest;
    ASSERT_EQ(GetResourceDllPath(kMessageTableModuleValue, honest), S_OK);
    const std::wstring text = TextOfCode(TssError::PasswordTooSimple);
    EXPECT_TRUE(text.starts_with(L"This password is too simple."));
    // A module mapped as a data file does not enter the process's list of loaded modules, so its
    // handle cannot be found by name.
    EXPECT_EQ(GetModuleHandleW(honest.c_str()), nullptr) << "it was read as data";

    // A relative path would be looked for along the search path for programs.
    const std::tuple<std::wstring_view, const wchar_t*> cases[] = {
        {kMessageTableModuleValue, L"C:\\Foreign\\messages.dll"},
        {kMessageTableModuleValue, L"relative.dll"},
        {kUserInterfaceModuleValue, L"C:\\Foreign\\texts.dll"},
    };
    for (const auto& [valueName, path] : cases)
    {
        SCOPED_TRACE(Narrow(path));
        // Even for the relative path the module is placed in C:\Foreign, which becomes the current
        // folder. A search there would find it, so a refusal cannot be due to a missing file.
        PlaceForeignModule(Format(L"C:\\Foreign\\%s", PathFindFileNameW(path)));
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\Foreign"));
        SetMachineValue(kProductKey, std::wstring(valueName), path);
        UniqueModule module;
        // Full paths are accepted even outside the installation folder, as the module is only
        // read. The relative one must fail.
        EXPECT_EQ(LoadResourceDll(std::wstring(valueName), module) == 0, !PathIsRelativeW(path));
        if (valueName == kMessageTableModuleValue)
        {
            EXPECT_NE(TextOfCode(TssError::PasswordTooSimple), text) << "no such message there";
        }
        EXPECT_FALSE(ForeignCodeRan());
    }
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
}

TEST_F(Language, TheArchiveModuleIsLoadedOnlyFromAFullPath)
{
    const std::wstring installed = Format(L"%s\\%s", kInstallFolder, kFilterServer);
    PlaceForeignModule(L"C:\\Foreign\\archive.dll");
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\Foreign"));
    // A module whose library is not beside it, and a namesake of that library in the current folder.
    const std::wstring modules = BUILD_FOLDER L"\\tests\\modules\\";
    const std::wstring withoutLibrary = L"C:\\Archive\\" + std::wstring(kImportingModule);
    std::filesystem::create_directories(L"C:\\Archive");
    ASSERT_TRUE(CopyFileW((modules + kImportingModule).c_str(), withoutLibrary.c_str(), FALSE));
    // The library that the module imports lies in the current folder only. Loading must end with
    // ERROR_MOD_NOT_FOUND, for finding it there would run its code.
    ASSERT_TRUE(CopyFileW((modules + L"planted\\" + kImportedLibrary).c_str(),
                          (L"C:\\Foreign\\" + std::wstring(kImportedLibrary)).c_str(), FALSE));
    // A path that starts with a backslash but has no drive depends on the current drive, so it is
    // refused like a bare name. Only the installed module loads.
    const std::tuple<std::wstring, DWORD> cases[] = {
        {L"", static_cast<DWORD>(E_FAIL)},
        {L"archive.dll", static_cast<DWORD>(E_FAIL)},
        {L"\\Foreign\\archive.dll", static_cast<DWORD>(E_FAIL)},
        {withoutLibrary, ERROR_MOD_NOT_FOUND},
        {installed, 0},
    };
    for (const auto& [path, expected] : cases)
    {
        SCOPED_TRACE(Narrow(path));
        SetMachineValue(kProductKey, L"C_MRVHVArc", path);
        // A new holder in each round keeps a module from an earlier round from being taken for
        // this one's result.
        UniqueModule module;
        EXPECT_EQ(LoadArchiveModule(module), expected);
        EXPECT_EQ(static_cast<bool>(module), expected == 0);
        EXPECT_FALSE(ForeignCodeRan());
    }
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
}

TEST_F(Language, ProductNamesComeFromTheRegistryOrTheTextModule)
{
    // The names are read anew at each call, so the registry changes between the calls take effect.
    const auto filled = [] {
        std::wstring text = L"<MHV> <MHVN>, <HV>, <hv>";
        ProductNames::Read().FillInto(text);
        return text;
    };
    EXPECT_EQ(filled(), L"Morvanta Quorvel 4.0, Quorvel, <hv>");
    WriteRegistry(HKEY_LOCAL_MACHINE, kCustomizationKey, {{L"HV", L"Vault <MHVN>"}, {L"MHV", L""}});
    // The empty MHV counts as not set, so the default name is used and takes up the new family
    // name. That is Vault 4.0, since <MHVN> within it is filled in too; the second 4.0 comes from
    // the text's own <MHVN>. Lower case <hv> is no placeholder.
    EXPECT_EQ(filled(), L"Morvanta Vault 4.0 4.0, Vault 4.0, <hv>");
    // Without the product key neither the names nor the text module can be found, so the
    // placeholders stay and a string that cannot be loaded gives its number.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kProductKey);
    EXPECT_EQ(filled(), L"<MHV> <MHVN>, <HV>, <hv>");
    EXPECT_EQ(LoadResString(64000), L"[Error loading resource string ResId 64000]");
}

TEST_F(Language, AnOutsideCommandIsPutTogetherAndRun)
{
    WriteTextFile(L"C:\\standins\\en.txt", L"hello");
    WriteRegistry(HKEY_LOCAL_MACHINE, kProductKey,
                  {{L"A_Mod", L"C:\\standins\\%s.txt"}, {L"A_Cmd", L"xcopy.exe /Q %s C:\\users\\Public"}});
    // The old content shows that a failed call empties the result, so that no earlier command can
    // be run by mistake.
    std::wstring command = L"stale";
    EXPECT_EQ(GetExternalCommand(L"B_Cmd", L"A_Mod", command), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(command, L"");
    // There are two steps: A_Mod gives the path with en in place of %s, and that path then
    // replaces %s in A_Cmd.
    ASSERT_EQ(GetExternalCommand(L"A_Cmd", L"A_Mod", command), 0U);
    EXPECT_EQ(command, L"xcopy.exe /Q C:\\standins\\en.txt C:\\users\\Public");
    EXPECT_EQ(RunCommand(nullptr, command), 0U);
    // A result of 0 tells only that the program was started, so its work has to be waited for.
    WaitUntil([] { return ReadTextFile(L"C:\\users\\Public\\en.txt") == L"hello"; }, L"the command's work");
    EXPECT_NE(RunCommand(nullptr, L"C:\\no-such-program.exe"), 0U);
}

TEST_F(Language, SingleValuesOfTheProductKey)
{
    EXPECT_EQ(GetVersionText(), L"n/a");
    EXPECT_FALSE(IsOemBackupRestoreEnabled());
    WriteRegistry(HKEY_LOCAL_MACHINE, kProductKey, {{L"Version", L"1.2.345.6"}, {L"C_HvMgtShellPlugin", L"x"}});
    EXPECT_EQ(GetVersionText(), L"345.");
    EXPECT_TRUE(IsOemBackupRestoreEnabled());
    // The plug-in's value is still there, but a 0 here switches the feature off all the same.
    SetMachineValue(Format(L"%s\\ZQPL", kGuiKey).c_str(), L"ZQPLBackupRestore", L"0");
    EXPECT_FALSE(IsOemBackupRestoreEnabled());
}
