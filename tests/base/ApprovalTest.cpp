#include "base/approval/ModuleApproval.h"
#include "base/approval/SignedFile.h"
#include "base/approval/VerifySignature.h"
#include "base/RegistryKey.h"
#include "platform/components/PwdFilterMap.h"
#include "standins/common/Filter.h"
#include "tests/support/Installation.h"

#include <filesystem>
#include <fstream>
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

    static void SetServer(const std::wstring& path, const std::wstring& valueName = {})
    {
        const std::wstring key = Format(L"CLSID\\%s\\InprocServer32", GuidToText(kFilterClass));
        WriteRegistry(HKEY_CLASSES_ROOT, key.c_str(), {{valueName, path}});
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
