// A module that nobody signed. Its entry point leaves a mark, so a test sees whether any of its code ran.
#include "tests/support/ForeignModule.h"

#include "toolkit/Handles.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        const UniqueHandle mark(CreateFileW(kForeignMark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID, REFIID, void** object)
{
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow()
{
    return S_FALSE;
}
