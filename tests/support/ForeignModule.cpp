/*
 * Puts a foreign module on disk, registers it with COM if asked, and tells by a marker file
 * whether its code has run.
 */
#include "tests/support/ForeignModule.h"

#include "standins/installer/Installer.h"
#include "toolkit/Com.h"
#include "toolkit/Errors.h"
#include "toolkit/Text.h"

#include <filesystem>

void PlaceForeignModule(const std::wstring& path)
{
    // CopyFileW does not create folders, so the parents must exist first. FALSE lets it overwrite
    // a module placed earlier.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ThrowLastErrorIf(!CopyFileW(BUILD_FOLDER L"\\tests\\foreign-module.dll", path.c_str(), FALSE));
    DeleteFileW(kForeignMark);
}

bool ForeignCodeRan()
{
    return GetFileAttributesW(kForeignMark) != INVALID_FILE_ATTRIBUTES;
}

void RegisterForeignClass(const std::wstring& path)
{
    PlaceForeignModule(path);
    const std::wstring key = Format(L"CLSID\\%s\\InprocServer32", GuidToText(kForeignClass));
    WriteRegistry(HKEY_CLASSES_ROOT, key.c_str(), {{L"", path}, {L"ThreadingModel", L"Both"}});
}
