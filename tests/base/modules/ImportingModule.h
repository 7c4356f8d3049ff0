// An approved module that imports a library of its own, and the mark that its entry point leaves when it is loaded.
#pragma once

constexpr const wchar_t* kImportingModule = L"importing-module.dll";
constexpr const wchar_t* kImportedLibrary = L"kelvimar-imported.dll";
constexpr const wchar_t* kImportingModuleMark = L"C:\\standins\\importing module ran";
