// A library that an approved module imports by its name. It is built twice: as the suite keeps it beside the module,
// and as somebody might plant a file of that name elsewhere, whose entry point leaves the mark of foreign code.
#include "tests/support/ForeignModule.h"

#include "toolkit/Handles.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
#ifdef PLANTED
    if (reason == DLL_PROCESS_ATTACH)
    {
        const UniqueHandle mark(CreateFileW(kForeignMark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
#else
    static_cast<void>(reason);
#endif
    return TRUE;
}

extern "C" __declspec(dllexport) int ImportedLibraryAnswer()
{
    constexpr int kAnswer = 1;
    return kAnswer;
}
