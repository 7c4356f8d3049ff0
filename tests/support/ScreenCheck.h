// What a page or dialog shows its user, measured from outside its process at the screen's resolution.
#pragma once

#include "toolkit/Win32.h"

#include <string>
#include <vector>

// Each fault is one line that names the control by its id and text: a text that its control cannot hold, two controls
// that overlap, a control that leaves the surface, an access key that is used twice or belongs to the sheet's buttons,
// and an input field that does not follow its label in the tab order. The sheet, when given, lends its buttons'
// access keys.
[[nodiscard]] std::vector<std::wstring> FaultsOfScreen(HWND surface, HWND sheet = nullptr);
