#include "app/KelvimarApp.h"
#include "base/Libraries.h"

#include <tuple>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // A Windows that cannot be told so keeps its usual search; it cannot load approved modules either, since they are
    // loaded with the same kind of limits.
    std::ignore = LimitLibrarySearch();
    return CKelvimarApp().Run();
}
