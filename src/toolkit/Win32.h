// The Windows headers that every layer uses, in the order in which they must be included.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <prsht.h>
#include <richedit.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
