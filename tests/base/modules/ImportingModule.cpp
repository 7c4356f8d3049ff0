// An in-process server that imports a library of its own, as a component of the suite may keep one beside it. It makes
// no objects.
#include "tests/base/modules/ImportingModule.h"

#include "toolkit/Handles.h"

extern "C" __declspec(dllimport) int ImportedLibraryAnswer();

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        const UniqueHandle mark(
            CreateFileW(kImportingModuleMark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID, REFIID, void** object)
{
    *object = nullptr;
    return ImportedLibraryAnswer() != 0 ? CLASS_E_CLASSNOTAVAILABLE : E_UNEXPECTED;
}

STDAPI DllCanUnloadNow()
{
    return S_FALSE;
}
