// Where the code that the process loads comes from. Neither the current folder nor the search path for programs is
// ever among those places: anybody may have put a library there.
#pragma once

#include "toolkit/Handles.h"

#include <string>

// From here on, for the whole process, a library that is asked for by its name alone comes from Windows' own folder,
// whoever asks: our code, the loader for the libraries that a program or library imports, or Windows' own libraries.
// Called first at start-up, before anything is loaded on demand. False where Windows cannot be told so.
[[nodiscard]] bool LimitLibrarySearch();

// Loads a module as code from its full path. The libraries that it imports come from its own folder or from Windows'
// own, as a component of the suite keeps them beside it.
[[nodiscard]] UniqueModule LoadModuleWithItsLibraries(const std::wstring& path);
