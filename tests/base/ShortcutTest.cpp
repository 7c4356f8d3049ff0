#include "base/Shortcut.h"
#include "tests/support/Installation.h"

namespace
{
std::wstring OnDesktop(const std::wstring& name)
{
    wchar_t desktop[MAX_PATH]{};
    SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOP, FALSE);
    return Format(L"%s\\%s.lnk", desktop, name);
}

// The target, the arguments and the description.
Texts Read(const std::wstring& name)
{
    const auto link = CreateInstance<IShellLinkW>(CLSID_ShellLink);
    ThrowIfFailed(link.As<IPersistFile>()->Load(OnDesktop(name).c_str(), STGM_READ));
    wchar_t fields[3][MAX_PATH]{};
    link->GetPath(fields[0], MAX_PATH, nullptr, 0);
    link->GetArguments(fields[1], MAX_PATH);
    link->GetDescription(fields[2], MAX_PATH);
    return {fields[0], fields[1], fields[2]};
}
} // namespace

TEST(Shortcuts, AreMadeReplacedAndDeleted)
{
    EXPECT_EQ(CShortcut::Create(L"", L"C:\\", L"", CSIDL_DESKTOP, L""), E_FAIL);
    EXPECT_TRUE(FAILED(CShortcut::Create(L"One", L"C:\\", L"", 0xFE, L"")));
    EXPECT_EQ(CShortcut::Exists(L"One", CSIDL_DESKTOP), E_FAIL);

    EXPECT_EQ(CShortcut::Create(L"One", L"C:\\users", L"a", CSIDL_DESKTOP, L"First"), S_OK);
    EXPECT_EQ(Read(L"One"), (Texts{L"C:\\users", L"a", L"First"}));
    EXPECT_EQ(CShortcut::Create(L"One", L"C:\\windows", L"b", CSIDL_DESKTOP, L""), S_OK);
    EXPECT_EQ(Read(L"One"), (Texts{L"C:\\windows", L"b", L"One"}));

    UniqueHandle lock(CreateFileW(OnDesktop(L"One").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(CShortcut::Delete(L"One", CSIDL_DESKTOP), HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
    lock.Reset();
    EXPECT_EQ(CShortcut::Delete(L"One", CSIDL_DESKTOP), S_OK);
    EXPECT_EQ(CShortcut::Exists(L"One", CSIDL_DESKTOP), E_FAIL);
    EXPECT_EQ(CShortcut::Delete(L"One", CSIDL_DESKTOP), S_OK);
}

TEST(Shortcuts, SurviveAnyUpdate)
{
    ASSERT_EQ(CShortcut::Create(L"Old", L"C:\\windows", L"a", CSIDL_DESKTOP, L"Text"), S_OK);
    EXPECT_TRUE(FAILED(CShortcut::Update(L"Old", L"no\\such folder", {}, {}, CSIDL_DESKTOP)));
    EXPECT_EQ(CShortcut::Update(L"Old", L"OLD", {}, L"b", CSIDL_DESKTOP), S_OK);
    EXPECT_EQ(CShortcut::Update(L"Old", L"New", {}, {}, CSIDL_DESKTOP), S_OK);
    EXPECT_EQ(Read(L"New"), (Texts{L"C:\\windows", L"b", L"New"}));
    EXPECT_EQ(CShortcut::Exists(L"Old", CSIDL_DESKTOP), E_FAIL);
}
