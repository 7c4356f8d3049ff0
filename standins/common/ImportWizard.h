// The stand-in for the suite's certificate import wizard.
#pragma once

constexpr const wchar_t* kImportWizardProgram = L"Ferroque.exe";
constexpr const wchar_t* kImportWizardTitle = L"Certificate Import Wizard (stand-in)";
constexpr const wchar_t* kImportedSubject = L"Imported certificate";
