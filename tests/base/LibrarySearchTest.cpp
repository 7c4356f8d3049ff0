// In a process of its own, as the wizard's: the limit holds for the rest of the process.
#include "base/Libraries.h"
#include "tests/base/modules/ImportingModule.h"
#include "tests/support/ForeignModule.h"
#include "tests/support/Installation.h"

#include <filesystem>

namespace
{
class LibrarySearch : public InstalledTest
{
};
} // namespace

TEST_F(LibrarySearch, NeverLooksInTheCurrentFolderOrOnThePathOnceLimited)
{
    // Somebody has put a library in the current folder, and another in a folder on the search path for programs.
    const std::wstring planted = BUILD_FOLDER L"\\tests\\modules\\planted\\" + std::wstring(kImportedLibrary);
    const std::tuple<const wchar_t*, const wchar_t*> places[] = {
        {L"C:\\Current", L"planted-here.dll"},
        {L"C:\\On the path", L"planted-on-the-path.dll"},
    };
    for (const auto& [folder, name] : places)
    {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(CopyFileW(planted.c_str(), Format(L"%s\\%s", folder, name).c_str(), FALSE));
    }
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\Current"));
    std::wstring path(MAX_PATH * 4, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", (L"C:\\On the path;" + path).c_str()));
    DeleteFileW(kForeignMark);

    ASSERT_TRUE(LimitLibrarySearch());
    for (const auto& [folder, name] : places)
    {
        EXPECT_FALSE(UniqueModule(LoadLibraryW(name))) << Narrow(name);
    }
    EXPECT_FALSE(ForeignCodeRan());
    EXPECT_TRUE(UniqueModule(LoadLibraryW(L"msimg32.dll"))) << "Windows' own are found by their names";
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
}
