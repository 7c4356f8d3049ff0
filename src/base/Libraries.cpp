/*
 * Narrows the folders that libraries are loaded from, for the whole process or for one module.
 */
#include "base/Libraries.h"

bool LimitLibrarySearch()
{
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

UniqueModule LoadModuleWithItsLibraries(const std::wstring& path)
{
    return UniqueModule(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
}
