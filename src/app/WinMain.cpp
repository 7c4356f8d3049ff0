#include "app/KelvimarApp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return CKelvimarApp().Run();
}
