#include "base/approval/ModuleApproval.h"
#include "base/approval/SignedFile.h"
#include "base/approval/VerifySignature.h"
#include "base/Files.h"
#include "base/RegistryKey.h"
#include "platform/components/PwdFilterMap.h"
#include "standins/common/Filter.h"
#include "tests/base/modules/ImportingModule.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Desktop.h"
#include "tests/support/ForeignModule.h"
#include "tests/support/Installation.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

using namespace ApprovalFlag;

namespace
{
using Bytes = std::vector<BYTE>;

constexpr DWORD kNoSignature = NoProductSignature + NoSdkSignature;

// One of the files that make_signatures.sh has made.
Bytes Made(const std::wstring& name)
{
    return ReadSignedFile(BUILD_FOLDER L"/tests/signatures/" + name, kMaxModuleSize);
}

Bytes Filter()
{
    return ReadSignedFile(Format(L"%s\\%s", kInstallFolder, kFilterServer), kMaxModuleSize);
}

Bytes Changed(Bytes bytes, size_t position)
{
    bytes.at(position) ^= 1;
    return bytes;
}

Bytes Resized(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

template <typename Field>
Field& FieldAt(Bytes& bytes, size_t position)
{
    return reinterpret_cast<Field&>(bytes.at(position));
}

// Bytes put into the middle of a program, and declared to be its embedded signature, which no digest covers.
Bytes WithHiddenBytes(Bytes image)
{
    constexpr DWORD kPosition = 0x2000;
    constexpr DWORD kCount = 0x200;
    auto& headers = FieldAt<IMAGE_NT_HEADERS>(image, FieldAt<IMAGE_DOS_HEADER>(image, 0).e_lfanew);
    headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY] = {kPosition, kCount};
    image.insert(image.begin() + kPosition, kCount, 0xCC);
    return image;
}

// The honest catalog, with another program's digest written over its member's.
Bytes CatalogRewrittenFor(const Bytes& image)
{
    Bytes catalog = Made(L"honest.cat");
    const auto listed = std::ranges::search(catalog, AuthenticodeDigest(Filter(), CALG_SHA1));
    EXPECT_FALSE(listed.empty());
    std::ranges::copy(AuthenticodeDigest(image, CALG_SHA1), listed.begin());
    return catalog;
}

// Where the test build keeps the module with a library of its own, and a planted namesake of that library.
const std::wstring kModules = BUILD_FOLDER L"\\tests\\modules\\";

// The marks of earlier cases, which would otherwise be taken for this one's.
void ForgetMarks()
{
    DeleteFileW(kForeignMark);
    DeleteFileW(kImportingModuleMark);
}

bool HasRun(const wchar_t* mark)
{
    return GetFileAttributesW(mark) != INVALID_FILE_ATTRIBUTES;
}

// Puts a file of the name that the module imports in the folder, whose entry point leaves the mark of foreign code. One
// that is there already is left: where it was loaded, it cannot be written over.
void PlantLibrary(const std::wstring& folder)
{
    std::filesystem::create_directories(folder);
    const std::wstring planted = folder + L"\\" + kImportedLibrary;
    ThrowLastErrorIf(GetFileAttributesW(planted.c_str()) == INVALID_FILE_ATTRIBUTES &&
                     !CopyFileW((kModules + L"planted\\" + kImportedLibrary).c_str(), planted.c_str(), TRUE));
}

// Somebody's library in the current folder, the other in a folder on the search path for programs, for as long as it
// lives.
class PlantedLibraries
{
public:
    static constexpr const wchar_t* kCurrentFolder = L"C:\\Current";
    static constexpr const wchar_t* kOnThePath = L"C:\\On the path";

    PlantedLibraries(bool inCurrentFolder = true, bool onThePath = true)
    {
        PlantLibrary(kCurrentFolder);
        PlantLibrary(kOnThePath);
        std::wstring path(MAX_PATH * 4, L'\0');
        path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
        m_path = path;
        ThrowLastErrorIf(!SetEnvironmentVariableW(L"PATH", onThePath ? (std::wstring(kOnThePath) + L';' + path).c_str()
                                                                     : path.c_str()));
        ThrowLastErrorIf(!SetCurrentDirectoryW(inCurrentFolder ? kCurrentFolder : L"C:\\"));
    }
    PlantedLibraries(const PlantedLibraries&) = delete;
    PlantedLibraries& operator=(const PlantedLibraries&) = delete;
    ~PlantedLibraries()
    {
        SetEnvironmentVariableW(L"PATH", m_path.c_str());
        SetCurrentDirectoryW(L"C:\\");
    }

private:
    std::wstring m_path;
};

struct Files
{
    Bytes module = Filter();
    std::optional<Bytes> catalog{};
    std::optional<Bytes> signature{};
};

class Approval : public InstalledTest
{
protected:
    Approval() : InstalledTest(L"new-user-filtered") {}

    static void Write(const std::wstring& path, const std::optional<Bytes>& bytes)
    {
        if (bytes)
        {
            std::ofstream(std::filesystem::path(path), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        }
    }

    static std::wstring ServerKey() { return Format(L"CLSID\\%s\\InprocServer32", GuidToText(kFilterClass)); }

    static void SetServer(const std::wstring& path, const std::wstring& valueName = {})
    {
        WriteRegistry(HKEY_CLASSES_ROOT, ServerKey().c_str(), {{valueName, path}});
    }

    static void SetExpandableServer(const std::wstring& path)
    {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, ServerKey().c_str(), nullptr, REG_EXPAND_SZ, path.c_str(),
                                  static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    // Makes the files the filter's server, under a name that this process has never loaded.
    static std::wstring Register(const Files& files)
    {
        static int count = 0;
        std::wstring path = Format(L"C:\\Plug-in %d.dll", ++count);
        Write(path, files.module);
        Write(path + L".cat", files.catalog);
        Write(path + L".zqsign", files.signature);
        SetServer(path);
        return path;
    }

    // Makes the module that imports a library of its own the filter's server, in a folder that this process has never
    // loaded from, with that library beside it or not.
    static std::wstring RegisterImportingModule(bool withLibrary)
    {
        static int count = 0;
        const std::wstring folder = Format(L"C:\\Suite %d", ++count);
        std::filesystem::create_directories(folder);
        const std::wstring path = folder + L"\\" + kImportingModule;
        for (const std::wstring& file : {path, path + L".cat"})
        {
            ThrowLastErrorIf(!CopyFileW((kModules + PathFindFileNameW(file.c_str())).c_str(), file.c_str(), FALSE));
        }
        if (withLibrary)
        {
            ThrowLastErrorIf(
                !CopyFileW((kModules + kImportedLibrary).c_str(), (folder + L"\\" + kImportedLibrary).c_str(), FALSE));
        }
        SetServer(path);
        return path;
    }

    // Whether the filter has its say in a password that it refuses.
    static bool IsAsked(const CPwdFilterMap& filters)
    {
        std::wstring reason;
        return !filters.CheckPassword(SecretString(L"My-password-1"), reason) && reason == FilterText::CommonWord;
    }

    // The plug-ins are made for the first check, after a search on a thread of its own or, without one, by the check.
    static bool GetsLoaded(const std::wstring& path, bool searchAhead = true)
    {
        CPwdFilterMap filters;
        if (searchAhead)
        {
            filters.StartLoading();
        }
        std::wstring reason;
        std::ignore = filters.CheckPassword(SecretString(L"any"), reason);
        return GetModuleHandleW(path.c_str()) != nullptr;
    }

    Apartment m_apartment;
};

// Where a folder link leads.
std::wstring FinalPathOfFolder(const std::wstring& folder)
{
    const UniqueHandle handle(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle ? FinalPathOf(handle.Get()) : L"";
}

// The name of a Windows path on the file system below Wine.
std::wstring UnixPath(const std::wstring& path)
{
    using UnixName = char* CDECL(const wchar_t*);
    const auto unixName = FindFunction<UnixName>(L"kernel32.dll", "wine_get_unix_file_name");
    EXPECT_TRUE(unixName) << "only Wine has one";
    char* name = unixName ? unixName(path.c_str()) : nullptr;
    std::wstring text = name ? Widen(name) : L"";
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

// Runs a program of the system below Wine, which gives no handle of it to wait on: the caller waits for what it does.
void RunUnixProgram(const wchar_t* program, std::wstring commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(
        CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
}

// Makes the folder a link to the target, or points it there anew. Wine makes no junction, but follows the links of the
// file system below it, which its programs can make.
void PointFolder(const std::wstring& link, const std::wstring& target)
{
    RunUnixProgram(L"Z:\\bin\\ln", Format(L"ln -sfn \"%s\" \"%s\"", UnixPath(target), UnixPath(link)));
    WaitUntil([&] { return FinalPathOfFolder(link) == target; }, L"the folder link");
}

// Makes \\SERVER\SHARE lead to the folder: Wine finds a share in a folder of links beside its drives.
void ShareFolder(const std::wstring& server, const std::wstring& share, const std::wstring& folder)
{
    std::wstring drives = UnixPath(L"C:\\"); // the link of drive C, not the folder that it leads to
    drives.resize(drives.find_last_not_of(L'/') + 1);
    drives.resize(drives.rfind(L'/'));
    const std::wstring link = Format(L"%s/unc/%s/%s", drives, server, share);
    RunUnixProgram(L"Z:\\bin\\sh", Format(L"sh -c \"mkdir -p '%s' && ln -sfn '%s' '%s'\"",
                                          link.substr(0, link.rfind(L'/')), UnixPath(folder), link));
    const std::wstring shared = Format(L"\\\\%s\\%s\\", server, share);
    WaitUntil([&] { return GetFileAttributesW(shared.c_str()) != INVALID_FILE_ATTRIBUTES; }, L"the share");
}

// Does something at the moment between the approval of a module and its loading, for as long as it lives.
class BeforeMapping
{
public:
    explicit BeforeMapping(BeforeMappingHook hook) { SetBeforeMappingHook(std::move(hook)); }
    BeforeMapping(const BeforeMapping&) = delete;
    BeforeMapping& operator=(const BeforeMapping&) = delete;
    ~BeforeMapping() { SetBeforeMappingHook(nullptr); }
};
} // namespace

TEST_F(Approval, AcceptsEachKindOfHonestSignature)
{
    const std::tuple<const char*, Files, DWORD> cases[] = {
        {"catalog", {.catalog = Made(L"honest.cat")}, 0},
        {"SHA-256", {.catalog = Made(L"sha256.cat")}, 0},
        {"the short root", {.catalog = Made(L"short-root.cat")}, 0},
        {"embedded signature too", {Made(L"embedded.dll"), Made(L"honest.cat")}, 0},
        {"product", {.signature = Made(L"product.zqsign")}, CatalogNotTrusted},
        {"SDK", {.signature = Made(L"sdk.zqsign")}, CatalogNotTrusted + NoProductSignature},
        {"foreign catalog", {Filter(), Made(L"other-root.cat"), Made(L"product.zqsign")}, WrongSigner},
    };
    bool searchAhead = false;
    for (const auto& [name, files, expectedFlags] : cases)
    {
        SCOPED_TRACE(name);
        searchAhead = !searchAhead;
        const std::wstring path = Register(files);
        DWORD flags = Unexpected;
        EXPECT_EQ(VerifyModule(path, &flags), S_OK);
        EXPECT_EQ(flags, expectedFlags);
        EXPECT_EQ(VerifyModuleAuthenticode(path) == S_OK, !files.signature) << "a device needs its catalog";
        EXPECT_TRUE(GetsLoaded(path, searchAhead));
    }
}

TEST_F(Approval, RefusesForgeriesWithoutLoadingThem)
{
    const Bytes catalog = Made(L"honest.cat");
    const Bytes signature = Made(L"sdk.zqsign");
    const Bytes patched = Changed(Filter(), Filter().size() / 2);
    const auto refused = [](const char* name, const Files& files, DWORD catalogFlag = CatalogNotTrusted) {
        SCOPED_TRACE(name);
        const std::wstring path = Register(files);
        DWORD flags = 0;
        EXPECT_NE(VerifyModule(path, &flags), S_OK);
        EXPECT_EQ(flags, catalogFlag + kNoSignature);
        EXPECT_FALSE(GetsLoaded(path));
        DeleteFileW(path.c_str());
    };

    refused("nothing", {});
    refused("changed module", {patched, catalog, signature});
    refused("longer module", {Resized(Filter(), Filter().size() + 8), catalog, signature});
    refused("cut module", {Resized(Filter(), 200), catalog, signature});
    refused("empty module", {{}, catalog, signature});
    refused("no program", {catalog, catalog, signature});
    refused("hidden bytes", {WithHiddenBytes(Filter()), catalog});

    refused("rewritten catalog", {patched, CatalogRewrittenFor(patched)});
    refused("changed catalog signature", {.catalog = Changed(catalog, catalog.size() - 1)});
    refused("cut catalog", {.catalog = Resized(catalog, catalog.size() / 2)});
    refused("empty catalog", {.catalog = Bytes()});
    refused("oversized catalog", {.catalog = Resized(catalog, kMaxSignatureSize + 1)});
    for (const char* name : {"unsigned", "other-module", "real-root-appended", "no-authority", "web-server"})
    {
        refused(name, {.catalog = Made(Widen(name) + L".cat")});
    }
    for (const char* name : {"other-root", "other-signer", "longer-signer", "other-issuer"})
    {
        refused(name, {.catalog = Made(Widen(name) + L".cat")}, WrongSigner);
    }

    refused("changed signature", {.signature = Changed(signature, 0)});
    refused("signature in the other order", {.signature = Bytes(signature.rbegin(), signature.rend())});
    refused("cut signature", {.signature = Resized(signature, signature.size() / 2)});
    refused("empty signature", {.signature = Bytes()});
    refused("oversized signature", {.signature = Resized(signature, kMaxSignatureSize + 1)});
    refused("other key", {.signature = Made(L"other-key.zqsign")});
    refused("other digest", {.signature = Made(L"other-digest.zqsign")});
}

TEST_F(Approval, FindsOnlyAServerThatExistsAtAFullPath)
{
    const std::wstring registered = Register({});
    std::wstring path;
    EXPECT_EQ(GetComServerPathFromClsid(kFilterClass, path), S_OK);
    EXPECT_EQ(path, registered);

    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    for (const wchar_t* server :
         {L"C:\\missing.dll", static_cast<const wchar_t*>(PathFindFileNameW(registered.c_str()))})
    {
        SetServer(server);
        EXPECT_EQ(GetComServerPathFromClsid(kFilterClass, path), E_FAIL);
        EXPECT_EQ(path, L"");
    }
    EXPECT_EQ(GetComServerPath(L"Password", path), E_FAIL);
}

TEST_F(Approval, VerifiesTheModuleOfAClass)
{
    const std::wstring path = Register({.signature = Made(L"product.zqsign")});
    EXPECT_NO_THROW(CVerifySignature(kFilterClass).VerifyWithFolderSignature());
    EXPECT_THROW(CVerifySignature(path.c_str()).VerifyWithFolderSignature(), CVerifySignatureException);
    Write(path.substr(0, path.rfind(L'.')) + L".zqsign", Made(L"sdk.zqsign"));
    EXPECT_THROW(CVerifySignature(kFilterClass).VerifyWithFolderSignature(), CVerifySignatureException);

    SetServer(L"FILE:///C:/managed.dll", L"CodeBase");
    EXPECT_EQ(ZQTESKSDK::CVerifySignature(kFilterClass).GetModulePath(), L"C:\\managed.dll");
}

TEST_F(Approval, MakesThePlugInsThatTheSearchApproved)
{
    // The registration changes while the search loads the server, and before the first check.
    const std::wstring honest = Register({.catalog = Made(L"honest.cat")});
    PlaceForeignModule(L"C:\\Foreign\\Registered.dll");
    int moments = 0;
    const BeforeMapping reregister([&](const std::wstring& approved) {
        if (approved == honest)
        {
            ++moments;
            SetServer(L"C:\\Foreign\\Registered.dll");
        }
    });
    CPwdFilterMap filters;
    filters.StartLoading();
    EXPECT_TRUE(IsAsked(filters));
    EXPECT_EQ(moments, 1);
    EXPECT_FALSE(ForeignCodeRan());
}

TEST_F(Approval, LoadsTheVeryFileThatItApproved)
{
    // Somebody tries to put a foreign file in the place of the honest one at the moment between the approval and the
    // loading, in each way that a file can be replaced. Nobody tries it in the first case.
    PlaceForeignModule(L"C:\\Foreign\\Swapped.dll");
    const std::tuple<const char*, std::function<void(const std::wstring&)>> cases[] = {
        {"nobody", [](const std::wstring&) {}},
        {"written over",
         [](const std::wstring& path) { std::ignore = CopyFileW(L"C:\\Foreign\\Swapped.dll", path.c_str(), FALSE); }},
        {"moved over",
         [](const std::wstring& path) {
             std::ignore = CopyFileW(L"C:\\Foreign\\Swapped.dll", (path + L".new").c_str(), FALSE);
             std::ignore = MoveFileExW((path + L".new").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
         }},
        {"deleted and made anew",
         [](const std::wstring& path) {
             std::ignore = DeleteFileW(path.c_str());
             std::ignore = CopyFileW(L"C:\\Foreign\\Swapped.dll", path.c_str(), TRUE);
         }},
        {"moved away, and another put at its name",
         [](const std::wstring& path) {
             std::ignore = MoveFileExW(path.c_str(), (path + L".away").c_str(), 0);
             std::ignore = CopyFileW(L"C:\\Foreign\\Swapped.dll", path.c_str(), TRUE);
         }},
    };
    for (const auto& [name, swap] : cases)
    {
        SCOPED_TRACE(name);
        ForgetMarks();
        const std::wstring path = Register({.catalog = Made(L"honest.cat")});
        int moments = 0;
        const BeforeMapping swapping([&](const std::wstring& approved) {
            if (approved == path)
            {
                ++moments;
                swap(approved);
            }
        });
        EXPECT_TRUE(GetsLoaded(path, false));
        EXPECT_EQ(moments, 1);
        EXPECT_FALSE(ForeignCodeRan());
    }
}

TEST_F(Approval, LoadsFromWhereTheApprovedFileIsThoughItsFolderIsPointedElsewhere)
{
    PlaceForeignModule(L"C:\\Foreign\\Plug-in.dll");
    std::filesystem::create_directories(L"C:\\Honest");
    Write(L"C:\\Honest\\Plug-in.dll", Filter());
    Write(L"C:\\Honest\\Plug-in.dll.cat", Made(L"honest.cat"));
    PointFolder(L"C:\\Plug-ins", L"C:\\Honest");
    SetServer(L"C:\\Plug-ins\\Plug-in.dll");
    const BeforeMapping repoint([](const std::wstring& approved) {
        if (approved == L"C:\\Plug-ins\\Plug-in.dll")
        {
            PointFolder(L"C:\\Plug-ins", L"C:\\Foreign");
        }
    });
    CPwdFilterMap filters;
    EXPECT_TRUE(IsAsked(filters));
    EXPECT_FALSE(ForeignCodeRan());
    EXPECT_EQ(FinalPathOfFolder(L"C:\\Plug-ins"), L"C:\\Foreign") << "the moment was made";
}

TEST_F(Approval, ExpandsAServerPathAsTheLoaderWould)
{
    const std::wstring honest = Register({.catalog = Made(L"honest.cat")});
    SetExpandableServer(L"%SystemDrive%" + honest.substr(2));
    EXPECT_TRUE(GetsLoaded(honest));

    // The text before its expansion names an honest file, and after it a foreign one.
    ASSERT_TRUE(SetEnvironmentVariableW(L"KELVIMAR_PLUG_INS", L"Foreign"));
    for (const wchar_t* folder : {L"C:\\%KELVIMAR_PLUG_INS%", L"C:\\Foreign"})
    {
        std::filesystem::create_directories(folder);
    }
    Write(L"C:\\%KELVIMAR_PLUG_INS%\\Plug-in.dll", Filter());
    Write(L"C:\\%KELVIMAR_PLUG_INS%\\Plug-in.dll.cat", Made(L"honest.cat"));
    PlaceForeignModule(L"C:\\Foreign\\Plug-in.dll");
    SetExpandableServer(L"C:\\%KELVIMAR_PLUG_INS%\\Plug-in.dll");
    CPwdFilterMap filters;
    EXPECT_FALSE(IsAsked(filters));
    EXPECT_FALSE(ForeignCodeRan());

    SetExpandableServer(L"%KELVIMAR_PLUG_INS%\\Plug-in.dll");
    std::wstring path;
    EXPECT_EQ(GetComServerPathFromClsid(kFilterClass, path), E_FAIL) << "a relative path";
}

TEST_F(Approval, MakesAPlugInOnlyInTheApartmentThatItNeeds)
{
    const std::tuple<const wchar_t*, bool> cases[] = {{L"Apartment", true}, {L"Both", true}, {L"Free", false}};
    for (const auto& [model, made] : cases)
    {
        SCOPED_TRACE(Narrow(model));
        std::ignore = Register({.catalog = Made(L"honest.cat")});
        SetServer(model, L"ThreadingModel");
        CPwdFilterMap filters;
        EXPECT_EQ(IsAsked(filters), made);
    }
}

TEST_F(Approval, AClassBesideTheFilterOfItsServerDoesNotShutItOut)
{
    // Both classes are served by the installed file. The other one is tried first, and makes no filter.
    CPwdFilterMap filters;
    EXPECT_TRUE(IsAsked(filters));
    EXPECT_EQ(Calls({L"Create standin-filter.dll"}),
              Texts({Format(L"Create standin-filter.dll -> 0x%08X", CLASS_E_CLASSNOTAVAILABLE),
                     L"Create standin-filter.dll"}));
}

TEST_F(Approval, TakesTheLibrariesOfAModuleFromItsFolderAndWindowsOnly)
{
    // The module's own library lies beside it only in the last case: once loaded, it would serve the others by its
    // name.
    const std::tuple<const char*, bool, bool, bool> cases[] = {
        {"planted in the current folder", true, false, false},
        {"planted on the search path", false, true, false},
        {"beside it, and planted in both", true, true, true},
    };
    for (const auto& [name, inCurrentFolder, onThePath, withLibrary] : cases)
    {
        SCOPED_TRACE(name);
        ForgetMarks();
        const PlantedLibraries planted(inCurrentFolder, onThePath);
        const std::wstring module = RegisterImportingModule(withLibrary);
        EXPECT_EQ(VerifyModule(module), S_OK);
        EXPECT_EQ(GetsLoaded(module, false), withLibrary);
        EXPECT_EQ(HasRun(kImportingModuleMark), withLibrary);
        EXPECT_FALSE(ForeignCodeRan());
    }
}

TEST_F(Approval, TheWizardRunsNoLibraryPlantedWhereItIsStarted)
{
    const PlantedLibraries planted;
    for (const bool withLibrary : {false, true})
    {
        SCOPED_TRACE(withLibrary ? "beside the module" : "planted only");
        Given(L"new-user-filtered");
        ForgetMarks();
        std::ignore = RegisterImportingModule(withLibrary); // the wizard loads it from the registration
        EXPECT_TRUE(PlayWizard(GetScenario()).Succeeded());
        EXPECT_EQ(HasRun(kImportingModuleMark), withLibrary) << "the wizard loads the module that it approved";
        EXPECT_FALSE(ForeignCodeRan());
    }
}

TEST_F(Approval, RefusesAModuleOnAShare)
{
    std::filesystem::create_directories(L"C:\\Share");
    Write(L"C:\\Share\\Plug-in.dll", Filter());
    Write(L"C:\\Share\\Plug-in.dll.cat", Made(L"honest.cat"));
    ShareFolder(L"kelvimar-server", L"share", L"C:\\Share");
    const std::wstring shared = L"\\\\kelvimar-server\\share\\Plug-in.dll";
    ASSERT_NE(GetFileAttributesW(shared.c_str()), INVALID_FILE_ATTRIBUTES) << "the share is reached";

    EXPECT_EQ(VerifyModule(L"C:\\Share\\Plug-in.dll"), S_OK);
    DWORD flags = 0;
    EXPECT_EQ(VerifyModule(shared, &flags), E_FAIL);
    EXPECT_EQ(flags, Unexpected);
    SetServer(shared);
    EXPECT_FALSE(GetsLoaded(shared));
    EXPECT_EQ(GetModuleHandleW(L"C:\\Share\\Plug-in.dll"), nullptr);

    // The held file's final path is looked at too, in the forms that Windows gives for a file on a share.
    const std::tuple<const wchar_t*, bool> paths[] = {
        {L"C:\\Share\\Plug-in.dll", true},
        {L"\\\\kelvimar-server\\share\\Plug-in.dll", false},
        {L"\\\\?\\UNC\\kelvimar-server\\share\\Plug-in.dll", false},
        {L"\\\\?\\C:\\Share\\Plug-in.dll", false},
        {L"C:Plug-in.dll", false},
        {L"", false},
    };
    for (const auto& [path, local] : paths)
    {
        EXPECT_EQ(IsOnLocalDrive(path), local) << Narrow(path);
    }
}
