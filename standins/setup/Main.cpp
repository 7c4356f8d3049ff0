// standin-setup SCENARIO-FILE: makes this Windows, or this Wine prefix, the platform that the scenario describes.
#include "standins/installer/Installer.h"
#include "toolkit/Com.h"

#include <cstdio>

int wmain(int count, wchar_t** arguments)
{
    if (count != 2)
    {
        std::fputs("usage: standin-setup SCENARIO-FILE\n", stderr);
        return EXIT_FAILURE;
    }
    const Apartment apartment;
    const HRESULT result = ResultOf([&] { Install(Scenario::Load(arguments[1])); });
    if (FAILED(result))
    {
        std::fprintf(stderr, "standin-setup: failed with 0x%08lX\n", result);
    }
    return SUCCEEDED(result) ? EXIT_SUCCESS : EXIT_FAILURE;
}
