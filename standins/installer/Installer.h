#pragma once

#include "standins/installer/Scenario.h"

// Registers the wizard and the stand-ins, whose files are in the installation folder, and puts the platform into the
// scenario's state. Whatever an earlier scenario or run left is removed. Raises what fails.
void Install(const Scenario& scenario);

// Writes values to a key as an administrator would: a number as a DWORD, anything else as a text.
void WriteRegistry(HKEY root, const wchar_t* path, const Values& values);
